#pragma once

#include <QPointer>
#include <QWidget>

class QTreeWidget;
class QTableView;
class QStandardItemModel;
class QLineEdit;
class QPushButton;
class QComboBox;
struct SqlQuery;

// "往来人员选择": the drop-down picker of people under a combo box.
class ClientPicker : public QWidget
{
    Q_OBJECT
public:
    explicit ClientPicker(QComboBox *target, QWidget *parent = nullptr);

    QStringList names() const;   // the list as shown
    bool chosen() const { return m_chosen; }
    void selectRelation(const QString &text);
    void chooseCurrent();        // as a double click does
    void sortByColumn(int column);
    void search();
    // Puts the cursor into the name filter.
    void focusName();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open(const SqlQuery &q);
    qint64 selectedRelation() const;

    QTreeWidget *m_relations; // the relations, 全部 first
    QTableView *m_grid;
    QLineEdit *m_name;
    QPushButton *m_searchButton;
    QPushButton *m_exitButton;

    QPointer<QComboBox> m_target;
    QStandardItemModel *m_model;
    QString m_baseSql;
    QVariantList m_baseParams;
    bool m_chosen = false;
    bool m_descending = false;
};

// Pops the picker up under the combo box. Width: the given one when it is zero
// or more, else the box's width but at least 370 pixels.
ClientPicker *ShowClientPicker(QComboBox *target, int width);
