/*
 * Manages the income and expense category tree, backed by CategoryStore, plus the dialog that
 * names a new or renamed category. load() rebuilds the whole tree from the store. Adding and
 * renaming go through CategoryValueDialog, whose save() writes to the store first and then calls
 * nodeAdded or nodeRenamed, so the tree changes only after the store accepts the change. Deleting
 * removes the item in place. The tree's current item is shared state: the dialog reads it at each
 * save to pick the parent, and roots (parent id 0) can receive children but can never be renamed
 * or deleted.
 */
#include "accounts/CategoryWindow.h"
#include "accounts/base/CategoryStore.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Each item keeps its store id and its parent's id in column 0. A ParentRole of 0 marks a root,
// which selectedIsRoot() relies on.
constexpr int IdRole = Qt::UserRole + 1;
constexpr int ParentRole = Qt::UserRole + 2;
} // namespace

CategoryWindow::CategoryWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmInOutClassSet"));
    setWindowTitle(QStringLiteral("收支类别设置"));

    m_categories = new QTreeWidget(this);
    m_categories->setObjectName(QStringLiteral("tvInOutClass"));
    m_categories->setHeaderHidden(true);
    m_categories->setContextMenuPolicy(Qt::CustomContextMenu);

    m_addButton = NewButton(this, QStringLiteral("添加"), QStringLiteral("rBtnAdd"));
    m_editButton = NewButton(this, QStringLiteral("修改"), QStringLiteral("rBtnEdit"));
    m_deleteButton = NewButton(this, QStringLiteral("删除"), QStringLiteral("rBtnDel"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    QHBoxLayout *bar = ButtonRow({m_addButton, m_editButton, m_deleteButton, m_exitButton});

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_popupMenu->addAction(QStringLiteral("添加"), this, &CategoryWindow::addCategory);
    m_popupMenu->addAction(QStringLiteral("修改"), this, &CategoryWindow::renameCategory);
    m_popupMenu->addAction(QStringLiteral("删除"), this, &CategoryWindow::deleteCategory);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(QStringLiteral("展开"), m_categories, &QTreeWidget::expandAll);
    m_popupMenu->addAction(QStringLiteral("收缩"), m_categories, &QTreeWidget::collapseAll);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(QStringLiteral("退出"), this, [this] { CloseTaskWindow(this); });
    // A right-click first makes the item under the cursor current, so the menu actions work on
    // that item. On empty space the previous selection stays, and the actions use it.
    connect(m_categories, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (QTreeWidgetItem *under = m_categories->itemAt(p))
            m_categories->setCurrentItem(under);
        m_popupMenu->popup(m_categories->viewport()->mapToGlobal(p));
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_categories, 1);
    resize(360, 460);

    connect(m_addButton, &QPushButton::clicked, this, &CategoryWindow::addCategory);
    connect(m_editButton, &QPushButton::clicked, this, &CategoryWindow::renameCategory);
    connect(m_deleteButton, &QPushButton::clicked, this, &CategoryWindow::deleteCategory);
    connect(m_exitButton, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {m_addButton, m_editButton, m_deleteButton, m_exitButton});
    load();
}

void CategoryWindow::load()
{
    m_categories->clear();
    QList<CategoryStore::Node> nodes;
    try {
        // When the read fails, the tree stays empty, because clear() has already run.
        nodes = CategoryStore(MainDb()).all();
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("数据读取失败！"));
        return;
    }
    for (const auto &n : nodes) {
        QTreeWidgetItem *item = nullptr;
        // Top-level names are used as stored, while child names are trimmed.
        if (n.parentId == 0) {
            item = new QTreeWidgetItem(m_categories, {n.name});
        } else {
            // findNode only sees items already built. A child listed before its parent is
            // therefore skipped, as is one whose parent is missing.
            QTreeWidgetItem *parent = findNode(n.parentId);
            if (!parent)
                continue; // a row whose parent is gone is not shown
            item = new QTreeWidgetItem(parent, {n.name.trimmed()});
            // Each added child makes its parent current. After the loop, the parent of the last
            // child shown stays selected; the first root is used only when no child was shown.
            m_categories->setCurrentItem(parent);
        }
        item->setData(0, IdRole, n.id);
        item->setData(0, ParentRole, n.parentId);
    }
    m_categories->expandAll();
    if (!m_categories->currentItem() && m_categories->topLevelItemCount() > 0)
        m_categories->setCurrentItem(m_categories->topLevelItem(0));
}

QTreeWidgetItem *CategoryWindow::findNode(qint64 id) const
{
    // This is a depth-first walk over every item, returning the first one whose IdRole matches.
    // The cost grows linearly with the size of the tree.
    for (QTreeWidgetItemIterator it(m_categories); *it; ++it)
        if ((*it)->data(0, IdRole).toLongLong() == id)
            return *it;
    return nullptr;
}

qint64 CategoryWindow::selectedId() const
{
    QTreeWidgetItem *n = m_categories->currentItem();
    // 0 stands for "nothing selected", and callers test for it.
    return n ? n->data(0, IdRole).toLongLong() : 0;
}

bool CategoryWindow::selectedIsRoot() const
{
    QTreeWidgetItem *n = m_categories->currentItem();
    return n && n->data(0, ParentRole).toLongLong() == 0;
}

void CategoryWindow::addCategory()
{
    // Id 0 puts the dialog in add mode. The parent is not fixed here; save() reads the selection
    // each time it runs.
    ShowCategoryNameDialog(this, 0);
}

void CategoryWindow::renameCategory()
{
    // Roots and an empty selection are ignored silently.
    if (!selectedId() || selectedIsRoot())
        return;
    ShowCategoryNameDialog(this, selectedId());
}

void CategoryWindow::deleteCategory()
{
    QTreeWidgetItem *n = m_categories->currentItem();
    if (!n || selectedIsRoot())
        return;
    // A category with sub-categories is refused before any question.
    if (CategoryStore(MainDb()).hasChildren(selectedId())) {
        ShowNotice(this, QStringLiteral("子项不为空，不能进行删除操作！"), MsgIcon::Information);
        return;
    }
    if (!AskDelete(this, QStringLiteral("确定要删除[") + n->text(0) + QStringLiteral("]吗？")))
        return;
    switch (CategoryStore(MainDb()).remove(selectedId())) {
    case CategoryStore::Result::Ok: {
        // The selection goes back to the parent, not on to the next category.
        QTreeWidgetItem *parent = n->parent();
        delete n;
        if (parent)
            m_categories->setCurrentItem(parent);
        return;
    }
    case CategoryStore::Result::HasChildren:
        ShowNotice(this, QStringLiteral("子项不为空，不能进行删除操作！"), MsgIcon::Information);
        return;
    case CategoryStore::Result::IsRoot:
        return;
    // Any other result is reported as the category being in use by other records.
    default:
        ShowNotice(this, QStringLiteral("此记录已被使用,请先删除使用此记录的所有关联数据!本次删除失败"),
                   MsgIcon::Information);
        return;
    }
}

void CategoryWindow::nodeAdded(qint64 parentId, qint64 id, const QString &name)
{
    // If the parent is not in the tree, the stored node is not shown until the next load(). The
    // parent is expanded so the new child is visible. The selection is not moved, so repeated 保存新增
    // clicks add siblings under the same parent.
    if (QTreeWidgetItem *parent = findNode(parentId)) {
        auto *item = new QTreeWidgetItem(parent, {name});
        item->setData(0, IdRole, id);
        item->setData(0, ParentRole, parentId);
        parent->setExpanded(true);
    }
}

void CategoryWindow::nodeRenamed(qint64 id, const QString &name)
{
    if (QTreeWidgetItem *n = findNode(id))
        n->setText(0, name);
}

CategoryValueDialog::CategoryValueDialog(CategoryWindow *tree, qint64 id)
    : QDialog(tree), m_tree(tree), m_id(id)
{
    setObjectName(QStringLiteral("frmInOutClassValue"));
    setWindowTitle(QStringLiteral("添加收支类别"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edName"));
    // Names are capped at 50 characters in the editor.
    m_name->setMaxLength(50);
    m_saveNewButton = NewButton(this, QStringLiteral("保存新增"), QStringLiteral("rBtnAdd"));
    m_saveButton = NewButton(this, QStringLiteral("保存退出"), QStringLiteral("rBtnEdit"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("类别名称"), this));
    row->addWidget(m_name, 1);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(m_saveNewButton);
    bar->addWidget(m_saveButton);
    bar->addWidget(m_exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(bar);
    setMinimumWidth(340);

    // In rename mode, the field is prefilled from the tree's current text and 保存新增 is hidden.
    // Without a second entry point, the dialog then saves only once.
    if (m_id != 0) {
        if (QTreeWidgetItem *n = tree->findNode(m_id))
            m_name->setText(n->text(0));
        m_saveNewButton->hide();
    }
    connect(m_saveNewButton, &QPushButton::clicked, this, [this] {
        // 保存新增 keeps the dialog open for the next name. m_saved stays true after this, so the
        // caller sees a save even if the user then exits.
        if (save()) {
            m_name->clear();
            m_name->setFocus();
        }
    });
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the name saves as 保存退出 does.
    EnterNavigation::install(this)->pressOnEnter(m_name, m_id != 0 ? m_saveButton : m_saveNewButton);
}

bool CategoryValueDialog::save()
{
    CategoryStore store(MainDb());
    CategoryStore::Result r;
    if (m_id != 0) {
        // The store gets the untrimmed text, while the tree is given the trimmed name.
        r = store.rename(m_id, m_name->text());
        if (r == CategoryStore::Result::Ok)
            m_tree->nodeRenamed(m_id, m_name->text().trimmed());
    } else {
        CategoryStore::Node added;
        const qint64 parent = m_tree->selectedId();
        // With no selection, the store is not called and the result is NoParent. That reaches the
        // generic "保存出错！" notice below, because only EmptyName has its own message.
        r = parent ? store.add(parent, m_name->text(), &added) : CategoryStore::Result::NoParent;
        if (r == CategoryStore::Result::Ok)
            m_tree->nodeAdded(parent, added.id, added.name);
    }
    if (r == CategoryStore::Result::EmptyName) {
        ShowNotice(this, QStringLiteral("类别名称不能为空"));
        return false;
    }
    if (r != CategoryStore::Result::Ok) {
        ShowNotice(this, QStringLiteral("保存出错！"));
        return false;
    }
    m_saved = true;
    return true;
}

void ShowCategories(QWidget *parent, ShowAs how)
{
    // As a task window it is not waited for; otherwise it runs modally through
    // ExecTaskWindowModal.
    if (how == ShowAs::TaskWindow) {
        ShowTaskWindow(new CategoryWindow);
        return;
    }
    ExecTaskWindowModal(parent, new CategoryWindow);
}

bool ShowCategoryNameDialog(CategoryWindow *tree, qint64 id)
{
    // The dialog lives on the stack. The return value is true if any save succeeded during its
    // run, including a 保存新增 followed by 退出.
    CategoryValueDialog dlg(tree, id);
    dlg.exec();
    return dlg.saved();
}
