#include "app/LoginDialog.h"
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

LoginDialog::LoginDialog(DataModule &module, QWidget *parent)
    : QDialog(parent), m_module(module)
{
    setObjectName(QStringLiteral("frmUserLogin"));
    setWindowTitle(QStringLiteral("Hearthbook(家庭理财)") + ProgramVersion + QStringLiteral("--登录"));

    redName = new QComboBox(this);
    redName->setObjectName(QStringLiteral("redName"));
    redName->setEditable(true);
    redName->setInsertPolicy(QComboBox::NoInsert);
    redPw = new QLineEdit(this);
    redPw->setObjectName(QStringLiteral("redPw"));
    redPw->setEchoMode(QLineEdit::Password);
    redPw->setMaxLength(20);
    btnLogin = new QPushButton(QStringLiteral("登录"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    lblHint = new QLabel(QStringLiteral("提示：初始用户名是：admin 密码是空密码，为安全起见，使用后请立即更改密码！"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    grid->addWidget(redName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    grid->addWidget(redPw, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lblHint);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    connect(btnLogin, &QPushButton::clicked, this, &LoginDialog::btnLoginClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The hint about the first login holds only while admin still has the
    // empty password.
    bool emptyAdmin = false;
    try {
        RecordSet rs = m_module.ADOConnectionMain.query(QStringLiteral("SELECT UserName, UserPw FROM Operator"));
        for (; !rs.eof(); rs.next()) {
            const QString name = rs.text(QStringLiteral("UserName"));
            redName->addItem(name);
            if (name == QStringLiteral("admin"))
                emptyAdmin = Passwords::Check(QString(), rs.text(QStringLiteral("UserPw")), PasswordKey())
                    != Passwords::Match::No;
        }
    } catch (const DbError &) {
    }
    lblHint->setVisible(emptyAdmin);
    const QString last = AppConfig().text(Settings::LastLoginName);
    if (!last.isEmpty())
        redName->setCurrentIndex(redName->findText(last, Qt::MatchExactly | Qt::MatchCaseSensitive));
    else if (redName->count() > 0)
        redName->setCurrentIndex(0);

    EnterNavigation::install(this)->pressOnEnter(redPw, btnLogin);
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    redName->setFocus();
}

void LoginDialog::btnLoginClick()
{
    const QString name = redName->currentText().trimmed();
    OperatorStore store(m_module.ADOConnectionMain);
    const auto r = store.login(name, redPw->text());
    switch (r.status) {
    case OperatorStore::LoginStatus::EmptyName:
        ShowNotice(this, QStringLiteral("请输入用户名！"));
        redName->setFocus();
        return;
    case OperatorStore::LoginStatus::NotFound:
    case OperatorStore::LoginStatus::Failed:
        ShowNotice(this, QStringLiteral("登录失败！"), MsgIcon::Information);
        return;
    case OperatorStore::LoginStatus::WrongPassword:
        ShowNotice(this, QStringLiteral("登录失败！密码不正确..."), MsgIcon::Information);
        redPw->setFocus();
        return;
    case OperatorStore::LoginStatus::Ok:
        break;
    }
    m_module.LoggedIn = true;
    CurrentLogin().SetUser(r.id, r.userName, r.userPw);
    AppConfig().setText(Settings::LastLoginName, name);
    accept();
}

bool ShowUserLogin(DataModule &module)
{
    LoginDialog dlg(module);
    dlg.exec();
    return module.LoggedIn;
}
