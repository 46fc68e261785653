/*
 * Asks for one line of text, either through a handler installed with SetTextPromptHandler or
 * through a modal QInputDialog with Chinese button texts. *answer is written only when the dialog
 * is accepted.
 */
#include "core/platform/TextPrompt.h"

#include <QInputDialog>

namespace {
TextPromptHandler *g_handler = nullptr;
}

void SetTextPromptHandler(TextPromptHandler *handler)
{
    g_handler = handler;
}

bool PromptText(QWidget *parent, const QString &caption, const QString &prompt, const QString &initial,
                QString *answer)
{
    if (g_handler)
        return g_handler->ask(parent, caption, prompt, initial, answer);
    QInputDialog dlg(parent);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(initial);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *answer = dlg.textValue();
    return true;
}
