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

    void logIn();

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataModule &m_module;

    QComboBox *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_hint = nullptr;
};

// Shows the login dialog modally; true when a family member logged in.
bool ShowLogin(DataModule &module);
