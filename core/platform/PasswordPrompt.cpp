/*
 * Asks for the book's password, through an installed handler or through its own modal dialog. In
 * the dialog, one box asks for the password, or with twice set a second box asks for it to be
 * repeated. OK runs a check that keeps the dialog open until both boxes match. PromptPassword
 * writes the password only when the question was accepted.
 */
#include "core/platform/PasswordPrompt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

PasswordPromptHandler *g_handler = nullptr;

const QString Mismatch = QStringLiteral("两次输入的密码不一致，请重新输入。");

class PasswordDialog : public QDialog
{
public:
    PasswordDialog(QWidget *parent, const PasswordRequest &request)
        : QDialog(parent)
    {
        // Fixed object names make the dialog and each of its widgets findable by name.
        setObjectName(QStringLiteral("frmDbPassword"));
        setWindowTitle(request.caption);
        auto *layout = new QVBoxLayout(this);
        auto *prompt = new QLabel(request.prompt, this);
        prompt->setObjectName(QStringLiteral("lblPrompt"));
        prompt->setWordWrap(true);
        layout->addWidget(prompt);
        m_error = new QLabel(request.error, this);
        m_error->setObjectName(QStringLiteral("lblError"));
        m_error->setStyleSheet(QStringLiteral("color: #c00000;"));
        m_error->setWordWrap(true);
        // The red error line takes up no space unless the request carries an error.
        m_error->setVisible(!request.error.isEmpty());
        layout->addWidget(m_error);
        auto *form = new QFormLayout;
        m_first = new QLineEdit(this);
        m_first->setObjectName(QStringLiteral("edtPassword"));
        m_first->setEchoMode(QLineEdit::Password);
        form->addRow(request.twice ? QStringLiteral("新密码：") : QStringLiteral("密码："), m_first);
        if (request.twice) {
            m_second = new QLineEdit(this);
            m_second->setObjectName(QStringLiteral("edtRepeat"));
            m_second->setEchoMode(QLineEdit::Password);
            form->addRow(QStringLiteral("再输一次："), m_second);
        }
        layout->addLayout(form);
        auto *buttons = new QDialogButtonBox(this);
        QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("btnOk"));
        // OK is the default button, so Enter goes through the same match check.
        ok->setDefault(true);
        QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        layout->addWidget(buttons);
        // Accepted leads to check rather than accept, so a mismatch can keep the dialog open.
        connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::check);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        setMinimumWidth(360);
        m_first->setFocus();
    }
    QString password() const { return m_first->text(); }

private:
    // With a single box m_second is null, and the dialog is accepted at once. On a mismatch only
    // the repeat box is cleared and focused, so the first entry is kept.
    void check()
    {
        if (m_second && m_second->text() != m_first->text()) {
            m_error->setText(Mismatch);
            m_error->setVisible(true);
            m_second->clear();
            m_second->setFocus();
            return;
        }
        accept();
    }

    QLabel *m_error = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
};

} // namespace

void SetPasswordPromptHandler(PasswordPromptHandler *handler)
{
    g_handler = handler;
}

bool PromptPassword(QWidget *parent, const PasswordRequest &request, QString *password)
{
    if (g_handler)
        return g_handler->ask(parent, request, password);
    // On this real path the password pointer must be valid, because it is written to after
    // acceptance; on cancel it is left untouched.
    PasswordDialog dlg(parent, request);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *password = dlg.password();
    return true;
}
