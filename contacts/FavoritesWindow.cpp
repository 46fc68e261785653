/*
 * Shows and edits the favourites as a tree and rebuilds the favourites menu from the same table.
 * Both read FavoritesStore::tree() and walk the nested FavoriteNode lists recursively. fillMenu
 * turns links into actions that open their address and folders into submenus; fillTree creates
 * nodes through NewFavoriteNode. The window's buttons and pop-up menu lead to the add, edit and
 * delete slots. These open the modal editors against m_tree, so the tree changes in place instead
 * of being reloaded.
 */
#include "contacts/FavoritesWindow.h"
#include "contacts/FavoriteEditors.h"
#include "contacts/base/FavoritesStore.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Shell.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The menu's own items that a rebuild keeps: "添加收藏夹..." and its separator.
constexpr int DesignedItems = 2;

// Links get an action whose tooltip and status tip show the address. Folders recurse into a
// submenu, so nesting in the table becomes submenu depth.
void fillMenu(QMenu *menu, const QList<FavoriteNode> &nodes)
{
    QStyle *style = QApplication::style();
    for (const FavoriteNode &n : nodes) {
        if (n.row.isLink) {
            QAction *a = menu->addAction(style->standardIcon(QStyle::SP_FileLinkIcon), n.row.name);
            a->setToolTip(n.row.http);
            a->setStatusTip(n.row.http);
            // The address is captured by value. The action is the connection's context, so the
            // connection ends with the action.
            QObject::connect(a, &QAction::triggered, a, [address = n.row.http] { OpenFavoriteAddress(address); });
        } else {
            QMenu *sub = menu->addMenu(style->standardIcon(QStyle::SP_DirIcon), n.row.name);
            sub->setToolTipsVisible(true);
            fillMenu(sub, n.children);
        }
    }
}

void fillTree(QTreeWidget *tree, QTreeWidgetItem *parent, const QList<FavoriteNode> &nodes)
{
    // Each new node is the parent for its own children, so the recursion rebuilds the whole
    // hierarchy.
    for (const FavoriteNode &n : nodes)
        fillTree(tree, NewFavoriteNode(tree, parent, n.row.id, n.row.name, n.row.isLink), n.children);
}

bool isLink(const QTreeWidgetItem *n)
{
    // A missing flag reads as 0, so such a node counts as a folder.
    return n && n->data(0, FavoriteFlagRole).toInt() != 0;
}

} // namespace

bool OpenFavoriteAddress(const QString &address)
{
    const std::optional<QUrl> url = FavoriteUrl(address);
    // The notice picks its wording by whether the trimmed address is empty.
    if (!url) {
        ShowNotice(nullptr,
                   address.trimmed().isEmpty()
                       ? QStringLiteral("此收藏没有网址！")
                       : QStringLiteral("不能打开此网址：\n%1\n只能打开 http、https 和 ftp 网址。").arg(address.trimmed()),
                   MsgIcon::Warning);
        return false;
    }
    if (!AppShell().openUrl(*url)) {
        ShowNotice(nullptr, QStringLiteral("没有找到浏览器，不能打开：\n%1").arg(url->toString()), MsgIcon::Warning);
        return false;
    }
    return true;
}

void BuildFavoritesMenu(QMenu *menu)
{
    if (!menu)
        return;
    const QList<QAction *> items = menu->actions();
    // This walks down from the end to index DesignedItems. With 2 designed items and 5 actions, it
    // removes indices 4, 3 and 2 and keeps the first two.
    for (qsizetype i = items.size() - 1; i >= DesignedItems; --i) {
        QAction *a = items[i];
        menu->removeAction(a);
        // A submenu's own entry is its menu action, so the submenu itself is released. deleteLater
        // defers the deletion to the event loop.
        if (QMenu *sub = a->menu())
            sub->deleteLater();
        else
            a->deleteLater();
    }
    menu->setToolTipsVisible(true);
    try {
        fillMenu(menu, FavoritesStore(MainDb()).tree());
    } catch (const DbError &) {
        // The menu stays with its own items; the next opening tries again.
    }
}

FavoritesWindow::FavoritesWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFavoritesSet"));
    setWindowTitle(QStringLiteral("收藏夹设置"));

    m_add = NewButton(this, QStringLiteral("添加"), QStringLiteral("rBtnAdd"));
    m_edit = NewButton(this, QStringLiteral("修改"), QStringLiteral("rBtnEdit"));
    m_delete = NewButton(this, QStringLiteral("删除"), QStringLiteral("rBtnDel"));
    m_exit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    // The same two add actions sit under the 添加 button and in the tree's pop-up menu.
    m_addMenu = new QMenu(this);
    m_addMenu->setObjectName(QStringLiteral("pmAdd"));
    m_addMenu->addAction(QStringLiteral("添加收藏"), this, &FavoritesWindow::addLinkClick);
    m_addMenu->addAction(QStringLiteral("添加文件夹"), this, &FavoritesWindow::addFolderClick);
    m_add->setMenu(m_addMenu);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TVVIew"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);

    m_treeMenu = new QMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("pmTree"));
    m_treeMenu->addAction(QStringLiteral("添加收藏"), this, &FavoritesWindow::addLinkClick);
    m_treeMenu->addAction(QStringLiteral("添加文件夹"), this, &FavoritesWindow::addFolderClick);
    m_treeMenu->addAction(QStringLiteral("修改"), this, &FavoritesWindow::editClick);
    m_treeMenu->addAction(QStringLiteral("删除"), this, &FavoritesWindow::deleteClick);
    m_treeMenu->addSeparator();
    m_treeMenu->addAction(QStringLiteral("展开"), m_tree, &QTreeView::expandAll);
    m_treeMenu->addAction(QStringLiteral("收缩"), m_tree, &QTreeView::collapseAll);
    m_treeMenu->addSeparator();
    m_treeMenu->addAction(QStringLiteral("退出"), this, [this] { CloseTaskWindow(this); });
    // A right-click on a node makes it current first, so 修改 and 删除 act on the node under the
    // cursor. A right-click on empty space keeps the previous current item.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (QTreeWidgetItem *n = m_tree->itemAt(p))
            m_tree->setCurrentItem(n);
        m_treeMenu->popup(m_tree->viewport()->mapToGlobal(p));
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(ButtonRow({m_add, m_edit, m_delete, m_exit}));
    layout->addWidget(m_tree, 1);
    resize(420, 480);

    connect(m_edit, &QPushButton::clicked, this, &FavoritesWindow::editClick);
    connect(m_delete, &QPushButton::clicked, this, &FavoritesWindow::deleteClick);
    connect(m_exit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {m_add, m_edit, m_delete, m_exit});
    AddLeaveKeys(m_tree);

    // The tree is read once here; later changes reach it through the editors, not by reloading.
    loadTree();
}

void FavoritesWindow::loadTree()
{
    m_tree->clear();
    try {
        fillTree(m_tree, nullptr, FavoritesStore(MainDb()).tree());
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("数据读取失败！"));
    }
}

void FavoritesWindow::addLinkClick()
{
    // Nothing happens when the selected node is a link, since items go only under a folder or at
    // the top level. A current item that is not selected lets the add through to the top level.
    QTreeWidgetItem *n = m_tree->currentItem();
    if (n && n->isSelected() && isLink(n))
        return;
    ShowFavoriteEditor(0, m_tree);
}

void FavoritesWindow::addFolderClick()
{
    QTreeWidgetItem *n = m_tree->currentItem();
    if (n && n->isSelected() && isLink(n))
        return;
    ShowFavoriteFolderEditor(0, m_tree);
}

void FavoritesWindow::editClick()
{
    QTreeWidgetItem *n = m_tree->currentItem();
    if (!n)
        return;
    // The key comes from Qt::UserRole and the flag decides which editor opens. The editors read
    // the name from this same current item.
    const qint64 id = n->data(0, Qt::UserRole).toLongLong();
    if (isLink(n))
        ShowFavoriteEditor(id, m_tree);
    else
        ShowFavoriteFolderEditor(id, m_tree);
}

void FavoritesWindow::deleteClick()
{
    QTreeWidgetItem *n = m_tree->currentItem();
    if (!n)
        return;
    // Refused before any question, also when another window put something
    // under a folder this tree shows empty.
    if (n->childCount() > 0 || FavoritesStore(MainDb()).hasChildren(n->data(0, Qt::UserRole).toLongLong())) {
        ShowNotice(this, QStringLiteral("子项不为空，不能进行删除操作！"), MsgIcon::Information);
        return;
    }
    if (!AskDelete(this, QStringLiteral("确定要删除[") + n->text(0) + QStringLiteral("]吗？")))
        return;
    switch (FavoritesStore(MainDb()).remove(n->data(0, Qt::UserRole).toLongLong())) {
    case FavoritesStore::Result::Ok: {
        // The selection goes back to the folder the item was in, never on to
        // the next item, which a second 删除 would otherwise take.
        QTreeWidgetItem *parent = n->parent();
        // Clearing the current item before delete n keeps the view from making a neighbour current
        // as the node goes away. clearSelection then drops any selection left.
        m_tree->setCurrentItem(nullptr);
        delete n;
        m_tree->clearSelection();
        // A top-level item has no parent, so the tree is left with no current item.
        if (parent)
            m_tree->setCurrentItem(parent);
        return;
    }
    case FavoritesStore::Result::HasChildren:
        // Another window put something under it since this tree was read.
        ShowNotice(this, QStringLiteral("子项不为空，不能进行删除操作！"), MsgIcon::Information);
        return;
    default:
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
}

void ShowFavorites()
{
    // The window is created without a parent and handed to ShowTaskWindow.
    ShowTaskWindow(new FavoritesWindow);
}
