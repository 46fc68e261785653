#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "organiser/base/AgendaStore.h"
#include "tools/hbtool/Commands.h"

namespace {

// Every occurrence of the appointments and to-do alarms in FROM..TO, one line
// each in day and time order: yyyy-mm-dd|HH:mm|table|id|title.
int agenda(const QStringList &args)
{
    const auto day = [](const QString &t) { return QDate::fromString(t, QStringLiteral("yyyy-MM-dd")); };
    const QDate from = args.size() == 3 ? day(args[1]) : QDate();
    const QDate to = args.size() == 3 ? day(args[2]) : QDate();
    if (!from.isValid() || !to.isValid()) {
        HbErr(QStringLiteral("usage: hbtool agenda DB FROM TO   (dates as yyyy-mm-dd)"));
        return 2;
    }
    // A reversed range is a bad date as well.
    if (from > to) {
        HbErr(QStringLiteral("hbtool agenda: %1 is after %2").arg(args[1], args[2]));
        return 2;
    }
    try {
        Database db;
        HbOpenBook(db, args[0]);
        // Written as found: a range of centuries is a stream, not a list in memory.
        ForEachAgendaOccurrence(db, from, to, [](const AgendaOccurrence &o) { HbOut(AgendaLine(o)); });
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("agenda: %1").arg(e.text()));
        return 1;
    }
}

HbCommandRegistrar r("agenda", "DB FROM TO       every appointment and to-do alarm in the range, by day and time", agenda);

} // namespace
