/*
 * Holds the hbtool command registry and its entry point. Each command file's static
 * HbCommandRegistrar appends to the list that HbCommands returns. main removes every
 * --password-file option and then dispatches the first remaining argument to the command with that
 * exact name. HbOpenBook gets the database password from HbPassword: it reads the file recorded by
 * SetHbPasswordFile if one was set, or otherwise the environment variable.
 */
#include "tools/hbtool/Commands.h"
#include "core/db/BookKey.h"
#include "core/db/Schema.h"

#include <QFile>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

HbCommandRegistrar::HbCommandRegistrar(const char *name, const char *usage, HbCommandFn run)
{
    HbCommands().append({QString::fromUtf8(name), QString::fromUtf8(usage), run});
}

QList<HbCommand> &HbCommands()
{
    // A function-local static is built on first use, so registrars in other files can append to it
    // during static initialisation in any order.
    static QList<HbCommand> commands;
    return commands;
}

void HbOut(const QString &line)
{
    // The UTF-8 bytes go straight to stdio with one newline appended, so stdout and stderr carry
    // exactly the text given.
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

void HbErr(const QString &line)
{
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fputc('\n', stderr);
}

namespace {
QString g_passwordFile;
} // namespace

void SetHbPasswordFile(const QString &path)
{
    g_passwordFile = path;
}

QString HbPassword()
{
    // Only a path that was never set is null and falls back to the environment; a set path that
    // cannot be opened throws instead.
    if (!g_passwordFile.isNull()) {
        QFile f(g_passwordFile);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("不能读取密码文件 %1：%2").arg(g_passwordFile, f.errorString()));
        QString text = QString::fromUtf8(f.readAll());
        // Only the first line counts, and a trailing carriage return is removed, so
        // "secret\r\nrest" gives "secret".
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        if (end >= 0)
            text.truncate(end);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        return text;
    }
    // An unset variable yields an empty password.
    return QString::fromUtf8(qgetenv("HEARTHBOOK_DB_PASSWORD"));
}

void HbOpenBook(Database &db, const QString &path, Database::Journal journal)
{
    BookKey::Open(db, path, HbPassword(), journal);
}

// Usage goes to stderr by default; --help passes HbOut so that it goes to stdout.
static void usage(void (*print)(const QString &) = HbErr)
{
    print(QStringLiteral("usage: hbtool [--password-file FILE] COMMAND [ARGS...]"));
    for (const HbCommand &c : HbCommands())
        print(QStringLiteral("  hbtool %1 %2").arg(c.name, c.usage));
}

int main(int argc, char **argv)
{
    // A file-size limit (a quota, ulimit -f) fails the write that passes it,
    // which is reported and cleaned up, instead of killing the process with
    // its temporary files left.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    // The program name is dropped, so args[0] is the command or an option.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage();
        return 2;
    }
    // Asked for: the usage on stdout (the manual page is made from it) and the version.
    if (args == QStringList{QStringLiteral("--help")}) {
        HbOut(QStringLiteral("hbtool: the command-line companion of Hearthbook, for administrators and tests."));
        HbOut(QString());
        usage(HbOut);
        return 0;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        HbOut(QStringLiteral("hbtool (Hearthbook) ") + ProgramVersion.mid(1));
        return 0;
    }
    // The password file may be named anywhere on the line.
    for (qsizetype i = args.indexOf(QStringLiteral("--password-file")); i >= 0;
         i = args.indexOf(QStringLiteral("--password-file"))) {
        // indexOf searches from the front again after each removal. Every occurrence is therefore
        // removed and the last one's file is used: "x --password-file a --password-file b" leaves
        // "x" and file b.
        if (i + 1 >= args.size()) {
            HbErr(QStringLiteral("hbtool: --password-file needs a file name"));
            return 2;
        }
        SetHbPasswordFile(args.at(i + 1));
        args.remove(i, 2);
    }
    if (args.isEmpty()) {
        usage();
        return 2;
    }
    // The command receives only the arguments after its name. If two commands share a name, the
    // first one registered runs.
    const QString name = args.takeFirst();
    for (const HbCommand &c : HbCommands())
        if (c.name == name)
            return c.run(args);
    // An unknown command prints an error and the usage, then exits with code 2, like other usage
    // errors.
    HbErr(QStringLiteral("hbtool: unknown command %1").arg(name));
    usage();
    return 2;
}
