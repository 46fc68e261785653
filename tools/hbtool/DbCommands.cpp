/*
 * Registers init-db and check-db. init-db creates a book keyed with DatabaseKey and writes the
 * ProgramVersion schema into it. check-db opens a book, prints each missing schema item and any
 * integrity-check lines, and exits 1 when either turned something up.
 */
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "tools/hbtool/Commands.h"

#include <QFile>

namespace {

int initDb(const QStringList &args)
{
    if (args.size() != 1) {
        HbErr(QStringLiteral("usage: hbtool init-db PATH"));
        return 2;
    }
    Database db;
    // Set only after create returns, so cleanup never deletes files when create itself threw.
    bool created = false;
    try {
        db.create(args[0], DatabaseKey());
        created = true;
        CreateSchema(db, ProgramVersion);
        HbOut(QStringLiteral("created %1").arg(args[0]));
        return 0;
    } catch (const DbError &e) {
        // A file this run began (on a full disk, say) goes again, so that a
        // retry does not find it in the way.
        if (created) {
            // Closed first so the files are not held open while being removed; the empty suffix is
            // the database itself, the rest are SQLite's side files.
            db.close();
            for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(args[0] + QString::fromLatin1(suffix));
        }
        HbErr(QStringLiteral("init-db: %1").arg(e.text()));
        return 1;
    }
}

int checkDb(const QStringList &args)
{
    if (args.size() != 1) {
        HbErr(QStringLiteral("usage: hbtool check-db PATH"));
        return 2;
    }
    try {
        // A check reads the file and never changes it, not even its journal mode.
        Database db;
        HbOpenBook(db, args[0]);
        int problems = 0;
        for (const QString &item : MissingSchemaItems(db)) {
            HbOut(QStringLiteral("missing: %1").arg(item));
            ++problems;
        }
        const QStringList integrity = db.integrityCheck();
        // A sound file reports exactly one line, "ok"; any other list counts as a single problem,
        // with every line printed.
        if (integrity != QStringList{QStringLiteral("ok")}) {
            for (const QString &line : integrity)
                HbOut(QStringLiteral("integrity: %1").arg(line));
            ++problems;
        }
        if (problems == 0)
            HbOut(QStringLiteral("ok"));
        return problems == 0 ? 0 : 1;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("check-db: %1").arg(e.text()));
        return 1;
    }
}

HbCommandRegistrar r1("init-db", "PATH            write a new database", initDb);
HbCommandRegistrar r2("check-db", "PATH           report missing tables or columns and check integrity", checkDb);

} // namespace
