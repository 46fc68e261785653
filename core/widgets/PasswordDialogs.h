#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "修改密码": the logged-in member changes their own password.
class PasswordChangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordChangeDialog(QWidget *parent = nullptr);
    void save();

private:
    QLineEdit *m_oldPassword = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_repeatPassword = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_exit = nullptr;
};

// "输入密码": asks the logged-in member's password before a locked note shows.
class PasswordCheckDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordCheckDialog(QWidget *parent = nullptr);
    bool result() const { return m_result; }
    void confirm();

private:
    bool m_result = false;

    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

void ShowPasswordChange(QWidget *parent);
bool ShowLookPW(QWidget *parent);

// A password box as every dialog has it: at most 20 characters, shown as "*".
QLineEdit *NewPasswordBox(QWidget *parent, const QString &objectName);
