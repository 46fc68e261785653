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

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_rows = std::make_unique<KeyedRows>(DBGrid1, QStringList{QStringLiteral("人员名称"), QStringLiteral("登录密码")});
    DBGrid1->setColumnWidth(0, 180);

    btnAdd = NewButton(this, QStringLiteral("添加"), QStringLiteral("btnAdd"));
    btnEdit = NewButton(this, QStringLiteral("修改"), QStringLiteral("btnEdit"));
    btnDelete = NewButton(this, QStringLiteral("删除"), QStringLiteral("btnDelete"));
    btnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));

    pnlEdit = new QFrame(this);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    pnlEdit->setFrameShape(QFrame::StyledPanel);
    edName = new QLineEdit(pnlEdit);
    edName->setObjectName(QStringLiteral("edName"));
    edPw = NewPasswordBox(pnlEdit, QStringLiteral("edPw"));
    btnSave = NewButton(pnlEdit, QStringLiteral("保存"), QStringLiteral("btnSave"));
    btnCancel = NewButton(pnlEdit, QStringLiteral("取消"), QStringLiteral("btnCancel"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("人员名称"), edName);
    form->addRow(QStringLiteral("登录密码"), edPw);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(btnSave);
    panelButtons->addWidget(btnCancel);
    auto *panelLayout = new QVBoxLayout(pnlEdit);
    panelLayout->addLayout(form);
    panelLayout->addLayout(panelButtons);
    pnlEdit->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(pnlEdit);
    layout->addLayout(buttons);
    resize(460, 360);

    connect(btnAdd, &QPushButton::clicked, this, &OperatorsDialog::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &OperatorsDialog::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &OperatorsDialog::btnDeleteClick);
    connect(btnSave, &QPushButton::clicked, this, &OperatorsDialog::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &OperatorsDialog::btnCancelClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {btnAdd, btnEdit, btnDelete, btnExit, btnSave, btnCancel});
    EnterNavigation::install(this);

    reload();
}

void OperatorsDialog::reload(qint64 selectId)
{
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
    SetBrowseEditState(on, {btnAdd, btnEdit, btnDelete}, DBGrid1, pnlEdit, edName);
    if (!on)
        m_mode = Mode::Browse;
}

void OperatorsDialog::btnAddClick()
{
    if (editing())
        return;
    m_mode = Mode::Add;
    m_editId = -1;
    edName->clear();
    edPw->clear();
    // A new member has no password to keep.
    edPw->setPlaceholderText(QString());
    setEditing(true);
}

void OperatorsDialog::btnEditClick()
{
    if (editing() || currentId() < 0)
        return;
    m_mode = Mode::Edit;
    m_editId = currentId();
    edName->setText(m_rows->text(m_rows->currentRow(), 0));
    // The stored password cannot be shown; an empty box keeps it.
    edPw->clear();
    edPw->setPlaceholderText(QStringLiteral("不修改请留空"));
    setEditing(true);
}

void OperatorsDialog::btnSaveClick()
{
    if (!editing())
        return;
    OperatorStore store(MainDb());
    qint64 newId = -1;
    const auto status = store.save(m_mode == Mode::Add ? -1 : m_editId, edName->text(), edPw->text(), &newId);
    switch (status) {
    case OperatorStore::SaveStatus::EmptyName:
        ShowNotice(this, QStringLiteral("人员名称不能为空！"));
        edName->setFocus();
        return;
    case OperatorStore::SaveStatus::Duplicate:
        ShowNotice(this, QStringLiteral("人员名称重复！"));
        edName->setFocus();
        return;
    case OperatorStore::SaveStatus::Failed:
        ShowNotice(this, QStringLiteral("保存失败！"));
        return;
    case OperatorStore::SaveStatus::Ok:
        break;
    }
    const qint64 select = m_mode == Mode::Add ? newId : m_editId;
    RefreshCurrentLogin(MainDb(), select);
    setEditing(false);
    reload(select);
}

void OperatorsDialog::btnCancelClick()
{
    setEditing(false);
}

void OperatorsDialog::btnDeleteClick()
{
    if (editing() || currentId() < 0)
        return;
    OperatorStore store(MainDb());
    if (m_rows->count() == 1) {
        ShowNotice(this, QStringLiteral("只少保留一个人员，否则将无法登录系统！"));
        return;
    }
    if (!AskDelete(this))
        return;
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

QWidget *ShowOperatorSet(QWidget *parent)
{
    return ShowTaskWindow(new OperatorsDialog(parent));
}
