#include "core/db/BackupService.h"
#include "core/db/DatabaseLock.h"
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "tools/hbtool/Commands.h"

namespace {

// Runs one BackupService step on the database at path, holding the lock a
// running program holds; the outcome's message goes to stderr on failure.
template <typename Step>
int runOn(const char *name, const QString &path, bool replaces, Step step)
{
    Database db;
    DatabaseLock lock;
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
        db.open(path, DatabaseKey(), Database::Journal::AsFound);
        // A backup writes to the book (the time of the backup): only a book
        // that passes the start check. A restore replaces whatever is there.
        if (!replaces) {
            const QStringList problems = StartCheckProblems(db);
            if (!problems.isEmpty())
                throw DbError(problems.join(QStringLiteral("; ")));
        }
        db.useWriteAheadLog();
    } catch (const DbError &e) {
        HbErr(QStringLiteral("%1: %2").arg(QString::fromUtf8(name), e.text()));
        return 1;
    }
    if (!replaces)
        lock.holdShared(path);
    BackupService service(db, lock);
    const BackupOutcome out = step(service);
    if (!out.ok) {
        HbErr(QStringLiteral("%1: %2").arg(QString::fromUtf8(name), out.message));
        return 1;
    }
    HbOut(out.message);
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
    return runOn("restore", args[1], true, [&](BackupService &s) { return s.restore(args[0]); });
}

HbCommandRegistrar r1("backup", "DB FILE          write a checked copy of the database DB to FILE", backup);
HbCommandRegistrar r2("restore", "SOURCE DB       check the backup SOURCE and put it in place of DB",
                      restore);

} // namespace
