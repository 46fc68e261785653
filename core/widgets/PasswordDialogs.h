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
    QLineEdit *edOldPw;
    QLineEdit *edNewPw;
    QLineEdit *edNewPw2;
    QPushButton *btnSave;
    QPushButton *btnExit;
    void btnSaveClick();
};

// "输入密码": asks the logged-in member's password before a locked note shows.
class PasswordCheckDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordCheckDialog(QWidget *parent = nullptr);
    QLineEdit *edPw;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    bool result() const { return m_result; }
    void btnOkClick();

private:
    bool m_result = false;
};

void ShowEditPw(QWidget *parent);
bool ShowLookPW(QWidget *parent);

// A password box as every dialog has it: at most 20 characters, shown as "*".
QLineEdit *NewPasswordBox(QWidget *parent, const QString &objectName);
