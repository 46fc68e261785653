/*
 * Edits the values of each enumeration kept by EnumStore. The tree lists the enumerations and the
 * list shows the chosen one's values, each item holding its database id under IdRole. Picking an
 * enumeration reloads the list. Add, rename and delete call EnumStore first and change only the
 * affected list line when it answers Ok; otherwise the list is left as it was. Buttons, a context
 * menu and keyboard shortcuts all call the same three methods.
 */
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
// Each tree node holds its enumeration's item id here, and each list line holds its value's id.
constexpr int IdRole = Qt::UserRole + 1;
const QString Hint = QStringLiteral("提示");
} // namespace

ChoiceListsDialog::ChoiceListsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetEnumValues"));
    setWindowTitle(QStringLiteral("设置基础数据"));

    m_newButton = NewButton(this, QStringLiteral("新增"), QStringLiteral("BtnNew"));
    m_editButton = NewButton(this, QStringLiteral("修改"), QStringLiteral("BtnEdit"));
    m_deleteButton = NewButton(this, QStringLiteral("删除"), QStringLiteral("BtnCancel"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("BtnExit"));
    QHBoxLayout *bar = ButtonRow({m_newButton, m_editButton, m_deleteButton, m_exitButton});

    m_lists = new QTreeWidget(this);
    m_lists->setObjectName(QStringLiteral("tvEnumItem"));
    m_lists->setHeaderHidden(true);
    m_values = new QListWidget(this);
    m_values->setObjectName(QStringLiteral("lbEnumValue"));
    m_values->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *split = new QSplitter(this);
    split->addWidget(m_lists);
    split->addWidget(m_values);
    split->setSizes({180, 300});

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action is also added to the dialog, so its shortcut works anywhere inside the dialog
    // while the menu is closed.
    auto menuAction = [&](const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = m_popupMenu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        this->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    menuAction(QStringLiteral("新增"), QKeySequence(Qt::CTRL | Qt::Key_N), &ChoiceListsDialog::addValue);
    menuAction(QStringLiteral("编辑"), QKeySequence(Qt::Key_F2), &ChoiceListsDialog::editValue);
    menuAction(QStringLiteral("删除"), QKeySequence(Qt::CTRL | Qt::Key_D), &ChoiceListsDialog::deleteValue);
    menuAction(QStringLiteral("关闭"), QKeySequence(), &QDialog::close);
    connect(m_values, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_popupMenu->popup(m_values->viewport()->mapToGlobal(p)); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    resize(520, 400);

    connect(m_newButton, &QPushButton::clicked, this, &ChoiceListsDialog::addValue);
    connect(m_editButton, &QPushButton::clicked, this, &ChoiceListsDialog::editValue);
    connect(m_deleteButton, &QPushButton::clicked, this, &ChoiceListsDialog::deleteValue);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::close);
    // Any change of the current enumeration, including the first selection made below, reloads the
    // values.
    connect(m_lists, &QTreeWidget::currentItemChanged, this, [this] { loadValues(); });
    connect(m_values, &QListWidget::itemDoubleClicked, this, &ChoiceListsDialog::editValue);

    try {
        for (const auto &e : EnumStore(MainDb()).enumerations()) {
            auto *node = new QTreeWidgetItem(m_lists, {e.name});
            node->setData(0, IdRole, e.itemId);
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // Selecting the first node fires currentItemChanged, which fills the value list. When no
    // enumerations were read, both lists stay empty.
    if (m_lists->topLevelItemCount() > 0)
        m_lists->setCurrentItem(m_lists->topLevelItem(0));
}

qint64 ChoiceListsDialog::currentItemId() const
{
    QTreeWidgetItem *n = m_lists->currentItem();
    // 0 stands for no enumeration selected; loadValues and addValue stop on it.
    return n ? n->data(0, IdRole).toLongLong() : 0;
}

QString ChoiceListsDialog::currentEnumName() const
{
    QTreeWidgetItem *n = m_lists->currentItem();
    return n ? n->text(0) : QString();
}

// A linear search by item id. When no node matches, it returns false and leaves the selection
// unchanged.
bool ChoiceListsDialog::selectEnumeration(qint64 itemId)
{
    for (int i = 0; i < m_lists->topLevelItemCount(); ++i) {
        if (m_lists->topLevelItem(i)->data(0, IdRole).toLongLong() == itemId) {
            m_lists->setCurrentItem(m_lists->topLevelItem(i));
            return true;
        }
    }
    return false;
}

void ChoiceListsDialog::loadValues()
{
    // The list is cleared first, so a failed read or a missing selection never leaves the previous
    // enumeration's values showing.
    m_values->clear();
    if (!currentItemId())
        return;
    try {
        for (const auto &v : EnumStore(MainDb()).values(currentItemId())) {
            auto *line = new QListWidgetItem(v.name, m_values);
            line->setData(IdRole, v.valueId);
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
}

void ChoiceListsDialog::addValue()
{
    if (!currentItemId())
        return;
    const QString name = currentEnumName();
    QString answer;
    if (!PromptText(this, QStringLiteral("新增") + name, QStringLiteral("请输入") + name, QString(), &answer))
        return;
    qint64 id = 0;
    // On Ok, the new line is appended and selected with the id that add returned, without a
    // reload. On a duplicate or a failure, the list is untouched.
    switch (EnumStore(MainDb()).add(currentItemId(), answer, &id)) {
    case EnumStore::Result::Ok: {
        auto *line = new QListWidgetItem(answer, m_values);
        line->setData(IdRole, id);
        m_values->setCurrentItem(line);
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

void ChoiceListsDialog::editValue()
{
    QListWidgetItem *line = m_values->currentItem();
    if (!line)
        return;
    const qint64 id = line->data(IdRole).toLongLong();
    EnumStore store(MainDb());
    // This is checked before prompting, so a locked value is refused without asking for a name.
    // rename can still answer Locked.
    if (store.canEdit(id) == EnumStore::Result::Locked) {
        ShowNotice(this, QStringLiteral("系统默认的数据不能修改！"), MsgIcon::Warning, Hint);
        return;
    }
    const QString name = currentEnumName();
    QString answer;
    // The prompt starts with the current text. On Ok, only the line's text changes and it keeps
    // its id.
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

void ChoiceListsDialog::deleteValue()
{
    QListWidgetItem *line = m_values->currentItem();
    if (!line)
        return;
    if (!AskDelete(this, QStringLiteral("确认要删除吗？")))
        return;
    // Deleting the item also removes it from the list widget. Any result other than Ok or Locked
    // is reported as a failure.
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

// Runs the dialog modally; it is destroyed when exec returns.
void ShowChoiceLists(QWidget *parent)
{
    ChoiceListsDialog dlg(parent);
    dlg.exec();
}
