#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;
class DataModule;

// The login dialog shown at start.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(DataModule &module, QWidget *parent = nullptr);

    QComboBox *redName;
    QLineEdit *redPw;
    QPushButton *btnLogin;
    QPushButton *btnCancel;
    QLabel *lblHint;

    void btnLoginClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataModule &m_module;
};

// Shows the login dialog modally; true when a family member logged in.
bool ShowUserLogin(DataModule &module);
