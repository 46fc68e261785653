#pragma once

#include <QString>

class QWidget;

// Every message box of the program goes through here, so tests can install a
// recorder that answers instead of a window that waits for a click.
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

struct MessageRequest
{
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgResult defaultButton = MsgResult::Ok;
};

class MessageBoxHandler
{
public:
    virtual ~MessageBoxHandler() = default;
    virtual MsgResult show(QWidget *parent, const MessageRequest &request) = 0;
};

// Installs a handler (nullptr restores the real message boxes).
void SetMessageBoxHandler(MessageBoxHandler *handler);

inline const QString SystemCaption = QStringLiteral("系统提示");

MsgResult ShowMessage(QWidget *parent, const MessageRequest &request);
// A notice with an OK button, caption "系统提示" unless another is given.
void ShowNotice(QWidget *parent, const QString &text, MsgIcon icon = MsgIcon::None,
                const QString &caption = SystemCaption);
// Yes/No with the question icon; true for Yes.
bool AskYesNo(QWidget *parent, const QString &text, bool defaultNo = false,
              const QString &caption = SystemCaption);
