/*
 * Routes opening URLs, starting programs and PATH lookups through a replaceable Shell. AppShell()
 * returns a shell installed by SetAppShell, or else the desktop one built on QDesktopServices,
 * QProcess and QStandardPaths. StartCommandLine splits user-typed text and starts it through
 * whichever shell is active.
 */
#include "core/platform/Shell.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {

class DesktopShell : public Shell
{
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    bool startProgram(const QString &program, const QStringList &arguments,
                      const QString &workingFolder) override
    {
        if (program.isEmpty())
            return false;
        return QProcess::startDetached(program, arguments, workingFolder);
    }

    QString findProgram(const QString &name) override { return QStandardPaths::findExecutable(name); }
};

DesktopShell g_desktop;
Shell *g_shell = nullptr;

} // namespace

Shell &AppShell()
{
    return g_shell ? *g_shell : g_desktop;
}

void SetAppShell(Shell *shell)
{
    g_shell = shell;
}

bool StartCommandLine(const QString &commandLine, const QString &workingFolder)
{
    // splitCommand honours quotes: "\"My App\" -x" gives program "My App" and argument "-x". Blank
    // text gives no parts, hence the false below.
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    const QString program = parts.takeFirst();
    return AppShell().startProgram(program, parts, workingFolder);
}

QString FileTypeName(const QString &file)
{
    const QString comment = QMimeDatabase().mimeTypeForFile(file).comment();
    return comment.isEmpty() ? QStringLiteral("未知类型") : comment;
}
