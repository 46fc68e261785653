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
constexpr int IdRole = Qt::UserRole + 1;
constexpr int ParentRole = Qt::UserRole + 2;
} // namespace

CategoryWindow::CategoryWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmInOutClassSet"));
    setWindowTitle(QStringLiteral("收支类别设置"));

    tvInOutClass = new QTreeWidget(this);
    tvInOutClass->setObjectName(QStringLiteral("tvInOutClass"));
    tvInOutClass->setHeaderHidden(true);
    tvInOutClass->setContextMenuPolicy(Qt::CustomContextMenu);

    rBtnAdd = NewButton(this, QStringLiteral("添加"), QStringLiteral("rBtnAdd"));
    rBtnEdit = NewButton(this, QStringLiteral("修改"), QStringLiteral("rBtnEdit"));
    rBtnDel = NewButton(this, QStringLiteral("删除"), QStringLiteral("rBtnDel"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    QHBoxLayout *bar = ButtonRow({rBtnAdd, rBtnEdit, rBtnDel, rBtnExit});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("添加"), this, &CategoryWindow::rBtnAddClick);
    PopupMenu1->addAction(QStringLiteral("修改"), this, &CategoryWindow::rBtnEditClick);
    PopupMenu1->addAction(QStringLiteral("删除"), this, &CategoryWindow::rBtnDelClick);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("展开"), tvInOutClass, &QTreeWidget::expandAll);
    PopupMenu1->addAction(QStringLiteral("收缩"), tvInOutClass, &QTreeWidget::collapseAll);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("退出"), this, [this] { CloseTaskWindow(this); });
    connect(tvInOutClass, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (QTreeWidgetItem *under = tvInOutClass->itemAt(p))
            tvInOutClass->setCurrentItem(under);
        PopupMenu1->popup(tvInOutClass->viewport()->mapToGlobal(p));
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(tvInOutClass, 1);
    resize(360, 460);

    connect(rBtnAdd, &QPushButton::clicked, this, &CategoryWindow::rBtnAddClick);
    connect(rBtnEdit, &QPushButton::clicked, this, &CategoryWindow::rBtnEditClick);
    connect(rBtnDel, &QPushButton::clicked, this, &CategoryWindow::rBtnDelClick);
    connect(rBtnExit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {rBtnAdd, rBtnEdit, rBtnDel, rBtnExit});
    load();
}

void CategoryWindow::load()
{
    tvInOutClass->clear();
    QList<CategoryStore::Node> nodes;
    try {
        nodes = CategoryStore(MainDb()).all();
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("数据读取失败！"));
        return;
    }
    for (const auto &n : nodes) {
        QTreeWidgetItem *item = nullptr;
        if (n.parentId == 0) {
            item = new QTreeWidgetItem(tvInOutClass, {n.name});
        } else {
            QTreeWidgetItem *parent = findNode(n.parentId);
            if (!parent)
                continue; // a row whose parent is gone is not shown
            item = new QTreeWidgetItem(parent, {n.name.trimmed()});
            tvInOutClass->setCurrentItem(parent);
        }
        item->setData(0, IdRole, n.id);
        item->setData(0, ParentRole, n.parentId);
    }
    tvInOutClass->expandAll();
    if (!tvInOutClass->currentItem() && tvInOutClass->topLevelItemCount() > 0)
        tvInOutClass->setCurrentItem(tvInOutClass->topLevelItem(0));
}

QTreeWidgetItem *CategoryWindow::findNode(qint64 id) const
{
    for (QTreeWidgetItemIterator it(tvInOutClass); *it; ++it)
        if ((*it)->data(0, IdRole).toLongLong() == id)
            return *it;
    return nullptr;
}

qint64 CategoryWindow::selectedId() const
{
    QTreeWidgetItem *n = tvInOutClass->currentItem();
    return n ? n->data(0, IdRole).toLongLong() : 0;
}

bool CategoryWindow::selectedIsRoot() const
{
    QTreeWidgetItem *n = tvInOutClass->currentItem();
    return n && n->data(0, ParentRole).toLongLong() == 0;
}

void CategoryWindow::rBtnAddClick()
{
    ShowInOutClassValue(this, 0);
}

void CategoryWindow::rBtnEditClick()
{
    if (!selectedId() || selectedIsRoot())
        return;
    ShowInOutClassValue(this, selectedId());
}

void CategoryWindow::rBtnDelClick()
{
    QTreeWidgetItem *n = tvInOutClass->currentItem();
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
            tvInOutClass->setCurrentItem(parent);
        return;
    }
    case CategoryStore::Result::HasChildren:
        ShowNotice(this, QStringLiteral("子项不为空，不能进行删除操作！"), MsgIcon::Information);
        return;
    case CategoryStore::Result::IsRoot:
        return;
    default:
        ShowNotice(this, QStringLiteral("此记录已被使用,请先删除使用此记录的所有关联数据!本次删除失败"),
                   MsgIcon::Information);
        return;
    }
}

void CategoryWindow::nodeAdded(qint64 parentId, qint64 id, const QString &name)
{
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
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(50);
    rBtnAdd = NewButton(this, QStringLiteral("保存新增"), QStringLiteral("rBtnAdd"));
    rBtnEdit = NewButton(this, QStringLiteral("保存退出"), QStringLiteral("rBtnEdit"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("类别名称"), this));
    row->addWidget(edName, 1);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(rBtnAdd);
    bar->addWidget(rBtnEdit);
    bar->addWidget(rBtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(bar);
    setMinimumWidth(340);

    if (m_id != 0) {
        if (QTreeWidgetItem *n = tree->findNode(m_id))
            edName->setText(n->text(0));
        rBtnAdd->hide();
    }
    connect(rBtnAdd, &QPushButton::clicked, this, [this] {
        if (save()) {
            edName->clear();
            edName->setFocus();
        }
    });
    connect(rBtnEdit, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(rBtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the name saves as 保存退出 does.
    EnterNavigation::install(this)->pressOnEnter(edName, m_id != 0 ? rBtnEdit : rBtnAdd);
}

bool CategoryValueDialog::save()
{
    CategoryStore store(MainDb());
    CategoryStore::Result r;
    if (m_id != 0) {
        r = store.rename(m_id, edName->text());
        if (r == CategoryStore::Result::Ok)
            m_tree->nodeRenamed(m_id, edName->text().trimmed());
    } else {
        CategoryStore::Node added;
        const qint64 parent = m_tree->selectedId();
        r = parent ? store.add(parent, edName->text(), &added) : CategoryStore::Result::NoParent;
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

void ShowInOutClassSet(QWidget *parent, bool modal)
{
    if (!modal) {
        ShowTaskWindow(new CategoryWindow);
        return;
    }
    ExecTaskWindowModal(parent, new CategoryWindow);
}

bool ShowInOutClassValue(CategoryWindow *tree, qint64 id)
{
    CategoryValueDialog dlg(tree, id);
    dlg.exec();
    return dlg.saved();
}
