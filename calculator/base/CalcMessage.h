#pragma once

#include <QList>
#include <QString>

class QWidget;

// Numdeck's own message-box seam (it links nothing of Tallyhouse). The
// calculator reports its errors through here; in the program they appear in a
// QMessageBox, and tests install a recorder instead.
namespace numdeck {

struct ErrorMessage
{
    QString caption;
    QString text;
};

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void showError(QWidget *parent, const ErrorMessage &message) = 0;
};

// Installs a sink; nullptr restores the default.
void SetMessageSink(MessageSink *sink);

// The default sink: a line on stderr until the window library installs its
// message box (a process without widgets, such as hbtool, keeps stderr).
void SetDefaultMessageSink(MessageSink *sink);

// Shows an error with the program's caption "Orvelle".
void ShowError(QWidget *parent, const QString &text);

// Records every error instead of showing it; installs itself while it lives.
class MessageRecorder : public MessageSink
{
public:
    MessageRecorder() { SetMessageSink(this); }
    ~MessageRecorder() override { SetMessageSink(nullptr); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void showError(QWidget *, const ErrorMessage &message) override { messages << message; }

    QList<ErrorMessage> messages;
    int count() const { return int(messages.size()); }
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); }
};

} // namespace numdeck
