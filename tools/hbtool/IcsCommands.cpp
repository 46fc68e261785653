/*
 * Registers export-ics and import-ics, which move appointments between a book and iCalendar text
 * through ExportIcs and ImportIcs. Export checks the range, opens the book and writes the text
 * through QSaveFile, printing the event count. Import parses the file before opening the book and
 * refuses a book lacking the IcsUid column.
 */
#include "core/db/Database.h"
#include "core/settings/Settings.h"
#include "organiser/base/CalendarExchange.h"
#include "tools/hbtool/Commands.h"

#include <QFile>
#include <QSaveFile>

namespace {

QDate dayArg(const QString &t)
{
    return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
}

// The appointments and to-do alarms occurring in FROM..TO (of MEMBER, or of
// everyone) written to FILE as iCalendar.
int exportIcs(const QStringList &args)
{
    // Dates are parsed only when there are enough arguments; otherwise they stay invalid and the
    // check below reports usage.
    const QDate from = args.size() >= 4 ? dayArg(args[2]) : QDate();
    const QDate to = args.size() >= 4 ? dayArg(args[3]) : QDate();
    if (args.size() < 4 || args.size() > 5 || !from.isValid() || !to.isValid()) {
        HbErr(QStringLiteral("usage: hbtool export-ics DB FILE FROM TO [MEMBER]   (dates as yyyy-mm-dd)"));
        return 2;
    }
    // A reversed range is a usage error; equal dates pass and cover one day.
    if (from > to) {
        HbErr(QStringLiteral("hbtool export-ics: %1 is after %2").arg(args[2], args[3]));
        return 2;
    }
    try {
        Database db;
        HbOpenBook(db, args[0]);
        // Without MEMBER, an empty string goes to ExportIcs.
        const IcsExport out = ExportIcs(db, args.size() == 5 ? args[4] : QString(), from, to);
        QSaveFile f(args[1]);
        // A short write counts as failure; only commit replaces FILE, so a failed export leaves an
        // existing file unchanged.
        if (!f.open(QIODevice::WriteOnly) || f.write(out.text) != out.text.size() || !f.commit()) {
            HbErr(QStringLiteral("hbtool export-ics: cannot write %1").arg(args[1]));
            return 1;
        }
        HbOut(QStringLiteral("events|%1").arg(out.events));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("export-ics: %1").arg(e.text()));
        return 1;
    }
}

// The events of FILE as appointments of MEMBER (admin unless named); prints
// added|updated|skipped.
int importIcs(const QStringList &args)
{
    if (args.size() < 2 || args.size() > 3) {
        HbErr(QStringLiteral("usage: hbtool import-ics DB FILE [MEMBER]"));
        return 2;
    }
    QFile f(args[1]);
    if (!f.open(QIODevice::ReadOnly)) {
        HbErr(QStringLiteral("hbtool import-ics: cannot read %1").arg(args[1]));
        return 1;
    }
    QString error;
    // A malformed file fails here with exit 1, before the database is opened.
    const auto events = ParseIcs(f.readAll(), &error);
    if (!events) {
        HbErr(QStringLiteral("hbtool import-ics: %1").arg(error));
        return 1;
    }
    try {
        Database db;
        HbOpenBook(db, args[0]);
        // The check runs before any write, so an older book is left untouched.
        if (!db.hasColumn(QStringLiteral("SCHEDULES"), QStringLiteral("IcsUid"))) {
            HbErr(QStringLiteral("hbtool import-ics: %1 is an older database; run hbtool upgrade first").arg(args[0]));
            return 1;
        }
        // Events go to admin when no MEMBER is given.
        const IcsCounts c = ImportIcs(db, *events, args.size() == 3 ? args[2] : QStringLiteral("admin"));
        HbOut(QStringLiteral("%1|%2|%3").arg(c.added).arg(c.updated).arg(c.skipped));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("import-ics: %1").arg(e.text()));
        return 1;
    }
}

HbCommandRegistrar r1("export-ics", "DB FILE FROM TO [MEMBER]  appointments and to-do alarms as iCalendar", exportIcs);
HbCommandRegistrar r2("import-ics", "DB FILE [MEMBER]  iCalendar events as appointments: added|updated|skipped", importIcs);

} // namespace
