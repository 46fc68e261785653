// Today's alarm list among 10,000 organiser records (one-off, recurring
// Gregorian and lunar appointments, to-do alarms), one month's agenda, and the
// calendar marks of a shown month among 10,000 appointments, 500 of them daily
// to 2100.
#include "BenchSupport.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "organiser/base/AgendaStore.h"
#include "organiser/base/CalendarMarks.h"

#include <benchmark/benchmark.h>

namespace {

// The key that creates both organiser books.
const QString Key = QStringLiteral("bench-key");
constexpr int Records = 10000;

// The book is built on the first call only; the static ready flag makes every later benchmark
// reuse the same open file.
Database &organiserBook()
{
    static Database db;
    static bool ready = false;
    if (ready)
        return db;
    db.create(BenchPath(QStringLiteral("organiser.dll")), Key);
    CreateSchema(db, ProgramVersion);
    Transaction t(db);
    // Days cycle over 3650 days from 2020-01-01. Every tenth record (i % 10 == 9) is a to-do
    // alarm, which makes 1000 of them. For example, i = 25 gives 2020-01-26 09:25:00, recurring
    // because 25 % 5 == 0, Gregorian because 25 % 7 != 0, with RecurrenceClass 1.
    for (int i = 0; i < Records; ++i) {
        const QDate day = QDate(2020, 1, 1).addDays(i % 3650);
        const QString when = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:00")
                                 .arg(8 + i % 12, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        if (i % 10 == 9) {
            db.exec(QStringLiteral("INSERT INTO ToDoList (Title, DateClass, AlarmDate, Alarm) VALUES (?, 0, ?, 1)"),
                    {QStringLiteral("待办%1").arg(i), when});
            continue;
        }
        const bool recurring = i % 5 == 0;
        const bool lunar = i % 7 == 0;
        const auto l = GregorianToLunar(day);
        // mid(10) takes the " HH:mm:00" after the ten characters of yyyy-MM-dd, so the lunar date
        // carries the same time of day.
        const QString yin = LunarDateText(*l) + when.mid(10);
        db.exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, LunarLeap, Title, Alarm, "
                               "IsRecurrence, RecurrenceClass, SClass) VALUES (?, ?, ?, ?, ?, 1, ?, ?, 6)"),
                {lunar ? 1 : 0, when, yin, l->leap ? 1 : 0, QStringLiteral("约会%1").arg(i), recurring ? 1 : 0, i % 4});
    }
    t.commit();
    ready = true;
    return db;
}

void BM_TodaysAlarms(benchmark::State &state)
{
    Database &db = organiserBook();
    // A fixed day keeps the alarm count the same from run to run.
    const QDate today(2026, 5, 14);
    for (auto _ : state)
        benchmark::DoNotOptimize(AlarmsOn(db, today));
    // The count is taken after the loop, outside the timed part.
    state.counters["alarms"] = double(AlarmsOn(db, today).size());
}
BENCHMARK(BM_TodaysAlarms)->Unit(benchmark::kMillisecond);

void BM_AgendaOfAMonth(benchmark::State &state)
{
    Database &db = organiserBook();
    for (auto _ : state)
        benchmark::DoNotOptimize(AgendaOccurrences(db, QDate(2026, 5, 1), QDate(2026, 5, 31)));
}
BENCHMARK(BM_AgendaOfAMonth)->Unit(benchmark::kMillisecond);

Database &calendarBook()
{
    static Database db;
    static bool ready = false;
    if (ready)
        return db;
    db.create(BenchPath(QStringLiteral("calendar.dll")), Key);
    CreateSchema(db, ProgramVersion);
    Transaction t(db);
    for (int i = 0; i < Records; ++i) {
        const QDate day = QDate(2020, 1, 1).addDays(i % 3650);
        const QString when = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:00:00");
        // Every 20th record (500 of 10000) recurs daily up to 2100-12-31. Others recur only when i
        // % 9 == 0, with class i % 4, and their SClass runs from 3 to 16.
        const bool daily = i % 20 == 0;
        const auto l = GregorianToLunar(day);
        db.exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, Alarm, IsRecurrence, "
                               "RecurrenceClass, RecurrenceEndDate, SClass) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)"),
                {i % 7 == 0 ? 1 : 0, when, LunarDateText(*l) + QStringLiteral(" 09:00:00"), QStringLiteral("约会%1").arg(i),
                 daily || i % 9 == 0 ? 1 : 0, daily ? 0 : i % 4,
                 daily ? QVariant(QStringLiteral("2100-12-31 00:00:00")) : QVariant(), 3 + i % 14});
    }
    t.commit();
    ready = true;
    return db;
}

void BM_MarksOfAShownMonth(benchmark::State &state)
{
    Database &db = calendarBook();
    CalendarMarks marks;
    for (auto _ : state)
        marks.rebuild(db, QDate(2026, 4, 26), QDate(2026, 6, 6));
    state.counters["onADay"] = double(marks.on(QDate(2026, 5, 14)).size());
}
BENCHMARK(BM_MarksOfAShownMonth)->Unit(benchmark::kMillisecond);

} // namespace
