#include "TestSupport.h"
#include "organiser/base/CalendarMarks.h"

namespace {

class CalendarMarksTest : public DbTest
{
protected:
    // Inserts one SCHEDULES row with the alarm off. Only the title 别人的 gets a different AddMan,
    // which gives the test one appointment that belongs to another user.
    void appointment(const QString &title, int dateClass, const char *yang, const char *yin, int recurring, int kind,
                     const QVariant &end, int sclass)
    {
        db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, Alarm, IsRecurrence, "
                                 "RecurrenceClass, RecurrenceEndDate, SClass, AddMan) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
                  {dateClass, QString::fromLatin1(yang), QString::fromLatin1(yin), title, recurring, kind, end, sclass,
                   title == QStringLiteral("别人的") ? QStringLiteral("other") : QStringLiteral("admin")});
    }
};

} // namespace

TEST_F(CalendarMarksTest, MarksEveryDayTheRuleGivesInTheShownRange)
{
    // The rows are a lunar-dated rule, a daily rule with a far end date, another user's one-off on
    // 2025-03-28, and a to-do item on that same day that must not show up in the marks.
    appointment(QStringLiteral("奶奶生日"), 1, "2024-04-08 08:00:00", "2024-02-30 08:00:00", 1, 3, QVariant(), 3);
    appointment(QStringLiteral("吃药"), 0, "2024-01-01 21:00:00", "2023-11-20 21:00:00", 1, 0,
                QStringLiteral("2100-12-31 00:00:00"), 9);
    appointment(QStringLiteral("别人的"), 0, "2025-03-28 07:00:00", "2025-02-29 07:00:00", 0, 0, QVariant(), 6);
    db().exec(QStringLiteral("INSERT INTO ToDoList (Title, AlarmDate, Alarm) VALUES ('待办', '2025-03-28 06:00:00', 1)"));

    CalendarMarks marks;
    // covers is true for a span inside the rebuilt range and false once the span runs past its
    // last day.
    marks.rebuild(db(), QDate(2025, 2, 23), QDate(2025, 4, 5)); // March 2025 as six weeks
    EXPECT_TRUE(marks.covers(QDate(2025, 3, 1), QDate(2025, 3, 31)));
    EXPECT_FALSE(marks.covers(QDate(2025, 4, 1), QDate(2025, 5, 10)));
    // Lunar 2-30 falls on 2-29 in 2025; everyone's appointments, no to-do items.
    QStringList titles;
    // The titles come back ordered by time of day: 07:00, 08:00, 21:00.
    for (const AgendaRecord &r : marks.on(QDate(2025, 3, 28)))
        titles << r.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("别人的"), QStringLiteral("奶奶生日"), QStringLiteral("吃药")}));
    EXPECT_EQ(marks.firstClass(QDate(2025, 3, 28)), 3);
    EXPECT_EQ(marks.firstClass(QDate(2025, 3, 27)), 6);
    // A day outside the rebuilt range gives -1.
    EXPECT_EQ(marks.firstClass(QDate(2025, 6, 1)), -1);

    // The daily one is marked every day, also in a month shown in 2099.
    marks.rebuild(db(), QDate(2099, 5, 31), QDate(2099, 7, 11));
    int days = 0;
    for (QDate d = marks.first(); d <= marks.last(); d = d.addDays(1))
        days += marks.marked(d) ? 1 : 0;
    EXPECT_EQ(days, 42);
}

TEST_F(CalendarMarksTest, EachDayListsTheAgendasAppointmentsInItsOrder)
{
    // Times inserted out of order, ties on the time, weekly and daily rules
    // crossing the range's ends, a one-off outside it.
    appointment(QStringLiteral("晚"), 0, "2025-02-01 20:00:00", "2025-01-04 20:00:00", 1, 0, QVariant(), 4);
    appointment(QStringLiteral("早甲"), 0, "2025-03-03 07:30:00", "2025-02-04 07:30:00", 1, 1, QVariant(), 5);
    appointment(QStringLiteral("早乙"), 0, "2025-01-06 07:30:00", "2024-12-07 07:30:00", 1, 1, QVariant(), 7);
    appointment(QStringLiteral("午"), 0, "2025-03-10 12:00:00", "2025-02-11 12:00:00", 1, 0,
                QStringLiteral("2025-03-20 00:00:00"), 8);
    appointment(QStringLiteral("旧"), 0, "2024-12-01 09:00:00", "2024-11-01 09:00:00", 0, 0, QVariant(), 3);

    // 2025-02-23 to 2025-04-05 is six full weeks, 42 days.
    const QDate first(2025, 2, 23), last(2025, 4, 5);
    CalendarMarks marks;
    marks.rebuild(db(), first, last);
    QHash<QDate, QList<qint64>> agenda;
    // AgendaOccurrences for the same range serves as the reference. Only its appointments are
    // kept, grouped by day in the order it yields them.
    for (const AgendaOccurrence &o : AgendaOccurrences(db(), first, last))
        if (o.record.kind == AgendaKind::Appointment)
            agenda[o.day] << o.record.id;
    int marked = 0;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        QList<qint64> ids;
        for (const AgendaRecord &r : marks.on(d))
            ids << r.id;
        // Equal lists mean the same ids in the same order on each day, and marked() must be true
        // exactly when that day's list is not empty.
        EXPECT_EQ(ids, agenda.value(d)) << d.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(marks.marked(d), !ids.isEmpty());
        marked += marks.marked(d) ? 1 : 0;
    }
    // The daily 晚, with no end date and a start before the range, marks all 42 days.
    EXPECT_EQ(marked, 42);
    // Monday 17 March: both weekly ones at 7:30 (the older id first), then noon, then the evening.
    QStringList titles;
    for (const AgendaRecord &r : marks.on(QDate(2025, 3, 17)))
        titles << r.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("早甲"), QStringLiteral("早乙"), QStringLiteral("午"), QStringLiteral("晚")}));
    // 晚 would also recur on the day before and the day after the range, so these empty lists show
    // that marks hold only the rebuilt range.
    EXPECT_TRUE(marks.on(first.addDays(-1)).isEmpty());
    EXPECT_TRUE(marks.on(last.addDays(1)).isEmpty());
}
