/*
 * Runs the configured office program as a child process that turns one file into a PDF beside it,
 * and reports the outcome through finished(). start() gives up any earlier run, builds the
 * arguments and environment, starts the process and arms a single-shot timer. A normal exit, a
 * failure to start or the timer running out each lead to done(), which ends the process through
 * cancel() and then checks that the expected PDF is really there. A non-null m_process is the
 * running state that done() and isRunning() test, and the destructor calls cancel(), so no
 * conversion outlives the object.
 */
#include "debts/annex/DocumentConverter.h"

#include "core/settings/PrivateFiles.h"
#include "core/settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <csignal>
#include <unistd.h>

DocumentConverter::DocumentConverter(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    // Running out of time counts as a failure, and the single shot means it can fire only once per
    // start().
    connect(&m_timer, &QTimer::timeout, this, [this] { done(false); });
}

DocumentConverter::~DocumentConverter()
{
    // Kills a conversion still running, with its whole process group, before the object goes.
    cancel();
}

QString DocumentConverter::program()
{
    const QString name = AppConfig().text(Settings::OfficeProgram).trimmed();
    if (name.isEmpty())
        return {};
    // A name holding a slash is taken as a path and must be an executable regular file; any other
    // name is looked up on PATH, which gives an empty string when nothing is found.
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo f(name);
        return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

void DocumentConverter::start(const QString &program, const QString &input, const QString &workFolder)
{
    cancel();
    const QFileInfo in(input);
    // The PDF takes the input's name up to its last suffix, in the same folder: "a.b.xlsx" gives
    // "a.b.pdf".
    m_expected = in.dir().filePath(in.completeBaseName() + QStringLiteral(".pdf"));
    m_process = new QProcess(this);
    m_process->setProgram(program);
    // A profile of its own keeps the conversion apart from a LibreOffice the
    // user has open (which would take the job over and return at once) and
    // keeps everything it writes in the private folder.
    const QString profile = QDir(workFolder).filePath(QStringLiteral("profile"));
    // The output folder is the input's own folder, so the PDF lands exactly where m_expected
    // points.
    m_process->setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                             QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                             in.absolutePath(), in.absoluteFilePath()});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), workFolder);
    m_process->setProcessEnvironment(env);
    m_process->setWorkingDirectory(workFolder);
    // With no standard input the program cannot wait on a prompt; its output is merged into one
    // channel that is never read.
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Its own process group, so that giving up ends the helpers it starts too.
    m_process->setChildProcessModifier([] { ::setsid(); });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // Even a clean exit with code 0 is checked in done() against the file it wrote.
        done(status == QProcess::NormalExit && code == 0);
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failure to start ends the run here; other errors are left to finished() or the
        // timer.
        if (error == QProcess::FailedToStart)
            done(false);
    });
    m_process->start();
    m_timer.start(timeoutMs);
}

void DocumentConverter::cancel()
{
    m_timer.stop();
    if (!m_process)
        return;
    QProcess *p = m_process;
    // Clearing and disconnecting first makes any signal the dying process still sends find no
    // process in done() and return at once.
    m_process = nullptr;
    p->disconnect(this);
    if (p->state() != QProcess::NotRunning) {
        const qint64 pid = p->processId();
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        p->kill();
        p->waitForFinished(5000);
    }
    delete p;
}

void DocumentConverter::done(bool ok)
{
    if (!m_process)
        return;
    // The path is copied because a receiver of finished() may call start() again and overwrite
    // m_expected.
    const QString expected = m_expected;
    cancel();
    const QFileInfo pdf(expected);
    // A missing or empty file is a failure even when the program reported success.
    ok = ok && pdf.isFile() && pdf.size() > 0;
    if (ok)
        NarrowToOwner(expected);
    emit finished(ok ? expected : QString());
}
