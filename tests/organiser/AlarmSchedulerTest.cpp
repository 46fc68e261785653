#include "TestSupport.h"
#include "OrganiserTestSupport.h"
#include "core/platform/base/Clock.h"
#include "organiser/base/AlarmScheduler.h"

#include <ostream>
#include <stdexcept>

static void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QLatin1Char(' ')).toStdString();
}

namespace {

// Writes down every action as "hint 3 14:30", "run /path", "shutdown", "say 10:15".
class RecordingActions : public AlarmActions
{
public:
    // When throwOnHint is set, only the first call fails; it is cleared before the throw. Later
    // hints are recorded normally.
    void showHint(AgendaKind kind, qint64 id, const QDateTime &rang) override
    {
        if (throwOnHint) {
            throwOnHint = false;
            throw std::runtime_error("window failed");
        }
        done << QStringLiteral("%1 %2 %3")
                    .arg(kind == AgendaKind::ToDo ? QStringLiteral("todo") : QStringLiteral("hint"))
                    .arg(id)
                    .arg(rang.toString(QStringLiteral("MM-dd HH:mm")));
    }
    void runProgram(const QString &path) override { done << QStringLiteral("run ") + path; }
    void shutDown() override { done << QStringLiteral("shutdown"); }
    void announce(const QTime &time) override { done << QStringLiteral("say ") + time.toString(QStringLiteral("HH:mm")); }

    // Returns what was recorded since the last call and clears it, so each check sees only new
    // actions.
    QStringList take()
    {
        QStringList d = done;
        done.clear();
        return d;
    }
    QStringList done;
    bool throwOnHint = false;
};

class AlarmSchedulerTest : public DbTest
{
protected:
    // SClass is classIndex + 3, so the default class 3 is saved as 6. A recurring row always gets
    // RecurrenceClass 0, which one test calls daily.
    qint64 appointment(const char *when, int classIndex = 3, int recurring = 0, const QString &sound = {},
                       int alarm = 1)
    {
        db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, Alarm, AlarmSound, "
                                 "IsRecurrence, RecurrenceClass, SClass, AddMan) VALUES (0, ?, ?, 'a', ?, ?, ?, 0, ?, 'admin')"),
                  {QString::fromLatin1(when), QString::fromLatin1(when), alarm, sound, recurring, classIndex + 3});
        return db().lastInsertId();
    }
    // Advances one clock step at a time and ticks after each, stopping at the first time not
    // before the end. Only clock.set makes a jump larger than one step.
    void runTo(const char *to)
    {
        const QDateTime end = T(to);
        while (clock.now() < end) {
            clock.advance(1);
            scheduler().tick();
        }
    }

    void SetUp() override
    {
        DbTest::SetUp();
        owned = std::make_unique<AlarmScheduler>(db(), actions, clock);
    }

    FixedClock clock{T("2024-04-08 14:00:00")};
    RecordingActions actions;
    std::unique_ptr<AlarmScheduler> owned;
    AlarmScheduler &scheduler() { return *owned; }
};

} // namespace

// The 09:00 entry still counts among the day's entries but never rings, because it lies before the
// clock's start.
TEST_F(AlarmSchedulerTest, AGapOverTheAlarmRingsItOnce)
{
    appointment("2024-04-08 14:30:00");
    appointment("2024-04-08 09:00:00"); // before the start: it does not ring
    scheduler().load();
    ASSERT_EQ(scheduler().entries().size(), 2);
    runTo("2024-04-08 14:28:00");
    EXPECT_TRUE(actions.take().isEmpty());
    // The tick at 14:33 is the first one after 14:28, yet the 14:30 alarm rings once and is
    // stamped 14:30.
    clock.set(T("2024-04-08 14:33:00")); // five minutes frozen
    scheduler().tick();
    EXPECT_EQ(actions.take(), QStringList{QStringLiteral("hint 1 04-08 14:30")});
    runTo("2024-04-08 16:00:00");
    EXPECT_TRUE(actions.take().isEmpty());
    // The clock put back over it rings nothing again.
    clock.set(T("2024-04-08 14:00:00"));
    runTo("2024-04-08 14:31:00");
    EXPECT_TRUE(actions.take().isEmpty());
}

// One tick jumps from 23:58 to 00:01:30 the next day. The rest of 04-08 rings (23:59), then
// 04-09's list is loaded, so both the 00:00 entry and the daily one from 04-01 ring at 00:01.
TEST_F(AlarmSchedulerTest, MidnightRingsTheRestOfTheDayThenLoadsTheNewDay)
{
    clock.set(T("2024-04-08 23:58:00"));
    appointment("2024-04-08 23:59:00");
    appointment("2024-04-09 00:00:00");
    appointment("2024-04-01 00:01:00", 3, 1); // daily
    scheduler().load();
    clock.set(T("2024-04-09 00:01:30"));
    scheduler().tick();
    EXPECT_EQ(scheduler().day(), QDate(2024, 4, 9));
    EXPECT_EQ(actions.take(), (QStringList{QStringLiteral("hint 1 04-08 23:59"), QStringLiteral("hint 2 04-09 00:00"),
                                           QStringLiteral("hint 3 04-09 00:01")}));
    runTo("2024-04-09 00:05:00");
    EXPECT_TRUE(actions.take().isEmpty());
}

TEST_F(AlarmSchedulerTest, SnoozeRingsAgainFromTheRingTimeOrFromNow)
{
    const qint64 id = appointment("2024-04-08 14:30:00");
    scheduler().load();
    runTo("2024-04-08 14:32:00");
    EXPECT_EQ(actions.take().size(), 1);
    // The ring time 14:30 plus 5 minutes is 14:35, which is still ahead at 14:32, so that time is
    // kept.
    EXPECT_EQ(scheduler().snooze(AgendaKind::Appointment, id, T("2024-04-08 14:30:00"), 5), T("2024-04-08 14:35:00"));
    runTo("2024-04-08 14:34:59");
    EXPECT_TRUE(actions.take().isEmpty());
    runTo("2024-04-08 14:40:00");
    EXPECT_EQ(actions.take(), QStringList{QStringLiteral("hint 1 04-08 14:35")});
    // Its time has passed: one minute from now.
    EXPECT_EQ(scheduler().snooze(AgendaKind::Appointment, id, T("2024-04-08 14:35:00"), 1), T("2024-04-08 14:41:00"));
    runTo("2024-04-08 14:42:00");
    EXPECT_EQ(actions.take(), QStringList{QStringLiteral("hint 1 04-08 14:41")});
    // A day later at the same time, across the new day's list.
    EXPECT_EQ(scheduler().snooze(AgendaKind::Appointment, id, T("2024-04-08 14:30:00"), 1440), T("2024-04-09 14:30:00"));
    clock.set(T("2024-04-09 14:29:00"));
    scheduler().tick();
    EXPECT_TRUE(actions.take().isEmpty());
    runTo("2024-04-09 14:31:00");
    EXPECT_EQ(actions.take(), QStringList{QStringLiteral("hint 1 04-09 14:30")});
}

TEST_F(AlarmSchedulerTest, NoMoreRingsDropsTheSnooze)
{
    const qint64 id = appointment("2024-04-08 14:30:00");
    scheduler().load();
    runTo("2024-04-08 14:31:00");
    actions.take();
    scheduler().snooze(AgendaKind::Appointment, id, T("2024-04-08 14:30:00"), 5);
    // Dismissing after a snooze removes the pending snooze, so nothing rings up to 15:00.
    scheduler().dismiss(AgendaKind::Appointment, id);
    runTo("2024-04-08 15:00:00");
    EXPECT_TRUE(actions.take().isEmpty());
}

// Three rows change after load(). The deleted shutdown does nothing, the one moved to SClass 6
// (class 3) shows a hint, and the one with its alarm turned off is silent. The program path loses
// its outer spaces but stays whole.
TEST_F(AlarmSchedulerTest, EachEntryActsOnItsRecordAsItIsWhenItRings)
{
    const qint64 shutdown = appointment("2024-04-08 14:10:00", kClassShutdown);
    const qint64 deletedShutdown = appointment("2024-04-08 14:11:00", kClassShutdown);
    const qint64 run = appointment("2024-04-08 14:12:00", kClassRunFile, 0, QStringLiteral(" /opt/my tools/a;b $(x).sh "));
    const qint64 wasShutdown = appointment("2024-04-08 14:13:00", kClassShutdown);
    const qint64 alarmOff = appointment("2024-04-08 14:14:00");
    scheduler().load();
    db().exec(QStringLiteral("DELETE FROM SCHEDULES WHERE SId = ?"), {deletedShutdown});
    db().exec(QStringLiteral("UPDATE SCHEDULES SET SClass = 6 WHERE SId = ?"), {wasShutdown});
    db().exec(QStringLiteral("UPDATE SCHEDULES SET Alarm = 0 WHERE SId = ?"), {alarmOff});
    runTo("2024-04-08 14:20:00");
    EXPECT_EQ(actions.take(), (QStringList{QStringLiteral("shutdown"), QStringLiteral("run /opt/my tools/a;b $(x).sh"),
                                           QStringLiteral("hint %1 04-08 14:13").arg(wasShutdown)}));
    // The ids confirm insertion order, so the expected lines match the rows above.
    EXPECT_EQ(shutdown, 1);
    EXPECT_EQ(run, 3);
}

// recordChanged() reads one record again and adds, moves or removes its entry for the current day.
// A to-do moved to tomorrow leaves the list.
TEST_F(AlarmSchedulerTest, SavedRecordsAreAddedUpdatedOrRemoved)
{
    const qint64 id = appointment("2024-04-08 14:30:00");
    scheduler().load();
    // Moved to 15:00: the entry follows.
    db().exec(QStringLiteral("UPDATE SCHEDULES SET YangLDate = '2024-04-08 15:00:00' WHERE SId = ?"), {id});
    scheduler().recordChanged(AgendaKind::Appointment, id);
    ASSERT_EQ(scheduler().entries().size(), 1);
    EXPECT_EQ(scheduler().entries().first().time, QTime(15, 0));
    // A new to-do item due today joins; moved to tomorrow it leaves.
    db().exec(QStringLiteral("INSERT INTO ToDoList (Title, DateClass, AlarmDate, Alarm) VALUES ('t', 0, ?, 1)"),
              {QStringLiteral("2024-04-08 16:00:00")});
    const qint64 todo = db().lastInsertId();
    scheduler().recordChanged(AgendaKind::ToDo, todo);
    EXPECT_EQ(scheduler().entries().size(), 2);
    db().exec(QStringLiteral("UPDATE ToDoList SET AlarmDate = '2024-04-09 16:00:00' WHERE TKLId = ?"), {todo});
    scheduler().recordChanged(AgendaKind::ToDo, todo);
    EXPECT_EQ(scheduler().entries().size(), 1);
    // Deleted.
    db().exec(QStringLiteral("DELETE FROM SCHEDULES WHERE SId = ?"), {id});
    scheduler().recordChanged(AgendaKind::Appointment, id);
    EXPECT_TRUE(scheduler().entries().isEmpty());
}

// Records 1 and 2 share 14:30. The first hint throws, yet record 2 and the 14:31 record still
// ring, and the ticks go on.
TEST_F(AlarmSchedulerTest, AFailingAlarmDoesNotStopTheOthersOrTheTicks)
{
    appointment("2024-04-08 14:30:00");
    appointment("2024-04-08 14:30:00");
    appointment("2024-04-08 14:31:00");
    scheduler().load();
    actions.throwOnHint = true;
    runTo("2024-04-08 14:32:00");
    EXPECT_EQ(actions.take(), (QStringList{QStringLiteral("hint 2 04-08 14:30"), QStringLiteral("hint 3 04-08 14:31")}));
}

// With only the third flag set, each quarter hour is spoken once. With only the first set, only
// whole hours are spoken. The first call happens before any alarm is due.
TEST_F(AlarmSchedulerTest, QuarterHourAnnouncementsOnceEach)
{
    clock.set(T("2024-04-08 09:59:30"));
    scheduler().load(); // no alarms today: the time is spoken all the same
    scheduler().setAnnouncements(false, false, true);
    runTo("2024-04-08 10:50:00");
    EXPECT_EQ(actions.take(), (QStringList{QStringLiteral("say 10:00"), QStringLiteral("say 10:15"),
                                           QStringLiteral("say 10:30"), QStringLiteral("say 10:45")}));
    scheduler().setAnnouncements(true, false, false);
    runTo("2024-04-08 12:00:30");
    EXPECT_EQ(actions.take(), (QStringList{QStringLiteral("say 11:00"), QStringLiteral("say 12:00")}));
}

// An appointment token is id#class#time, and a to-do token drops the class. Parsing gives back all
// four fields.
TEST(AlarmTokenTest, TextAndBack)
{
    const AlarmToken a{AgendaKind::Appointment, 17, 3, QTime(14, 30)};
    EXPECT_EQ(AlarmTokenText(a), QStringLiteral("17#3#14:30"));
    const AlarmToken t{AgendaKind::ToDo, 5, 0, QTime(9, 5)};
    EXPECT_EQ(AlarmTokenText(t), QStringLiteral("5#09:05"));
    for (const AlarmToken &k : {a, t}) {
        const auto back = ParseAlarmToken(AlarmTokenText(k));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind, k.kind);
        EXPECT_EQ(back->id, k.id);
        EXPECT_EQ(back->classIndex, k.classIndex);
        EXPECT_EQ(back->time, k.time);
    }
    // Rejected: empty text, a missing time, a non-numeric id, hour 25, and four parts.
    for (const char *bad : {"", "17", "x#14:30", "17#3#25:00", "1#2#3#4"})
        EXPECT_FALSE(ParseAlarmToken(QString::fromLatin1(bad))) << bad;
}
