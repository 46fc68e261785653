#include "core/widgets/PasswordDialogs.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/EnterNavigation.h"
#include "core/security/Login.h"
#include "core/platform/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QLineEdit *NewPasswordBox(QWidget *parent, const QString &objectName)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(20);
    return e;
}

PasswordChangeDialog::PasswordChangeDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditPw"));
    setWindowTitle(QStringLiteral("修改密码"));
    edOldPw = NewPasswordBox(this, QStringLiteral("edOldPw"));
    edNewPw = NewPasswordBox(this, QStringLiteral("edNewPw"));
    edNewPw2 = NewPasswordBox(this, QStringLiteral("edNewPw2"));
    btnSave = NewButton(this, QStringLiteral("保存"), QStringLiteral("btnSave"));
    btnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原 密 码"), edOldPw);
    form->addRow(QStringLiteral("新 密 码"), edNewPw);
    form->addRow(QStringLiteral("重复密码"), edNewPw2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(300);
    connect(btnSave, &QPushButton::clicked, this, &PasswordChangeDialog::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    EnterNavigation::install(this);
}

void PasswordChangeDialog::btnSaveClick()
{
    QString stored;
    OperatorStore store(MainDb());
    const auto status = store.changePassword(CurrentLogin().ID.toLongLong(), edOldPw->text(), edNewPw->text(),
                                             edNewPw2->text(), &stored);
    switch (status) {
    case OperatorStore::ChangeStatus::NoRow:
    case OperatorStore::ChangeStatus::Failed:
        ShowNotice(this, QStringLiteral("密码修改失败！"), MsgIcon::Information);
        return;
    case OperatorStore::ChangeStatus::WrongOld:
        ShowNotice(this, QStringLiteral("原密码错误！"), MsgIcon::Information);
        return;
    case OperatorStore::ChangeStatus::Mismatch:
        ShowNotice(this, QStringLiteral("两次新密码不一致！"), MsgIcon::Information);
        return;
    case OperatorStore::ChangeStatus::Ok:
        break;
    }
    // The note lock asks for the new password from now on.
    CurrentLogin().UserPw = stored;
    ShowNotice(this, QStringLiteral("密码已修改, 请牢记!"), MsgIcon::Information);
    accept();
}

PasswordCheckDialog::PasswordCheckDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLookPW"));
    setWindowTitle(QStringLiteral("输入密码"));
    edPw = NewPasswordBox(this, QStringLiteral("edPw"));
    btnOk = NewButton(this, QStringLiteral("确定"), QStringLiteral("btnOk"));
    btnCancel = NewButton(this, QStringLiteral("取消"), QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入当前用户的密码。"), this));
    layout->addWidget(edPw);
    layout->addLayout(buttons);
    setMinimumWidth(280);
    connect(btnOk, &QPushButton::clicked, this, &PasswordCheckDialog::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_result = false;
        reject();
    });
    EnterNavigation::install(this)->pressOnEnter(edPw, btnOk);
}

void PasswordCheckDialog::btnOkClick()
{
    OperatorStore store(MainDb());
    if (store.checkLock(edPw->text(), CurrentLogin().UserPw)) {
        m_result = true;
        accept();
        return;
    }
    ShowNotice(this, QStringLiteral("密码不正确！"));
}

void ShowEditPw(QWidget *parent)
{
    PasswordChangeDialog dlg(parent);
    dlg.exec();
}

bool ShowLookPW(QWidget *parent)
{
    PasswordCheckDialog dlg(parent);
    dlg.exec();
    return dlg.result();
}
