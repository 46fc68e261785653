#include "core/BackupService.h"
#include "core/DatabaseLock.h"
#include "core/Settings.h"
#include "core/db/Database.h"
#include "tools/hbtool/Commands.h"

namespace {

// Runs one BackupService step on the database at path, holding the lock a
// running program holds; the outcome's message goes to stderr on failure.
template <typename Step>
int runOn(const char *name, const QString &path, Step step)
{
    Database db;
    DatabaseLock lock;
    try {
        db.open(path, DatabaseKey());
    } catch (const DbError &e) {
        HbErr(QStringLiteral("%1: %2").arg(QString::fromUtf8(name), e.text()));
        return 1;
    }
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
    return runOn("backup", args[0], [&](BackupService &s) { return s.backup(args[1]); });
}

int restore(const QStringList &args)
{
    if (args.size() != 2) {
        HbErr(QStringLiteral("usage: hbtool restore SOURCE DB"));
        return 2;
    }
    return runOn("restore", args[1], [&](BackupService &s) { return s.restore(args[0]); });
}

HbCommandRegistrar r1("backup", "DB FILE          write a checked copy of the database DB to FILE", backup);
HbCommandRegistrar r2("restore", "SOURCE DB       check the backup SOURCE and put it in place of DB",
                      restore);

} // namespace
