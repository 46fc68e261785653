#pragma once

#include "core/widgets/WindowHost.h"

#include <QDialog>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QLineEdit;
class QMenu;

// "收支类别设置": the income and expense category tree.
class CategoryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryWindow(QWidget *parent = nullptr);

    QTreeWidgetItem *findNode(qint64 id) const;
    qint64 selectedId() const;
    bool selectedIsRoot() const;

    void addCategory();    // 添加: a child of the selected category
    void renameCategory(); // 修改
    void deleteCategory(); // 删除

    // Used by the name dialog: the tree follows what was stored.
    void nodeAdded(qint64 parentId, qint64 id, const QString &name);
    void nodeRenamed(qint64 id, const QString &name);

private:
    void load();

    QTreeWidget *m_categories;
    QPushButton *m_addButton;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
    QPushButton *m_exitButton;
    QMenu *m_popupMenu;
};

// "添加收支类别": the name of a new or renamed category.
class CategoryValueDialog : public QDialog
{
    Q_OBJECT
public:
    // id 0 adds a child to the tree's selected category; otherwise renames id.
    CategoryValueDialog(CategoryWindow *tree, qint64 id);

    bool save();
    bool saved() const { return m_saved; }

private:
    QLineEdit *m_name;
    QPushButton *m_saveNewButton;
    QPushButton *m_saveButton;
    QPushButton *m_exitButton;
    CategoryWindow *m_tree;
    qint64 m_id;
    bool m_saved = false;
};

// Modal: shown as a dialog and freed on return. Otherwise a task window.
void ShowCategories(QWidget *parent, ShowAs how);
bool ShowCategoryNameDialog(CategoryWindow *tree, qint64 id);
