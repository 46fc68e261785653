/*
 * Builds the two password dialogs, the shared password box, and the modal launchers for both
 * dialogs. The change dialog hands the three typed texts and the logged-in member's ID to
 * OperatorStore::changePassword, then shows one notice for each returned status. On success it
 * copies the stored form back into the current login. The check dialog compares the typed text
 * against that same login value through OperatorStore::checkLock, so it sees a change as soon as
 * save succeeds. Both dialogs are stack objects run by exec(), and the check's answer is read from
 * m_result after exec returns.
 */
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
    // Typing past 20 characters is refused by the box itself, so the store never receives a longer
    // text from these fields.
    e->setMaxLength(20);
    return e;
}

PasswordChangeDialog::PasswordChangeDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditPw"));
    setWindowTitle(QStringLiteral("修改密码"));
    m_oldPassword = NewPasswordBox(this, QStringLiteral("edOldPw"));
    m_newPassword = NewPasswordBox(this, QStringLiteral("edNewPw"));
    m_repeatPassword = NewPasswordBox(this, QStringLiteral("edNewPw2"));
    m_save = NewButton(this, QStringLiteral("保存"), QStringLiteral("btnSave"));
    m_exit = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原 密 码"), m_oldPassword);
    form->addRow(QStringLiteral("新 密 码"), m_newPassword);
    form->addRow(QStringLiteral("重复密码"), m_repeatPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(300);
    connect(m_save, &QPushButton::clicked, this, &PasswordChangeDialog::save);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    EnterNavigation::install(this);
}

void PasswordChangeDialog::save()
{
    QString stored;
    OperatorStore store(MainDb());
    // stored is filled in by the store, and this dialog copies it into the login only when the
    // status is Ok. An ID that is not numeric becomes 0 through toLongLong.
    const auto status = store.changePassword(CurrentLogin().ID.toLongLong(), m_oldPassword->text(), m_newPassword->text(),
                                             m_repeatPassword->text(), &stored);
    switch (status) {
    // NoRow and Failed share one message, so the user sees the same notice whether the operator
    // row is missing or the write failed.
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
    m_password = NewPasswordBox(this, QStringLiteral("edPw"));
    m_ok = NewButton(this, QStringLiteral("确定"), QStringLiteral("btnOk"));
    m_cancel = NewButton(this, QStringLiteral("取消"), QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入当前用户的密码。"), this));
    layout->addWidget(m_password);
    layout->addLayout(buttons);
    setMinimumWidth(280);
    connect(m_ok, &QPushButton::clicked, this, &PasswordCheckDialog::confirm);
    // Cancel clears m_result explicitly. Closing by the frame never reaches confirm, so m_result
    // keeps its default of false and ShowLookPW reports false either way.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_result = false;
        reject();
    });
    EnterNavigation::install(this)->pressOnEnter(m_password, m_ok);
}

void PasswordCheckDialog::confirm()
{
    OperatorStore store(MainDb());
    // The reference value is CurrentLogin().UserPw, which save() overwrites on a successful
    // change, so a new password counts at once.
    if (store.checkLock(m_password->text(), CurrentLogin().UserPw)) {
        m_result = true;
        accept();
        return;
    }
    // A wrong password leaves the dialog open for another try, and m_result stays false.
    ShowNotice(this, QStringLiteral("密码不正确！"));
}

void ShowPasswordChange(QWidget *parent)
{
    PasswordChangeDialog dlg(parent);
    dlg.exec();
}

bool ShowLookPW(QWidget *parent)
{
    PasswordCheckDialog dlg(parent);
    dlg.exec();
    // This result() is PasswordCheckDialog's bool accessor, which hides QDialog::result(). It is
    // true only after confirm accepted the password.
    return dlg.result();
}
