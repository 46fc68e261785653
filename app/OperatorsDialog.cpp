/*
 * Shows the rows of the Operator table in a grid and edits them in a panel below it. KeyedRows
 * holds the grid's rows with each row's ID as its key; reload fills it and hands on the ID to
 * select. Add and Edit set m_mode and, for Edit, m_editId, then setEditing(true) opens the panel
 * and disables the browse buttons until save succeeds or cancel is pressed. Saving and deleting go
 * through OperatorStore, and every successful change ends in reload so the grid matches the table.
 */
#include "app/OperatorsDialog.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/EnterNavigation.h"
#include "core/security/Login.h"
#include "core/widgets/PasswordDialogs.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/db/RecordSet.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {


} // namespace

OperatorsDialog::OperatorsDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOperatorSet"));
    setWindowTitle(QStringLiteral("家庭人员设置"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("DBGrid1"));
    m_rows = std::make_unique<KeyedRows>(m_list, QStringList{QStringLiteral("人员名称"), QStringLiteral("登录密码")});
    m_list->setColumnWidth(0, 180);

    m_add = NewButton(this, QStringLiteral("添加"), QStringLiteral("btnAdd"));
    m_edit = NewButton(this, QStringLiteral("修改"), QStringLiteral("btnEdit"));
    m_delete = NewButton(this, QStringLiteral("删除"), QStringLiteral("btnDelete"));
    m_exit = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));

    m_editPanel = new QFrame(this);
    m_editPanel->setObjectName(QStringLiteral("pnlEdit"));
    m_editPanel->setFrameShape(QFrame::StyledPanel);
    m_name = new QLineEdit(m_editPanel);
    m_name->setObjectName(QStringLiteral("edName"));
    m_password = NewPasswordBox(m_editPanel, QStringLiteral("edPw"));
    m_save = NewButton(m_editPanel, QStringLiteral("保存"), QStringLiteral("btnSave"));
    m_cancel = NewButton(m_editPanel, QStringLiteral("取消"), QStringLiteral("btnCancel"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("人员名称"), m_name);
    form->addRow(QStringLiteral("登录密码"), m_password);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(m_save);
    panelButtons->addWidget(m_cancel);
    auto *panelLayout = new QVBoxLayout(m_editPanel);
    panelLayout->addLayout(form);
    panelLayout->addLayout(panelButtons);
    m_editPanel->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_editPanel);
    layout->addLayout(buttons);
    resize(460, 360);

    connect(m_add, &QPushButton::clicked, this, &OperatorsDialog::addOperator);
    connect(m_edit, &QPushButton::clicked, this, &OperatorsDialog::editOperator);
    connect(m_delete, &QPushButton::clicked, this, &OperatorsDialog::deleteOperator);
    connect(m_save, &QPushButton::clicked, this, &OperatorsDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &OperatorsDialog::cancel);
    // Exit goes through CloseTaskWindow instead of closing the widget directly, as the window is
    // shown by ShowTaskWindow.
    connect(m_exit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {m_add, m_edit, m_delete, m_exit, m_save, m_cancel});
    EnterNavigation::install(this);

    reload();
}

void OperatorsDialog::reload(qint64 selectId)
{
    // The grid is cleared before the query; on a DbError the rows appended before the failure
    // stay, and finish still runs.
    m_rows->clear();
    try {
        RecordSet rs = MainDb().query(QStringLiteral("SELECT ID, UserName, UserPw FROM Operator ORDER BY ID"));
        for (; !rs.eof(); rs.next()) {
            // A stored password is never shown; the column tells whether one is set.
            const bool hasPassword = !rs.text(QStringLiteral("UserPw")).trimmed().isEmpty();
            m_rows->append(rs.integer(QStringLiteral("ID")),
                           {rs.text(QStringLiteral("UserName")), hasPassword ? QStringLiteral("******") : QString()});
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // selectId is -1 unless save passes the ID of the row it just wrote.
    m_rows->finish(selectId);
}

qint64 OperatorsDialog::currentId() const
{
    return m_rows->currentKey();
}

bool OperatorsDialog::selectOperator(const QString &name)
{
    return m_rows->selectText(name);
}

void OperatorsDialog::setEditing(bool on)
{
    // Only leaving edit mode touches m_mode; callers set Add or Edit before calling this with
    // true.
    SetBrowseEditState(on, {m_add, m_edit, m_delete}, m_list, m_editPanel, m_name);
    if (!on)
        m_mode = Mode::Browse;
}

void OperatorsDialog::addOperator()
{
    // A second Add while the panel is open is ignored, so the text typed so far is kept.
    if (editing())
        return;
    m_mode = Mode::Add;
    m_editId = -1;
    m_name->clear();
    m_password->clear();
    // A new member has no password to keep.
    m_password->setPlaceholderText(QString());
    setEditing(true);
}

void OperatorsDialog::editOperator()
{
    // Edit needs a current row; an empty grid gives -1 and nothing happens.
    if (editing() || currentId() < 0)
        return;
    m_mode = Mode::Edit;
    m_editId = currentId();
    // The name is taken from column 0 of the current grid row, not read again from the table.
    m_name->setText(m_rows->text(m_rows->currentRow(), 0));
    // The stored password cannot be shown; an empty box keeps it.
    m_password->clear();
    m_password->setPlaceholderText(QStringLiteral("不修改请留空"));
    setEditing(true);
}

void OperatorsDialog::save()
{
    if (!editing())
        return;
    OperatorStore store(MainDb());
    qint64 newId = -1;
    // An add passes -1 as the ID and receives the new row's ID in newId; an edit passes m_editId.
    const auto status = store.save(m_mode == Mode::Add ? -1 : m_editId, m_name->text(), m_password->text(), &newId);
    switch (status) {
    // On EmptyName, Duplicate and Failed the panel stays open with the typed values, so the user
    // can correct them.
    case OperatorStore::SaveStatus::EmptyName:
        ShowNotice(this, QStringLiteral("人员名称不能为空！"));
        m_name->setFocus();
        return;
    case OperatorStore::SaveStatus::Duplicate:
        ShowNotice(this, QStringLiteral("人员名称重复！"));
        m_name->setFocus();
        return;
    case OperatorStore::SaveStatus::Failed:
        ShowNotice(this, QStringLiteral("保存失败！"));
        return;
    case OperatorStore::SaveStatus::Ok:
        break;
    }
    // The mode is read here, before setEditing(false) resets it to Browse, since that reset would
    // lose the new row's ID.
    const qint64 select = m_mode == Mode::Add ? newId : m_editId;
    // The current login is refreshed with the saved ID, so a change to the member who is logged in
    // reaches the login.
    RefreshCurrentLogin(MainDb(), select);
    setEditing(false);
    reload(select);
}

void OperatorsDialog::cancel()
{
    setEditing(false);
}

void OperatorsDialog::deleteOperator()
{
    if (editing() || currentId() < 0)
        return;
    OperatorStore store(MainDb());
    // A grid of one row is refused before AskDelete, so the user is not asked about a delete that
    // would be refused; the store still reports LastOne itself.
    if (m_rows->count() == 1) {
        ShowNotice(this, QStringLiteral("只少保留一个人员，否则将无法登录系统！"));
        return;
    }
    if (!AskDelete(this))
        return;
    // The row number is taken before reload, which clears the grid, so selectNear can pick the
    // neighbouring row afterwards.
    const int row = m_rows->currentRow();
    switch (store.remove(currentId())) {
    case OperatorStore::DeleteStatus::LastOne:
        ShowNotice(this, QStringLiteral("只少保留一个人员，否则将无法登录系统！"));
        return;
    case OperatorStore::DeleteStatus::Failed:
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    case OperatorStore::DeleteStatus::Ok:
        break;
    }
    reload();
    m_rows->selectNear(row);
}

QWidget *ShowOperators(QWidget *parent)
{
    return ShowTaskWindow(new OperatorsDialog(parent));
}
