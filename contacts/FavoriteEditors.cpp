/*
 * Dialogs that add or change a favourite link or folder, keeping the favourites tree in step with
 * the table. Both editors hand their fields to saveFavorite, which picks update or insert by id
 * and turns the store's result into a notice through reportSave. It then renames the current node
 * or adds one through NewFavoriteNode. The id given to a constructor fixes the mode: above 0 edits
 * the tree's current node; otherwise a new item goes under the selected folder.
 */
#include "contacts/FavoriteEditors.h"
#include "contacts/base/FavoritesStore.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/DialogParts.h"
#include "core/widgets/EnterNavigation.h"
#include "core/platform/MessageBox.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// This is the maximum length of every line edit built by newField.
constexpr int MaxText = 250;

QLineEdit *newField(QWidget *parent, const QString &objectName)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setMaxLength(MaxText);
    return e;
}

// The folder a new item goes into: the selected node (a folder), or the top level.
QTreeWidgetItem *targetFolder(QTreeWidget *tree)
{
    // A current but unselected item counts as no folder, so the item goes to the top level. There
    // is no folder check here: FavoritesWindow's add actions return early when the selected node
    // is a link.
    QTreeWidgetItem *n = tree ? tree->currentItem() : nullptr;
    return n && n->isSelected() ? n : nullptr;
}

qint64 nodeId(const QTreeWidgetItem *n)
{
    // This reads the id that NewFavoriteNode stored in Qt::UserRole. A null node gives 0, which
    // the store receives as the parent of a top-level item.
    return n ? n->data(0, Qt::UserRole).toLongLong() : 0;
}

// Tells the user why a save did not happen; true when it did.
bool reportSave(QWidget *parent, FavoritesStore::Result r, const QString &emptyName)
{
    switch (r) {
    case FavoritesStore::Result::Ok:
        return true;
    case FavoritesStore::Result::EmptyName:
        ShowNotice(parent, emptyName);
        return false;
    case FavoritesStore::Result::EmptyAddress:
        ShowNotice(parent, QStringLiteral("网址不能为空"));
        return false;
    // Any other result gets the generic save-error notice.
    default:
        ShowNotice(parent, QStringLiteral("保存出错！"));
        return false;
    }
}

} // namespace

namespace {

// Stores what an editor holds (id 0: a new item under the tree's selected
// folder) and keeps the tree in step; true when it was stored.
bool saveFavorite(QWidget *editor, qint64 id, QTreeWidget *tree, bool link, const QString &name,
                  const QString &http, const QString &emptyName)
{
    FavoritesStore store(MainDb());
    // For an existing item, a link updates its name and address, and a folder only its name.
    if (id > 0) {
        const auto r = link ? store.updateLink(id, name, http) : store.renameFolder(id, name);
        if (!reportSave(editor, r, emptyName))
            return false;
        // The current node is taken to be the edited one, as the constructors read the name from
        // it. It shows the trimmed name, e.g. "News" for " News ".
        if (QTreeWidgetItem *n = tree ? tree->currentItem() : nullptr)
            n->setText(0, name.trimmed());
        return true;
    }
    // The parent is resolved at each save, so repeated 保存新增 clicks add siblings under the same
    // folder.
    QTreeWidgetItem *folder = targetFolder(tree);
    qint64 newId = 0;
    const auto r = link ? store.addLink(nodeId(folder), name, http, &newId)
                        : store.addFolder(nodeId(folder), name, &newId);
    if (!reportSave(editor, r, emptyName))
        return false;
    // With no tree the row is still stored; only the node is not added.
    if (tree)
        NewFavoriteNode(tree, folder, newId, name.trimmed(), link);
    return true;
}

} // namespace

QTreeWidgetItem *NewFavoriteNode(QTreeWidget *tree, QTreeWidgetItem *parent, qint64 id, const QString &name,
                                 bool isLink)
{
    // A null parent puts the node at the tree's top level.
    auto *n = parent ? new QTreeWidgetItem(parent, {name}) : new QTreeWidgetItem(tree, {name});
    n->setData(0, Qt::UserRole, id);
    // The flag is 1 for a link and 0 for a folder; FavoritesWindow's isLink reads it back.
    n->setData(0, FavoriteFlagRole, isLink ? 1 : 0);
    n->setIcon(0, QApplication::style()->standardIcon(isLink ? QStyle::SP_FileLinkIcon : QStyle::SP_DirIcon));
    return n;
}

FavoriteEditor::FavoriteEditor(qint64 id, QTreeWidget *tree, QWidget *parent)
    : QDialog(parent)
    , m_id(id)
    , m_tree(tree)
{
    setObjectName(QStringLiteral("frmFavoritesEdit"));
    setWindowTitle(QStringLiteral("添加收藏夹"));
    m_name = newField(this, QStringLiteral("edName"));
    m_address = newField(this, QStringLiteral("edHTTP"));
    m_saveNew = NewButton(this, QStringLiteral("保存新增"), QStringLiteral("rBtnAdd"));
    m_save = NewButton(this, QStringLiteral("保存退出"), QStringLiteral("rBtnEdit"));
    m_exit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("名    称"), m_name);
    form->addRow(QStringLiteral("网    址"), m_address);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(DialogButtonRow({m_saveNew, m_save, m_exit}));
    resize(420, 130);
    EnterNavigation::install(this);

    // In editing mode 保存新增 is hidden, the name comes from the current node, and the address comes
    // from the store. A read failure leaves the address blank after a notice.
    if (m_id > 0) {
        setWindowTitle(QStringLiteral("修改收藏夹"));
        m_saveNew->hide();
        if (QTreeWidgetItem *n = m_tree ? m_tree->currentItem() : nullptr)
            m_name->setText(n->text(0));
        try {
            m_address->setText(FavoritesStore(MainDb()).address(m_id));
        } catch (const DbError &) {
            ShowNotice(this, QStringLiteral("数据读取失败！"));
        }
    }

    // After a successful save the fields are emptied for the next link. m_id stays 0, so each
    // click adds another link.
    connect(m_saveNew, &QPushButton::clicked, this, [this] {
        if (!save())
            return;
        m_name->clear();
        m_address->clear();
        m_name->setFocus();
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool FavoriteEditor::save()
{
    // true selects the link branch of saveFavorite.
    return saveFavorite(this, m_id, m_tree, true, m_name->text(), m_address->text(), QStringLiteral("名称不能为空"));
}

FavoriteFolderEditor::FavoriteFolderEditor(qint64 id, QTreeWidget *tree, QWidget *parent)
    : QDialog(parent)
    , m_id(id)
    , m_tree(tree)
{
    setObjectName(QStringLiteral("frmFolderEdit"));
    setWindowTitle(QStringLiteral("添加文件夹"));
    m_name = newField(this, QStringLiteral("edName"));
    m_save = NewButton(this, QStringLiteral("保存退出"), QStringLiteral("rBtnEdit"));
    m_exit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("文件夹名称"), m_name);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(DialogButtonRow({m_save, m_exit}));
    resize(360, 100);
    EnterNavigation::install(this);

    if (m_id > 0) {
        setWindowTitle(QStringLiteral("修改文件夹"));
        if (QTreeWidgetItem *n = m_tree ? m_tree->currentItem() : nullptr)
            m_name->setText(n->text(0));
    }
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool FavoriteFolderEditor::save()
{
    // The address is empty because the folder branch of saveFavorite does not use it.
    return saveFavorite(this, m_id, m_tree, false, m_name->text(), {}, QStringLiteral("文件夹名称不能为空"));
}

void ShowFavoriteEditor(qint64 id, QTreeWidget *tree)
{
    // The dialog is parented to the tree's window; exec blocks until it closes, and the stack
    // object then frees it.
    FavoriteEditor dialog(id, tree, tree ? tree->window() : nullptr);
    dialog.exec();
}

void ShowFavoriteFolderEditor(qint64 id, QTreeWidget *tree)
{
    FavoriteFolderEditor dialog(id, tree, tree ? tree->window() : nullptr);
    dialog.exec();
}
