#pragma once

#include <QString>

class QWidget;

// The question for the book's password: once to open the book, or a new one
// typed twice. Tests install a handler that answers.
struct PasswordRequest
{
    QString caption;
    QString prompt;
    QString error;       // shown in red above the boxes; empty: nothing
    bool twice = false;  // a new password: a second box to repeat it
};

class PasswordPromptHandler
{
public:
    virtual ~PasswordPromptHandler() = default;
    // False when the user cancelled.
    virtual bool ask(QWidget *parent, const PasswordRequest &request, QString *password) = 0;
};

void SetPasswordPromptHandler(PasswordPromptHandler *handler); // nullptr restores the real dialog
bool PromptPassword(QWidget *parent, const PasswordRequest &request, QString *password);

// The caption of the book's password questions.
inline const QString BookPasswordCaption = QStringLiteral("Hearthbook(家庭理财)--数据库密码");
