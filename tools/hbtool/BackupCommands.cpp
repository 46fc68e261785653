/*
 * Implements hbtool subcommands for backup, restore, password change, the day's automatic backup
 * and listing copies, each registered by a static HbCommandRegistrar with its usage text. runOn
 * gives backup, restore and set-password one shared sequence. It checks companion links, takes an
 * exclusive lock for replacing steps, opens the book, runs the start check for backups, switches
 * to write-ahead logging, holds a shared lock for non-replacing steps, then runs the BackupService
 * step and prints its messages. Every command returns 2 for a usage error, 1 for any other failure
 * and 0 on success.
 */
#include "core/db/AutoBackup.h"
#include "core/db/BackupService.h"
#include "core/db/DatabaseLock.h"
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "tools/hbtool/Commands.h"

#include <QTextStream>

namespace {

// Runs one BackupService step on the database at path, holding the lock a
// running program holds; the outcome's message goes to stderr on failure.
template <typename Step>
int runOn(const char *name, const QString &path, bool replaces, Step step)
{
    Database db;
    DatabaseLock lock;
    // Checked before any lock is taken or the file is opened, so a bad companion link stops the
    // command without touching the book.
    if (const QString link = Database::CompanionLinkProblem(path); !link.isEmpty()) {
        HbErr(QStringLiteral("%1: %2").arg(QString::fromUtf8(name), link));
        return 1;
    }
    // A running program's file is not even opened for a restore: closing a
    // second connection can fold its log into the file.
    if (replaces && !lock.takeExclusive(path)) {
        HbErr(QStringLiteral("%1: %2").arg(QString::fromUtf8(name), BackupService::RestoreRefusedWhileHeld()));
        return 1;
    }
    try {
        HbOpenBook(db, path);
        // A backup writes to the book (the time of the backup): only a book
        // that passes the start check. A restore replaces whatever is there.
        if (!replaces) {
            const QStringList problems = StartCheckProblems(db);
            if (!problems.isEmpty())
                throw DbError(problems.join(QStringLiteral("; ")));
        }
        // Reached for both kinds only after the open and, for a backup, the start check have
        // passed.
        db.useWriteAheadLog();
    } catch (const DbError &e) {
        HbErr(QStringLiteral("%1: %2").arg(QString::fromUtf8(name), e.text()));
        return 1;
    }
    // A replacing step already holds the exclusive lock; only a backup takes the shared one, and
    // only once the open has succeeded.
    if (!replaces)
        lock.holdShared(path);
    BackupService service(db, lock);
    const BackupOutcome out = step(service);
    if (!out.ok) {
        HbErr(QStringLiteral("%1: %2").arg(QString::fromUtf8(name), out.message));
        return 1;
    }
    HbOut(out.message);
    // A safety copy path, when the step made one, is printed on its own line after the message.
    if (!out.safetyCopy.isEmpty())
        HbOut(out.safetyCopy);
    return 0;
}

int backup(const QStringList &args)
{
    if (args.size() != 2) {
        HbErr(QStringLiteral("usage: hbtool backup DB FILE"));
        return 2;
    }
    return runOn("backup", args[0], false, [&](BackupService &s) { return s.backup(args[1]); });
}

int restore(const QStringList &args)
{
    if (args.size() != 2) {
        HbErr(QStringLiteral("usage: hbtool restore SOURCE DB"));
        return 2;
    }
    // A backup under a password of its own: HEARTHBOOK_BACKUP_PASSWORD, else
    // the book's own password is tried.
    QString backupPassword = QString::fromUtf8(qgetenv("HEARTHBOOK_BACKUP_PASSWORD"));
    return runOn("restore", args[1], true, [&](BackupService &s) {
        // The book's password is asked for only when the step actually runs and the variable is
        // empty, so nothing is read if runOn stops earlier.
        if (backupPassword.isEmpty())
            backupPassword = HbPassword();
        return s.restore(args[0], backupPassword);
    });
}

int setPassword(const QStringList &args)
{
    if (args.size() != 1) {
        HbErr(QStringLiteral("usage: hbtool set-password DB   (the new password on standard input; empty removes it)"));
        return 2;
    }
    // Reads one UTF-8 line from standard input. A trailing carriage return from CRLF input is
    // dropped so it does not become part of the password. An empty line or end of input gives an
    // empty password.
    QTextStream in(stdin);
    in.setEncoding(QStringConverter::Utf8);
    QString password = in.readLine();
    if (password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    // set-password counts as replacing, so it needs the exclusive lock and skips the start check.
    return runOn("set-password", args[0], true, [&](BackupService &s) { return s.changePassword(password); });
}

// The backup folder of the data folder's settings.
QString BackupFolder()
{
    return BackupService::BackupFolderOr(AppConfig().text(Settings::BackupFolder));
}

int autoBackup(const QStringList &args)
{
    QDate today = QDate::currentDate();
    // An unparsable --today date gives an invalid QDate, which the next check turns into the usage
    // error.
    if (args.size() == 3 && args[1] == QLatin1String("--today"))
        today = QDate::fromString(args[2], QStringLiteral("yyyy-MM-dd"));
    if ((args.size() != 1 && args.size() != 3) || !today.isValid()) {
        HbErr(QStringLiteral("usage: hbtool auto-backup DB [--today yyyy-mm-dd]"));
        return 2;
    }
    // Opens and checks the book the way runOn does for a backup, then holds the shared lock while
    // AutoBackup runs.
    Database db;
    DatabaseLock lock;
    try {
        HbOpenBook(db, args[0]);
        const QStringList problems = StartCheckProblems(db);
        if (!problems.isEmpty())
            throw DbError(problems.join(QStringLiteral("; ")));
        db.useWriteAheadLog();
    } catch (const DbError &e) {
        HbErr(QStringLiteral("auto-backup: %1").arg(e.text()));
        return 1;
    }
    lock.holdShared(args[0]);
    const AutoBackup::Outcome out =
        AutoBackup::Run(db, lock, BackupFolder(), today, AutoBackup::Rule(AppConfig()), false);
    // The kept and removed names are printed even when the run fails, before the error line.
    for (const QString &name : out.kept)
        HbOut(QStringLiteral("kept %1").arg(name));
    for (const QString &name : out.removed)
        HbOut(QStringLiteral("removed %1").arg(name));
    if (!out.ok) {
        HbErr(QStringLiteral("auto-backup: %1").arg(out.error));
        return 1;
    }
    return 0;
}

int listBackups(const QStringList &args)
{
    if (args.size() != 1) {
        HbErr(QStringLiteral("usage: hbtool backups DB"));
        return 2;
    }
    QString key;
    try {
        Database db;
        HbOpenBook(db, args[0]);
        // The key read from the open book is passed with the folder to AutoBackup::List, so the
        // database is closed again before the folder is read.
        key = db.key();
    } catch (const DbError &e) {
        HbErr(QStringLiteral("backups: %1").arg(e.text()));
        return 1;
    }
    // One line per copy: path|date|auto or manual|gifts|records, with ? where a count is negative.
    for (const BackupCopy &c : AutoBackup::List(BackupFolder(), key))
        HbOut(QStringLiteral("%1|%2|%3|%4|%5")
                  .arg(c.path, c.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       c.automatic ? QStringLiteral("auto") : QStringLiteral("manual"),
                       c.gifts < 0 ? QStringLiteral("?") : QString::number(c.gifts),
                       c.records < 0 ? QStringLiteral("?") : QString::number(c.records)));
    return 0;
}

HbCommandRegistrar r1("backup", "DB FILE          write a checked copy of the database DB to FILE", backup);
HbCommandRegistrar r2("restore", "SOURCE DB       check the backup SOURCE and put it in place of DB",
                      restore);

HbCommandRegistrar r3("set-password", "DB         give the database DB the password read from standard input "
                                       "(an empty line removes it)",
                      setPassword);
HbCommandRegistrar r4("auto-backup", "DB [--today yyyy-mm-dd]  the day's automatic backup of DB into the backup folder "
                                      "and the thinning of older automatic copies",
                      autoBackup);
HbCommandRegistrar r5("backups", "DB              list the copies in the backup folder: file|date|kind|gifts|records",
                      listBackups);
} // namespace
