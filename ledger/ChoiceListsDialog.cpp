#include "ledger/ChoiceListsDialog.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"
#include "core/platform/TextPrompt.h"
#include "ledger/base/EnumStore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int IdRole = Qt::UserRole + 1;
const QString Hint = QStringLiteral("提示");
} // namespace

ChoiceListsDialog::ChoiceListsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetEnumValues"));
    setWindowTitle(QStringLiteral("设置基础数据"));

    BtnNew = NewButton(this, QStringLiteral("新增"), QStringLiteral("BtnNew"));
    BtnEdit = NewButton(this, QStringLiteral("修改"), QStringLiteral("BtnEdit"));
    BtnCancel = NewButton(this, QStringLiteral("删除"), QStringLiteral("BtnCancel"));
    BtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("BtnExit"));
    QHBoxLayout *bar = ButtonRow({BtnNew, BtnEdit, BtnCancel, BtnExit});

    tvEnumItem = new QTreeWidget(this);
    tvEnumItem->setObjectName(QStringLiteral("tvEnumItem"));
    tvEnumItem->setHeaderHidden(true);
    lbEnumValue = new QListWidget(this);
    lbEnumValue->setObjectName(QStringLiteral("lbEnumValue"));
    lbEnumValue->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *split = new QSplitter(this);
    split->addWidget(tvEnumItem);
    split->addWidget(lbEnumValue);
    split->setSizes({180, 300});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto menuAction = [&](const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = PopupMenu1->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        this->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    menuAction(QStringLiteral("新增"), QKeySequence(Qt::CTRL | Qt::Key_N), &ChoiceListsDialog::BtnNewClick);
    menuAction(QStringLiteral("编辑"), QKeySequence(Qt::Key_F2), &ChoiceListsDialog::BtnEditClick);
    menuAction(QStringLiteral("删除"), QKeySequence(Qt::CTRL | Qt::Key_D), &ChoiceListsDialog::BtnCancelClick);
    menuAction(QStringLiteral("关闭"), QKeySequence(), &QDialog::close);
    connect(lbEnumValue, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(lbEnumValue->viewport()->mapToGlobal(p)); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    resize(520, 400);

    connect(BtnNew, &QPushButton::clicked, this, &ChoiceListsDialog::BtnNewClick);
    connect(BtnEdit, &QPushButton::clicked, this, &ChoiceListsDialog::BtnEditClick);
    connect(BtnCancel, &QPushButton::clicked, this, &ChoiceListsDialog::BtnCancelClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(tvEnumItem, &QTreeWidget::currentItemChanged, this, [this] { loadValues(); });
    connect(lbEnumValue, &QListWidget::itemDoubleClicked, this, &ChoiceListsDialog::BtnEditClick);

    try {
        for (const auto &e : EnumStore(MainDb()).enumerations()) {
            auto *node = new QTreeWidgetItem(tvEnumItem, {e.name});
            node->setData(0, IdRole, e.itemId);
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    if (tvEnumItem->topLevelItemCount() > 0)
        tvEnumItem->setCurrentItem(tvEnumItem->topLevelItem(0));
}

qint64 ChoiceListsDialog::currentItemId() const
{
    QTreeWidgetItem *n = tvEnumItem->currentItem();
    return n ? n->data(0, IdRole).toLongLong() : 0;
}

QString ChoiceListsDialog::currentEnumName() const
{
    QTreeWidgetItem *n = tvEnumItem->currentItem();
    return n ? n->text(0) : QString();
}

bool ChoiceListsDialog::selectEnumeration(qint64 itemId)
{
    for (int i = 0; i < tvEnumItem->topLevelItemCount(); ++i) {
        if (tvEnumItem->topLevelItem(i)->data(0, IdRole).toLongLong() == itemId) {
            tvEnumItem->setCurrentItem(tvEnumItem->topLevelItem(i));
            return true;
        }
    }
    return false;
}

void ChoiceListsDialog::loadValues()
{
    lbEnumValue->clear();
    if (!currentItemId())
        return;
    try {
        for (const auto &v : EnumStore(MainDb()).values(currentItemId())) {
            auto *line = new QListWidgetItem(v.name, lbEnumValue);
            line->setData(IdRole, v.valueId);
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
}

void ChoiceListsDialog::BtnNewClick()
{
    if (!currentItemId())
        return;
    const QString name = currentEnumName();
    QString answer;
    if (!PromptText(this, QStringLiteral("新增") + name, QStringLiteral("请输入") + name, QString(), &answer))
        return;
    qint64 id = 0;
    switch (EnumStore(MainDb()).add(currentItemId(), answer, &id)) {
    case EnumStore::Result::Ok: {
        auto *line = new QListWidgetItem(answer, lbEnumValue);
        line->setData(IdRole, id);
        lbEnumValue->setCurrentItem(line);
        return;
    }
    case EnumStore::Result::Duplicate:
        ShowNotice(this, name + QStringLiteral("值重复，请重新输入!"), MsgIcon::Critical, Hint);
        return;
    case EnumStore::Result::Failed:
        ShowNotice(this, QStringLiteral("保存失败！"));
        return;
    default:
        return;
    }
}

void ChoiceListsDialog::BtnEditClick()
{
    QListWidgetItem *line = lbEnumValue->currentItem();
    if (!line)
        return;
    const qint64 id = line->data(IdRole).toLongLong();
    EnumStore store(MainDb());
    if (store.canEdit(id) == EnumStore::Result::Locked) {
        ShowNotice(this, QStringLiteral("系统默认的数据不能修改！"), MsgIcon::Warning, Hint);
        return;
    }
    const QString name = currentEnumName();
    QString answer;
    if (!PromptText(this, QStringLiteral("修改") + name, QStringLiteral("请输入") + name, line->text(), &answer))
        return;
    switch (store.rename(id, answer)) {
    case EnumStore::Result::Ok:
        line->setText(answer);
        return;
    case EnumStore::Result::Duplicate:
        ShowNotice(this, name + QStringLiteral("值重复，请重新输入"), MsgIcon::Critical, Hint);
        return;
    case EnumStore::Result::Locked:
        ShowNotice(this, QStringLiteral("系统默认的数据不能修改！"), MsgIcon::Warning, Hint);
        return;
    case EnumStore::Result::Failed:
        ShowNotice(this, QStringLiteral("保存失败！"));
        return;
    default:
        return;
    }
}

void ChoiceListsDialog::BtnCancelClick()
{
    QListWidgetItem *line = lbEnumValue->currentItem();
    if (!line)
        return;
    if (!AskDelete(this, QStringLiteral("确认要删除吗？")))
        return;
    switch (EnumStore(MainDb()).remove(line->data(IdRole).toLongLong())) {
    case EnumStore::Result::Ok:
        delete line;
        return;
    case EnumStore::Result::Locked:
        ShowNotice(this, QStringLiteral("系统默认的数据不能删除！"), MsgIcon::Warning);
        return;
    default:
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
}

void ShowSetEnumValues(QWidget *parent)
{
    ChoiceListsDialog dlg(parent);
    dlg.exec();
}
