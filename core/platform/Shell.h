#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Hands files and addresses to the desktop and starts programs. Programs are
// started directly with their argument list, never through a shell. Tests
// install a fake so nothing opens.
class Shell
{
public:
    virtual ~Shell() = default;
    // Opens a file or address with the desktop's default program.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts a program without waiting for it; false when it could not start.
    virtual bool startProgram(const QString &program, const QStringList &arguments = {},
                              const QString &workingFolder = {}) = 0;
    // Full path of a program found on PATH; empty when there is none.
    virtual QString findProgram(const QString &name) = 0;
};

Shell &AppShell();
void SetAppShell(Shell *shell); // nullptr restores the desktop shell

// The desktop's description of a file's type; "未知类型" when there is none.
QString FileTypeName(const QString &file);

// Starts a command line typed by the user (program and arguments, quoted the
// usual way); false when it is empty or the program did not start.
bool StartCommandLine(const QString &commandLine, const QString &workingFolder = {});

class FakeShell : public Shell
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    QList<QUrl> opened;
    QList<Start> started;
    QStringList onPath;      // names findProgram() knows
    bool startResult = true;

    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    bool startProgram(const QString &program, const QStringList &arguments,
                      const QString &workingFolder) override
    {
        started.append({program, arguments, workingFolder});
        return startResult;
    }
    QString findProgram(const QString &name) override
    {
        return onPath.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    }
};
