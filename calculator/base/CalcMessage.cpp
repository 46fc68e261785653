/*
 * Routes calculator errors to an installed sink, else to a default sink, else to a line on stderr.
 * Every message carries the caption "Orvelle".
 */
#include "calculator/base/CalcMessage.h"

#include <cstdio>

namespace numdeck {

namespace {

MessageSink *g_sink = nullptr;
MessageSink *g_default = nullptr;

void printToStderr(const ErrorMessage &message)
{
    const QByteArray line = (message.caption + QStringLiteral(": ") + message.text).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
}

} // namespace

void SetMessageSink(MessageSink *sink)
{
    g_sink = sink;
}

void SetDefaultMessageSink(MessageSink *sink)
{
    g_default = sink;
}

void ShowError(QWidget *parent, const QString &text)
{
    const ErrorMessage message{QStringLiteral("Orvelle"), text};
    // The installed sink wins over the default; stderr is used only when neither is set.
    if (g_sink)
        g_sink->showError(parent, message);
    else if (g_default)
        g_default->showError(parent, message);
    else
        printToStderr(message);
}

} // namespace numdeck
