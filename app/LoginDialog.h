#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;
class BookOpening;
class DataModule;

// The login dialog shown at start.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    // With an opening still under way the window shows at once and fills in
    // the names once the book is open; it closes if the book is refused.
    explicit LoginDialog(DataModule &module, BookOpening *opening = nullptr, QWidget *parent = nullptr);

    void logIn();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bookOpened();
    void loadNames();

    DataModule &m_module;
    BookOpening *m_opening = nullptr;
    bool m_namesLoaded = false;

    QComboBox *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_hint = nullptr;
};

// Shows the login dialog modally; true when a family member logged in. With
// an opening, it has ended when this returns.
bool ShowLogin(DataModule &module, BookOpening *opening = nullptr);
