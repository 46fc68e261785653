#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;
class TDataModule1;

// The login dialog shown at start.
class TfrmUserLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUserLogin(TDataModule1 &module, QWidget *parent = nullptr);

    QComboBox *redName;
    QLineEdit *redPw;
    QPushButton *btnLogin;
    QPushButton *btnCancel;
    QLabel *lblHint;

    void btnLoginClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDataModule1 &m_module;
};

// Shows the login dialog modally; true when a family member logged in.
bool ShowUserLogin(TDataModule1 &module);
