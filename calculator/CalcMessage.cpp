/*
 * Routes calculator errors: to the sink given to SetMessageSink if there is one, otherwise to a
 * critical message box in a widget application or one stderr line in a process without widgets.
 */
#include "calculator/CalcMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace numdeck {

namespace {

MessageSink *g_sink = nullptr;

void showDefault(QWidget *parent, const ErrorMessage &message)
{
    // The cast is null for a plain QCoreApplication, so a console process prints instead of
    // opening a box.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QMessageBox::critical(parent, message.caption, message.text);
        return;
    }
    const QByteArray line = (message.caption + QStringLiteral(": ") + message.text).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
}

} // namespace

void SetMessageSink(MessageSink *sink)
{
    // Passing nullptr restores the default path.
    g_sink = sink;
}

void ShowError(QWidget *parent, const QString &text)
{
    const ErrorMessage message{QStringLiteral("Orvelle"), text};
    if (g_sink)
        g_sink->showError(parent, message);
    else
        showDefault(parent, message);
}

} // namespace numdeck
