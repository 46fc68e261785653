#pragma once

#include <QString>

class QWidget;

// The one-line text question ("请输入..."). Tests install a handler that answers.
class TextPromptHandler
{
public:
    virtual ~TextPromptHandler() = default;
    // False when the user cancelled.
    virtual bool ask(QWidget *parent, const QString &caption, const QString &prompt, const QString &initial,
                     QString *answer) = 0;
};

void SetTextPromptHandler(TextPromptHandler *handler); // nullptr restores the real dialog
bool PromptText(QWidget *parent, const QString &caption, const QString &prompt, const QString &initial,
                QString *answer);
