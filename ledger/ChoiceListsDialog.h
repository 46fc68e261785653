/*
 * Declares a dialog with enumerations in a tree beside the chosen one's values. Values are added,
 * renamed or deleted through buttons, a context menu or shortcuts, and selectEnumeration picks an
 * enumeration by its item id.
 */
#pragma once

#include <QDialog>

class QTreeWidget;
class QListWidget;
class QPushButton;
class QMenu;

// "设置基础数据": the values of each enumeration.
class ChoiceListsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChoiceListsDialog(QWidget *parent = nullptr);

    void addValue();
    void editValue();
    void deleteValue();
    bool selectEnumeration(qint64 itemId);

private:
    void loadValues();
    qint64 currentItemId() const;
    QString currentEnumName() const;

    QTreeWidget *m_lists;  // the enumerations
    QListWidget *m_values; // the chosen one's values
    QPushButton *m_newButton;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
    QPushButton *m_exitButton;
    QMenu *m_popupMenu;
};

void ShowChoiceLists(QWidget *parent);
