/*
 * Registers merge. Before DB is opened, it settles the conflict choice, finds a key for the other
 * book and asks BookMerge whether that book can be merged. Then DB must pass the start check and
 * the other book is opened for reading only. A plan is previewed, settled for conflicts and
 * applied, with one counts line per table.
 */
#include "core/db/BookKey.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/platform/base/Clock.h"
#include "core/settings/Settings.h"
#include "ledger/base/BookMerge.h"
#include "tools/hbtool/Commands.h"

namespace {

// Serves both as the registered help text and inside the usage error.
const char *const Usage = "DB OTHER [conflicts=ours|theirs|both]  merge another book into DB: gifts with their "
                          "generated records, people, enumeration values and the organiser's records; prints "
                          "table|added|same|conflicts per table";

int runMerge(const QStringList &args)
{
    if (args.size() < 2 || args.size() > 3) {
        HbErr(QStringLiteral("usage: hbtool merge %1").arg(QString::fromUtf8(Usage)));
        return 2;
    }
    // With no third argument, conflicts keep ours.
    MergeChoice choice = MergeChoice::Ours;
    if (args.size() == 3) {
        const QString c = args[2];
        if (c == QLatin1String("conflicts=ours"))
            choice = MergeChoice::Ours;
        else if (c == QLatin1String("conflicts=theirs"))
            choice = MergeChoice::Theirs;
        else if (c == QLatin1String("conflicts=both"))
            choice = MergeChoice::Both;
        else {
            HbErr(QStringLiteral("merge: unknown choice %1 (conflicts=ours, theirs or both)").arg(c));
            return 2;
        }
    }
    // The other book under a password of its own: HEARTHBOOK_BACKUP_PASSWORD,
    // else the book's own password is tried.
    QString otherPassword = QString::fromUtf8(qgetenv("HEARTHBOOK_BACKUP_PASSWORD"));
    if (otherPassword.isEmpty())
        otherPassword = HbPassword();
    const QString otherKey = BookKey::KeyFor(args[1], otherPassword);
    // An empty key is reported as the wrong-password message for the other book.
    if (otherKey.isEmpty()) {
        HbErr(QStringLiteral("merge: %1: %2").arg(args[1], BookKey::WrongPassword));
        return 1;
    }
    if (const QString problem = BookMerge::SourceProblem(args[1], otherKey); !problem.isEmpty()) {
        HbErr(QStringLiteral("merge: %1 cannot be merged: %2").arg(args[1], problem));
        return 1;
    }
    try {
        Database db;
        HbOpenBook(db, args[0]);
        // The merge writes: only into a book that passes the start check.
        if (const QStringList problems = StartCheckProblems(db); !problems.isEmpty())
            throw DbError(problems.join(QStringLiteral("; ")));
        Database other;
        other.open(args[1], otherKey, Database::Journal::AsFound);
        // SQLite's query_only makes this connection refuse writes, so the merge cannot change the
        // other book.
        other.exec(QStringLiteral("PRAGMA query_only = ON"));
        BookMerge merge(db);
        MergePlan plan = merge.preview(other, args[1]);
        // The conflict choice is applied to the previewed plan before apply writes into DB.
        plan.chooseForConflicts(choice);
        // now() is taken once and passed to apply.
        for (const MergeCount &c : merge.apply(plan, AppClock().now()))
            HbOut(QStringLiteral("%1|%2|%3|%4").arg(c.table).arg(c.added).arg(c.same).arg(c.conflicts));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("merge: %1").arg(e.text()));
        return 1;
    }
}

HbCommandRegistrar reg("merge", Usage, runMerge);

} // namespace
