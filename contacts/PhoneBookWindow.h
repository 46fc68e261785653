#pragma once

#include "contacts/base/PhoneBookStore.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class SearchGrid;
class SearchResultModel;

// "电话簿": the class tree, the search form and the contact list, with
// printing, export and the spreadsheet import.
class PhoneBookWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PhoneBookWindow(QWidget *parent = nullptr);

    SearchResultModel *model() const { return m_model; }
    // The list is open: a tree node or a search filled it.
    bool listOpen() const { return m_statement.has_value(); }

    bool search();
    void selectNode(QTreeWidgetItem *node);
    void addContact();
    void editContact();
    // Deletes the chosen contacts (several when several rows are selected),
    // asking first with 否 as the default.
    void deleteContact();
    QString exportToExcel();
    void printGrid();

protected:
    void showEvent(QShowEvent *event) override;

private:
    PhoneCriteria criteria() const;
    bool runStatement(const SearchStatement &statement, qint64 selectKey, bool wait);
    void requery(qint64 selectKey);
    void sortByColumn(int column);
    void buildTree();
    bool hasCurrentRow() const;
    // The rows chosen in the list, in order: the selected ones, else the current one.
    QList<int> chosenRows() const;

    SearchResultModel *m_model;
    SearchGrid *m_grid;
    QSplitter *m_splitter;
    std::optional<SearchStatement> m_statement;
    QTreeWidgetItem *m_listNode = nullptr; // the node whose contacts the list shows, if any
    HeaderSort m_sort;
    bool m_treeBuilt = false;

    QLineEdit *m_name = nullptr;
    QComboBox *m_class = nullptr;
    QComboBox *m_owner = nullptr;
    QComboBox *m_telKind = nullptr;
    QLineEdit *m_tel = nullptr;
    QComboBox *m_messengerKind = nullptr;
    QLineEdit *m_messenger = nullptr;
    QLineEdit *m_company = nullptr;
    QLineEdit *m_companyAddress = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_note = nullptr;
    QRadioButton *m_exact = nullptr;
    QRadioButton *m_fuzzy = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_exit = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_import = nullptr;
    QTreeWidget *m_tree = nullptr;
    QTableView *m_list = nullptr;
    QMenu *m_listMenu = nullptr;
};

// Opens the phone book: a new window each call.
PhoneBookWindow *ShowPhoneBook(QWidget *parent = nullptr);
