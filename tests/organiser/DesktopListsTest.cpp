#include "TestSupport.h"
#include "core/calendar/ChineseCalendar.h"
#include "core/db/Database.h"
#include "organiser/base/DesktopLists.h"

#include <QAbstractItemModelTester>

namespace {

class DesktopListsTest : public DbTest
{
protected:
    // Every row gets the note text 内容, alarm 1 and SClass 5, which the FillRec checks below read
    // back as content, alarm and number.
    void appointment(const QString &title, int dateClass, const char *yang, const char *yin, int recurring, int kind,
                     const QVariant &end, const char *who = "admin")
    {
        db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, sNote, Alarm, "
                                 "IsRecurrence, RecurrenceClass, RecurrenceEndDate, SClass, AddMan) "
                                 "VALUES (?, ?, ?, ?, '内容', 1, ?, ?, ?, 5, ?)"),
                  {dateClass, QString::fromLatin1(yang), QString::fromLatin1(yin), title, recurring, kind, end,
                   QString::fromLatin1(who)});
    }
    // Complete is 1 only when completion is 100.
    void todo(const QString &title, int dateClass, const char *begin, const char *end, int completion,
              const char *who = "admin")
    {
        db().exec(QStringLiteral("INSERT INTO ToDoList (Title, Notes, BeginDate, EndDate, DateClass, Complete, "
                                 "Completion, AddMan) VALUES (?, '', ?, ?, ?, ?, ?, ?)"),
                  {title, QString::fromLatin1(begin), QString::fromLatin1(end), dateClass, completion == 100 ? 1 : 0,
                   completion, QString::fromLatin1(who)});
    }
    // leap goes into LunarLeap, which together with DateClass 1 selects the leap month of that
    // lunar date.
    void note(const QString &title, int dateClass, const char *created, int leap = 0, const char *who = "admin")
    {
        db().exec(QStringLiteral("INSERT INTO Notes (Title, CreateDate, DateClass, Flag, LunarLeap, AddMan) "
                                 "VALUES (?, ?, ?, 0, ?, ?)"),
                  {title, QString::fromLatin1(created), dateClass, leap, QString::fromLatin1(who)});
    }
    static QStringList titles(const QList<FillRec> &rows)
    {
        QStringList t;
        for (const FillRec &r : rows)
            t << r.title;
        return t;
    }
    // Every loader call passes this user, so rows added with "other" must not appear in any list.
    const QString op = QStringLiteral("admin");
};

} // namespace

TEST_F(DesktopListsTest, AppointmentsOfADayFollowTheirRecurrence)
{
    // The one-off and the weekly row share an end date. The lunar row's YinLDate 2009-05-23 is the
    // same day as 2009-06-15.
    appointment(QStringLiteral("一次"), 0, "2009-06-15 09:00:00", "2009-05-23 09:00:00", 0, 0,
                QStringLiteral("2009-06-30 00:00:00"));
    appointment(QStringLiteral("每周"), 0, "2009-06-15 10:00:00", "2009-05-23 10:00:00", 1, 1,
                QStringLiteral("2009-06-30 00:00:00"));
    appointment(QStringLiteral("农历"), 1, "2009-06-15 11:00:00", "2009-05-23 11:00:00", 0, 0, {});
    appointment(QStringLiteral("别人"), 0, "2009-06-15 12:00:00", "2009-05-23 12:00:00", 0, 0, {}, "other");
    struct Case
    {
        QDate day;
        QStringList expected;
    };
    const Case cases[] = {
        {QDate(2009, 6, 15), {QStringLiteral("一次"), QStringLiteral("每周"), QStringLiteral("农历")}},
        {QDate(2009, 6, 16), {}}, // a non-recurring one is not spread to its end date
        {QDate(2009, 6, 22), {QStringLiteral("每周")}},
        {QDate(2009, 7, 6), {}},  // after the end date
    };
    const ListOrder byDate{QStringLiteral("YangLDate"), false};
    // Each case loads a single day. 2009-06-22 is exactly one week later, so only the weekly row
    // recurs, and by 2009-07-06 its end date has passed.
    for (const Case &c : cases)
        EXPECT_EQ(titles(LoadAppointmentRows(db(), op, false, c.day, byDate)), c.expected)
            << c.day.toString(Qt::ISODate).toStdString();
    // true loads every row and ignores the date. The other user's row is still left out, which
    // gives 3.
    const QList<FillRec> all = LoadAppointmentRows(db(), op, true, QDate(), {QStringLiteral("Title"), true});
    EXPECT_EQ(all.size(), 3);
    const FillRec lunar = LoadAppointmentRows(db(), op, false, QDate(2009, 6, 15), byDate).last();
    // dateText shows a lunar row's lunar date together with the weekday of its Gregorian day:
    // lunar 2009-05-23 is Monday 15 June.
    EXPECT_EQ(lunar.dateText, QStringLiteral("2009-05-23(星期一)"));
    EXPECT_EQ(lunar.dateClass, 1);
    EXPECT_EQ(lunar.number, 5);
    EXPECT_EQ(lunar.alarm, 1);
    EXPECT_EQ(lunar.content, QStringLiteral("内容"));
    // the line shows the time of day; an all-day event says so instead
    EXPECT_EQ(lunar.timeText, QStringLiteral("11:00"));
    // Reloading after the UPDATE shows that timeText is worked out on each load from the stored
    // row.
    db().exec(QStringLiteral("UPDATE SCHEDULES SET AllDayEvent = 1 WHERE Title = '一次'"));
    const QList<FillRec> day = LoadAppointmentRows(db(), op, false, QDate(2009, 6, 15), byDate);
    ASSERT_EQ(day.size(), 3);
    EXPECT_EQ(day[0].timeText, QStringLiteral("整天"));
    EXPECT_EQ(day[1].timeText, QStringLiteral("10:00"));
    // a key that is no column of the list falls back to the id
    EXPECT_EQ(LoadAppointmentRows(db(), op, true, QDate(), {QStringLiteral("Title; DROP TABLE SCHEDULES"), false}).size(),
              3);
}

TEST_F(DesktopListsTest, ToDoItemsByDayAndCompletion)
{
    todo(QStringLiteral("交水费"), 0, "2009-06-10 00:00:00", "2009-06-20 00:00:00", 100);
    todo(QStringLiteral("买菜"), 0, "2009-06-12 00:00:00", "2009-06-12 00:00:00", 30);
    todo(QStringLiteral("农历"), 1, "2024-02-28 00:00:00", "2024-02-30 00:00:00", 0); // 2024-04-06..08
    todo(QStringLiteral("别人"), 0, "2009-06-10 00:00:00", "2009-06-20 00:00:00", 0, "other");
    struct Case
    {
        QDate day;
        ToDoFilter filter;
        QStringList expected;
    };
    // An empty filter keeps both done and open items. {false, true, false} keeps only the finished
    // 交水费, {false, false, true} only the open 买菜. The last case pairs an invalid date with all
    // flags set and lists all three of the user's items. 2009-06-10 holds only 交水费 because 买菜 is
    // on 06-12 alone, and 06-21 is past 交水费's end date.
    const Case cases[] = {
        {QDate(2009, 6, 10), {}, {QStringLiteral("交水费")}},
        {QDate(2009, 6, 12), {}, {QStringLiteral("买菜"), QStringLiteral("交水费")}},
        {QDate(2009, 6, 12), {false, false, false}, {QStringLiteral("买菜"), QStringLiteral("交水费")}},
        {QDate(2009, 6, 12), {false, true, false}, {QStringLiteral("交水费")}},
        {QDate(2009, 6, 12), {false, false, true}, {QStringLiteral("买菜")}},
        {QDate(2009, 6, 21), {}, {}},
        {QDate(2024, 4, 8), {}, {QStringLiteral("农历")}},
        {QDate(2024, 4, 9), {}, {}},
        {QDate(), {true, true, true}, {QStringLiteral("买菜"), QStringLiteral("交水费"), QStringLiteral("农历")}},
    };
    // TKLId is no sort key of the list: the default, EndDate (ascending here)
    for (const Case &c : cases)
        EXPECT_EQ(titles(LoadToDoRows(db(), op, c.day, c.filter, {QStringLiteral("TKLId"), false})), c.expected)
            << c.day.toString(Qt::ISODate).toStdString();
    // Sorting by Title with true gives 农历, 交水费, 买菜, which differs from the default EndDate order
    // above.
    EXPECT_EQ(titles(LoadToDoRows(db(), op, {}, {true, true, true}, {QStringLiteral("Title"), true})),
              (QStringList{QStringLiteral("农历"), QStringLiteral("交水费"), QStringLiteral("买菜")}));

    const FillRec done = LoadToDoRows(db(), op, QDate(2009, 6, 10), {}, {}).first();
    // Toggling the done item reopens it: it leaves the completed-only filter, and its completion
    // drops from 100 to 90.
    ToggleToDoDone(db(), done.id, done.number);
    EXPECT_EQ(LoadToDoRows(db(), op, QDate(2009, 6, 10), {false, true, false}, {}).size(), 0);
    const FillRec undone = LoadToDoRows(db(), op, QDate(2009, 6, 10), {}, {}).first();
    EXPECT_EQ(undone.number, 90);
    // Toggling the open item brings its completion back to 100.
    ToggleToDoDone(db(), undone.id, undone.number);
    EXPECT_EQ(LoadToDoRows(db(), op, QDate(2009, 6, 10), {}, {}).first().number, 100);
}

TEST_F(DesktopListsTest, NotesOfADayInTheirOwnCalendar)
{
    note(QStringLiteral("公历"), 0, "2024-04-08 10:00:00");
    note(QStringLiteral("农历"), 1, "2024-02-30 10:00:00");
    note(QStringLiteral("闰月"), 1, "2025-06-05 10:00:00", 1);  // leap 6-05 = 2025-07-29
    note(QStringLiteral("六月"), 1, "2025-06-05 10:00:00", 0);  // 6-05 = 2025-06-29
    note(QStringLiteral("别人"), 0, "2024-04-08 10:00:00", 0, "other");
    const ListOrder order{QStringLiteral("NId"), false};
    // Both the Gregorian note and the lunar one show on 2024-04-08; the lunar note is matched
    // through its lunar date 2024-02-30.
    EXPECT_EQ(titles(LoadNoteRows(db(), op, false, QDate(2024, 4, 8), order)),
              (QStringList{QStringLiteral("公历"), QStringLiteral("农历")}));
    // LunarLeap separates leap 6-05 (2025-07-29) from ordinary 6-05 (2025-06-29), so each note
    // appears only on its own day.
    EXPECT_EQ(titles(LoadNoteRows(db(), op, false, QDate(2025, 7, 29), order)), QStringList{QStringLiteral("闰月")});
    EXPECT_EQ(titles(LoadNoteRows(db(), op, false, QDate(2025, 6, 29), order)), QStringList{QStringLiteral("六月")});
    // Listing every note gives admin's four, with the other user's row left out.
    EXPECT_EQ(LoadNoteRows(db(), op, true, QDate(), order).size(), 4);
    EXPECT_EQ(LoadNoteRows(db(), op, false, QDate(2024, 4, 8), order).last().dateText,
              QStringLiteral("2024-02-30(星期一)"));
}

TEST_F(DesktopListsTest, CaptionsAndTheListModel)
{
    // The full caption puts LongDateWithLunar in brackets. With the all flag true the to-do
    // caption reads 全部待办事项 in place of a date, and the short caption shows only the Gregorian
    // date.
    EXPECT_EQ(DesktopPanelCaption(DesktopListKind::Appointments, false, QDate(2024, 4, 8)),
              QStringLiteral("约会提醒[") + LongDateWithLunar(QDate(2024, 4, 8)) + QStringLiteral("]"));
    EXPECT_EQ(DesktopPanelCaption(DesktopListKind::ToDo, true, QDate(2024, 4, 8)), QStringLiteral("待办事项[全部待办事项]"));
    EXPECT_EQ(DesktopPanelShortCaption(DesktopListKind::Notes, QDate(2024, 4, 8)),
              QStringLiteral("记事便签[2024年04月08日]"));

    FillListModel model;
    // QAbstractItemModelTester checks the model's indexes and change signals on every change and
    // stops the test on the first broken rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows({FillRec{QStringLiteral("2024-04-08(星期一)"), QStringLiteral("甲"), QStringLiteral("说明"), 3, 0, 7, 1},
                   FillRec{QStringLiteral("2024-04-08(星期一)"), QStringLiteral("乙"), {}, 4, 1, 8, 0}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("甲"));
    EXPECT_EQ(model.index(1).data(FillListModel::FillRole).value<FillRec>().id, 8);
    // Removing row 0 leaves one row, so removeRows(1, 1) is out of range and returns false.
    EXPECT_TRUE(model.removeRows(0, 1));
    EXPECT_FALSE(model.removeRows(1, 1));
    EXPECT_EQ(model.row(0).title, QStringLiteral("乙"));
    // An empty list clears the model.
    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
}
