/*
 * Drives the month calendar widget against a database of appointments under a fixed clock. It
 * covers which days carry marks as the shown month changes, what midnight does, how clicks and
 * hint text work, and how long a rebuild and a paint take. Each test inserts rows straight into
 * SCHEDULES through the fixture's appointment helper, builds a MonthCalendar on the database and
 * calls RebuildCalendarMarks before reading marks. After that, changing the date or the day
 * reloads the marks of the shown weeks.
 */
#include "TestSupport.h"
#include "OrganiserTestSupport.h"
#include "core/db/Database.h"
#include "core/platform/base/Clock.h"
#include "organiser/MonthCalendar.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

class LssCalendarTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Set after the database is up and cleared before it goes down, so the calendar reads the
        // fixed clock and no clock pointer outlives the clock member.
        SetAppClock(&clock);
    }
    void TearDown() override
    {
        SetAppClock(nullptr);
        DbTest::TearDown();
    }
    // A lunar (yin non-empty) or Gregorian appointment; kind -1 does not recur.
    void appointment(const QString &title, const char *yang, const char *yin, int kind, const QVariant &end = {},
                     int sclass = 3)
    {
        // A lunar row has DateClass 1 and its own YinLDate; a Gregorian row has DateClass 0 and
        // repeats the Gregorian text as YinLDate.
        const bool lunar = yin != nullptr;
        // A negative kind stores IsRecurrence 0 and RecurrenceClass 0; end defaults to an empty
        // QVariant.
        db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, Alarm, IsRecurrence, "
                                 "RecurrenceClass, RecurrenceEndDate, SClass, AddMan) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, "
                                 "'admin')"),
                  {lunar ? 1 : 0, QString::fromLatin1(yang), lunar ? QString::fromLatin1(yin) : QString::fromLatin1(yang),
                   title, kind < 0 ? 0 : 1, kind < 0 ? 0 : kind, end, sclass});
    }
    // 2024-04-08 is a Monday.
    FixedClock clock{T("2024-04-08 10:00:00")};
};

} // namespace

TEST_F(LssCalendarTest, MarksFollowTheShownMonth)
{
    appointment(QStringLiteral("奶奶生日"), "2024-04-08 08:00:00", "2024-02-30 08:00:00", 3, {}, 3);
    appointment(QStringLiteral("吃药"), "2024-01-01 21:00:00", nullptr, 0, QStringLiteral("2100-12-31 00:00:00"), 9);
    MonthCalendar cal(db());
    cal.RebuildCalendarMarks();
    EXPECT_EQ(cal.date(), QDate(2024, 4, 8));
    // Weeks start on Sunday: April 2024 begins on a Monday, so the first shown day is Sunday
    // 03-31.
    EXPECT_EQ(cal.firstShown(), QDate(2024, 3, 31));
    // firstClass is not the stored SClass. It is 0 on 04-08 for the SClass-3 birthday, although
    // the daily one also falls there, and 6 on 04-09, where only the SClass-9 daily one falls.
    EXPECT_EQ(cal.marks().firstClass(QDate(2024, 4, 8)), 0);
    EXPECT_EQ(cal.marks().firstClass(QDate(2024, 4, 9)), 6);

    QSignalSpy changed(&cal, &MonthCalendar::dateChanged);
    struct Case
    {
        QDate day;          // selected, so its month is shown
        QDate lunarBirthday; // where lunar 2-30 falls that year (2-29 in a short month)
    };
    const Case cases[] = {
        {QDate(2025, 3, 1), QDate(2025, 3, 28)},
        {QDate(2026, 4, 20), QDate(2026, 4, 16)},
        {QDate(2099, 6, 1), QDate()},
    };
    for (const Case &c : cases) {
        cal.setDate(c.day);
        // After each setDate the marks must span all shown weeks, including days of the months
        // before and after.
        EXPECT_TRUE(cal.marks().covers(cal.firstShown(), cal.lastShown()));
        // 2099 has no birthday day to check, so only the daily one is checked there.
        if (c.lunarBirthday.isValid()) {
            EXPECT_EQ(cal.marks().firstClass(c.lunarBirthday), 0) << c.day.toString(Qt::ISODate).toStdString();
        }
        // the daily one to 2100 on every shown day
        for (QDate d = cal.firstShown(); d <= cal.lastShown(); d = d.addDays(1))
            ASSERT_TRUE(cal.marks().marked(d)) << d.toString(Qt::ISODate).toStdString();
    }
    // One dateChanged per setDate, three in all.
    EXPECT_EQ(changed.size(), 3);

    // Arrows step months and years; the shown weeks' marks come along.
    cal.stepMonths(-12);
    // Stepping -12 months from 2099-06-01 keeps the day and goes back one year.
    EXPECT_EQ(cal.date(), QDate(2098, 6, 1));
    EXPECT_TRUE(cal.marks().covers(QDate(2098, 6, 1), QDate(2098, 6, 30)));
}

TEST_F(LssCalendarTest, MidnightMovesTodayAndReadsTheNewYearsMarks)
{
    // Ten seconds before midnight on a Tuesday; December 2024's shown weeks end on Saturday
    // 2025-01-04.
    clock.set(T("2024-12-31 23:59:50"));
    // Lunar new year's day every year: 2025-01-29, outside the weeks of December 2024.
    appointment(QStringLiteral("拜年"), "2020-01-25 09:00:00", "2020-01-01 09:00:00", 3);
    MonthCalendar cal(db());
    cal.RebuildCalendarMarks();
    QSignalSpy changed(&cal, &MonthCalendar::dateChanged);
    // Still December 31, so checkDay changes nothing.
    cal.checkDay();
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(cal.marks().marked(QDate(2025, 1, 29)));

    clock.set(T("2025-01-01 00:00:05"));
    // Past midnight, checkDay moves today and, since the selection was today, the selected date
    // too. It then reads the marks of January 2025's weeks.
    cal.checkDay();
    EXPECT_EQ(cal.today(), QDate(2025, 1, 1));
    EXPECT_EQ(cal.date(), QDate(2025, 1, 1));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(cal.marks().marked(QDate(2025, 1, 29)));

    // A selection away from today stays, but the marks are read again.
    cal.setDate(QDate(2025, 1, 20));
    // Inserted without a rebuild, so only the reread at the next checkDay can find it.
    appointment(QStringLiteral("新的"), "2025-01-22 09:00:00", nullptr, -1);
    clock.set(T("2025-01-02 00:00:01"));
    cal.checkDay();
    EXPECT_EQ(cal.date(), QDate(2025, 1, 20));
    EXPECT_EQ(cal.today(), QDate(2025, 1, 2));
    EXPECT_TRUE(cal.marks().marked(QDate(2025, 1, 22)));
}

TEST_F(LssCalendarTest, ClicksSelectDaysAndHintsShowWhatTheDayHolds)
{
    appointment(QStringLiteral("奶奶生日"), "2024-04-08 08:00:00", "2024-02-30 08:00:00", 3);
    MonthCalendar cal(db());
    // Gives the cells real sizes so cellRect and dayAt can map points to days.
    cal.resize(700, 500);
    cal.RebuildCalendarMarks();
    QSignalSpy changed(&cal, &MonthCalendar::dateChanged);
    QSignalSpy doubled(&cal, &MonthCalendar::dayDoubleClicked);

    // A day of the next month selects it and shows its month.
    const QPoint may2 = cal.cellRect(QDate(2024, 5, 2)).center();
    // May 2 lies in the last shown week of April, which runs to Saturday 05-04. Clicking it moves
    // to May, whose first shown day is Sunday 04-28.
    QTest::mouseClick(&cal, Qt::LeftButton, {}, may2);
    EXPECT_EQ(cal.date(), QDate(2024, 5, 2));
    EXPECT_EQ(cal.firstShown(), QDate(2024, 4, 28));
    ASSERT_EQ(changed.size(), 1);
    QTest::mouseDClick(&cal, Qt::LeftButton, {}, cal.cellRect(QDate(2024, 5, 12)).center());
    ASSERT_EQ(doubled.size(), 1);
    // The signal's first argument carries the double-clicked date.
    EXPECT_EQ(doubled.first().first().toDate(), QDate(2024, 5, 12));

    cal.setDate(QDate(2024, 4, 8));
    const QPoint apr8 = cal.cellRect(QDate(2024, 4, 8)).center();
    EXPECT_EQ(cal.dayAt(apr8), QDate(2024, 4, 8));
    EXPECT_TRUE(cal.hintAt(apr8).isEmpty()); // RLHint off
    cal.setRLHint(true);
    const QString hint = cal.hintAt(apr8);
    // With RLHint on, the hint begins with the Gregorian date and weekday and ends with the day's
    // appointment titles; 04-07 also names its festival.
    EXPECT_TRUE(hint.startsWith(QStringLiteral("公元= 2024年04月08日 星期一"))) << hint.toStdString();
    EXPECT_TRUE(hint.endsWith(QStringLiteral("\n信息= 奶奶生日"))) << hint.toStdString();
    const QPoint apr7 = cal.cellRect(QDate(2024, 4, 7)).center();
    EXPECT_TRUE(cal.hintAt(apr7).contains(QStringLiteral("\n节日= 世界卫生日")));
    // The arrows at both ends of the title row.
    EXPECT_EQ(cal.hintAt(QPoint(8, 8)), QStringLiteral("上一年"));
    EXPECT_EQ(cal.hintAt(QPoint(cal.width() - 8, 8)), QStringLiteral("下一年"));
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(cal.width() - 8, 8));
    // The right arrow steps a whole year and keeps month and day.
    EXPECT_EQ(cal.date(), QDate(2025, 4, 8));
}

// Rebuilding the marks of a shown month among 10,000 appointments (500 of them
// daily to 2100) and painting it; prints the times.
TEST_F(LssCalendarTest, RebuildAndPaintTimes)
{
    {
        // One transaction wraps the 10,000 inserts and is committed before the calendar reads.
        Transaction t(db());
        for (int i = 0; i < 10000; ++i) {
            // the daily ones start by 2000-12, the others spread to 2082
            const QDate d = QDate(2000, 1, 1).addDays(i % 20 == 0 ? i / 20 : i * 3);
            const QByteArray yang = d.toString(QStringLiteral("yyyy-MM-dd 08:00:00")).toLatin1();
            // Every 20th row recurs daily to 2100, 500 in all. Of the rest, every third recurs
            // with kind 3 and the others do not recur; SClass cycles from 3 to 16.
            if (i % 20 == 0)
                appointment(QStringLiteral("每天"), yang.constData(), nullptr, 0, QStringLiteral("2100-12-31 00:00:00"),
                            3 + i % 14);
            else
                appointment(QStringLiteral("约会%1").arg(i), yang.constData(), nullptr, i % 3 == 0 ? 3 : -1, {},
                            3 + i % 14);
        }
        t.commit();
    }
    MonthCalendar cal(db());
    cal.resize(900, 640);
    // Selected before the timer starts, so the timed rebuild is of June 2026's weeks.
    cal.setDate(QDate(2026, 6, 15));
    QElapsedTimer timer;
    timer.start();
    cal.RebuildCalendarMarks();
    const qint64 rebuildMs = timer.elapsed();
    EXPECT_TRUE(cal.marks().marked(QDate(2026, 6, 15)));
    // All 500 daily appointments start by 2001, so each falls on 2026-06-15.
    EXPECT_GE(cal.marks().on(QDate(2026, 6, 15)).size(), 500);

    QImage image(cal.size(), QImage::Format_ARGB32);
    cal.render(&image); // the first paint builds the icons
    timer.restart();
    cal.render(&image);
    const qint64 paintMs = timer.elapsed();
    // Prints the times only; no limit is checked.
    std::printf("rebuild of a shown month: %lld ms, paint: %lld ms\n", rebuildMs, paintMs);
}
