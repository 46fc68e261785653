/*
 * Shows the login form, possibly while the book is still being opened. With a BookOpening, the
 * list of names is filled when the opening reports done, and a failed opening closes the dialog;
 * without one, the names load at once. logIn checks the name and password through OperatorStore.
 * On success it marks the module logged in, records the current user and remembers the name.
 * ShowLogin wraps all this and returns true only for a book that opened and a login that
 * succeeded.
 */
#include "app/LoginDialog.h"
#include "core/db/BookOpening.h"
#include "core/db/DataModule.h"
#include "core/widgets/EnterNavigation.h"
#include "core/security/Login.h"
#include "core/settings/Settings.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "core/platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(DataModule &module, BookOpening *opening, QWidget *parent)
    : QDialog(parent), m_module(module), m_opening(opening)
{
    setObjectName(QStringLiteral("frmUserLogin"));
    setWindowTitle(QStringLiteral("Hearthbook(家庭理财)") + ProgramVersion + QStringLiteral("--登录"));

    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("redName"));
    // Editable with NoInsert: a typed name can be used to log in but is not added to the list.
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("redPw"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(20);
    m_login = new QPushButton(QStringLiteral("登录"), this);
    m_login->setObjectName(QStringLiteral("btnLogin"));
    // Neither button is an auto-default, so Enter does not press one by itself; EnterNavigation
    // decides what Enter does.
    m_login->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);
    m_hint = new QLabel(QStringLiteral("提示：初始用户名是：admin 密码是空密码，为安全起见，使用后请立即更改密码！"), this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    m_hint->setWordWrap(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    grid->addWidget(m_password, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_hint);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    connect(m_login, &QPushButton::clicked, this, &LoginDialog::logIn);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Stays hidden until loadNames finds that admin still has the empty password.
    m_hint->setVisible(false);
    // With an opening, what it found is taken on in the window's own event
    // loop, also when it has just ended: a refusal closes a window that runs.
    if (m_opening)
        m_opening->whenDone(this, [this] { bookOpened(); });
    else
        loadNames();
    // Enter in the password field presses 登录.
    EnterNavigation::install(this)->pressOnEnter(m_password, m_login);
}

void LoginDialog::bookOpened()
{
    // Any outcome other than Opened ends the dialog as Rejected, which ShowLogin turns into false.
    if (m_opening && m_opening->wait() != BookOpening::Outcome::Opened) {
        reject();
        return;
    }
    loadNames();
}

void LoginDialog::loadNames()
{
    // Names are loaded only once, by whichever comes first: the opening's callback or a login
    // pressed early.
    if (m_namesLoaded)
        return;
    m_namesLoaded = true;
    // A name typed before the list came stays.
    const QString typed = m_name->currentText();
    // The hint about the first login holds only while admin still has the
    // empty password (decided without a hash check, which would cost the
    // window a third of a second).
    bool emptyAdmin = false;
    // A database error leaves the list empty and the hint hidden; a name can still be typed.
    try {
        RecordSet rs = m_module.ADOConnectionMain.query(QStringLiteral("SELECT UserName, UserPw FROM Operator"));
        for (; !rs.eof(); rs.next()) {
            const QString name = rs.text(QStringLiteral("UserName"));
            m_name->addItem(name);
            // Only the row named exactly admin decides whether the hint shows.
            if (name == QStringLiteral("admin"))
                emptyAdmin = Passwords::IsEmpty(rs.text(QStringLiteral("UserPw")), PasswordKey());
        }
    } catch (const DbError &) {
    }
    m_hint->setVisible(emptyAdmin);
    const QString last = AppConfig().text(Settings::LastLoginName);
    // The name shown is chosen in this order: a name typed meanwhile, then the last name used,
    // then the first in the list. When the last name is no longer in the list, findText gives -1
    // and no entry is selected.
    if (!typed.isEmpty())
        m_name->setEditText(typed);
    else if (!last.isEmpty())
        m_name->setCurrentIndex(m_name->findText(last, Qt::MatchExactly | Qt::MatchCaseSensitive));
    else if (m_name->count() > 0)
        m_name->setCurrentIndex(0);
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the name box each time the dialog is shown, whatever the tab order.
    m_name->setFocus();
}

void LoginDialog::logIn()
{
    // Nobody logs in before the book has passed the start's checks.
    if (m_opening && m_opening->wait() != BookOpening::Outcome::Opened) {
        reject();
        return;
    }
    // Pressed before the names came: they come now, the remembered one first.
    if (!m_namesLoaded)
        loadNames();
    // Blanks around the name are dropped; the password is passed exactly as typed.
    const QString name = m_name->currentText().trimmed();
    OperatorStore store(m_module.ADOConnectionMain);
    const auto r = store.login(name, m_password->text());
    switch (r.status) {
    case OperatorStore::LoginStatus::EmptyName:
        ShowNotice(this, QStringLiteral("请输入用户名！"));
        m_name->setFocus();
        return;
    case OperatorStore::LoginStatus::NotFound:
    // An unknown name and a general failure both show the same message.
    case OperatorStore::LoginStatus::Failed:
        ShowNotice(this, QStringLiteral("登录失败！"), MsgIcon::Information);
        return;
    case OperatorStore::LoginStatus::WrongPassword:
        ShowNotice(this, QStringLiteral("登录失败！密码不正确..."), MsgIcon::Information);
        m_password->setFocus();
        return;
    case OperatorStore::LoginStatus::Ok:
        break;
    }
    // LoggedIn is what ShowLogin returns, and it is set only on this path.
    m_module.LoggedIn = true;
    CurrentLogin().SetUser(r.id, r.userName, r.userPw);
    // Stored so the next start preselects this name.
    AppConfig().setText(Settings::LastLoginName, name);
    accept();
}

bool ShowLogin(DataModule &module, BookOpening *opening)
{
    // When the opening has already failed, the dialog is not shown at all.
    if (opening && opening->isDone() && opening->wait() != BookOpening::Outcome::Opened)
        return false;
    LoginDialog dlg(module, opening);
    dlg.exec();
    // The outcome is checked again after exec, because the opening may have failed while the
    // dialog was open.
    if (opening && opening->wait() != BookOpening::Outcome::Opened)
        return false;
    return module.LoggedIn;
}
