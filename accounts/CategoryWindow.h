#pragma once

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

    QTreeWidget *tvInOutClass;
    QPushButton *rBtnAdd;
    QPushButton *rBtnEdit;
    QPushButton *rBtnDel;
    QPushButton *rBtnExit;
    QMenu *PopupMenu1;

    QTreeWidgetItem *findNode(qint64 id) const;
    qint64 selectedId() const;
    bool selectedIsRoot() const;

    void rBtnAddClick();
    void rBtnEditClick();
    void rBtnDelClick();

    // Used by the name dialog: the tree follows what was stored.
    void nodeAdded(qint64 parentId, qint64 id, const QString &name);
    void nodeRenamed(qint64 id, const QString &name);

private:
    void load();
};

// "添加收支类别": the name of a new or renamed category.
class CategoryValueDialog : public QDialog
{
    Q_OBJECT
public:
    // id 0 adds a child to the tree's selected category; otherwise renames id.
    CategoryValueDialog(CategoryWindow *tree, qint64 id);

    QLineEdit *edName;
    QPushButton *rBtnAdd;
    QPushButton *rBtnEdit;
    QPushButton *rBtnExit;

    bool save();
    bool saved() const { return m_saved; }

private:
    CategoryWindow *m_tree;
    qint64 m_id;
    bool m_saved = false;
};

void ShowInOutClassSet(QWidget *parent, bool modal);
bool ShowInOutClassValue(CategoryWindow *tree, qint64 id);
