#include "TestSupport.h"
#include "core/settings/AppPaths.h"
#include "core/db/SchemaUpgrader.h"
#include "core/db/Schema.h"
#include "organiser/base/AgendaStore.h"

#include <QDir>
#include <QProcess>
#include <ostream>

// Lets googletest print a QStringList one item per line when a comparison fails.
static void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Parses yyyy-MM-dd; any other text gives an invalid QDate.
QDate D(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

class AgendaStoreTest : public DbTest
{
protected:
    // An appointment row as the editor writes it; lunar ones give YinLDate.
    qint64 addAppointment(const QString &title, int dateClass, const QString &yang, const QString &yin, int leap,
                          int recurring, int kind, const QVariant &end, int sclass = 6, int alarm = 1)
    {
        // DateClass 1 rows are placed by their YinLDate, as the lunar rows below show; sclass and
        // alarm default to 6 and 1.
        db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, LunarLeap, Title, Alarm, "
                                 "IsRecurrence, RecurrenceClass, RecurrenceEndDate, SClass, AddMan) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'admin')"),
                  {dateClass, yang, yin, leap, title, alarm, recurring, kind, end, sclass});
        // The new row id is the number AgendaLine prints.
        return db().lastInsertId();
    }
    qint64 addToDo(const QString &title, int dateClass, const QString &alarmDate, int leap, int alarm = 1)
    {
        db().exec(QStringLiteral("INSERT INTO ToDoList (Title, DateClass, AlarmDate, LunarLeap, Alarm, AddMan) "
                                 "VALUES (?, ?, ?, ?, ?, 'admin')"),
                  {title, dateClass, alarmDate, leap, alarm});
        return db().lastInsertId();
    }
    void addBook()
    {
        // Weekly from Wednesday 2024-04-03 to 2024-04-17.
        addAppointment(QStringLiteral("周会"), 0, QStringLiteral("2024-04-03 09:00:00"),
                       QStringLiteral("2024-02-25 09:00:00"), 0, 1, 1, QStringLiteral("2024-04-17 00:00:00"));
        // Not recurring: the end date left in the row changes nothing.
        addAppointment(QStringLiteral("看牙"), 0, QStringLiteral("2024-04-08 14:30:00"),
                       QStringLiteral("2024-02-30 14:30:00"), 0, 0, 0, QStringLiteral("2024-04-30 00:00:00"));
        // Lunar yearly on 2-30 and on leap 2-11.
        addAppointment(QStringLiteral("奶奶生日"), 1, QStringLiteral("2024-04-08 08:00:00"),
                       QStringLiteral("2024-02-30 08:00:00"), 0, 1, 3, QVariant());
        // LunarLeap set to kLeapScheduleDate marks 2-11 as a day of the leap month; this row has
        // alarm 0.
        addAppointment(QStringLiteral("闰月纪念"), 1, QStringLiteral("2023-04-01 20:00:00"),
                       QStringLiteral("2023-02-11 20:00:00"), kLeapScheduleDate, 1, 3, QVariant(), 7, 0);
        addToDo(QStringLiteral("交水费"), 0, QStringLiteral("2024-04-08 07:15:00"), 0);
        addToDo(QStringLiteral("农历待办"), 1, QStringLiteral("2024-02-30 21:00:00"), 0);
        // A to-do with alarm 0 shows neither in the agenda nor among the alarms.
        addToDo(QStringLiteral("不提醒"), 0, QStringLiteral("2024-04-08 07:00:00"), 0, 0);
    }
};

} // namespace

TEST_F(AgendaStoreTest, OccurrencesFollowEachRecordsRuleInDayAndTimeOrder)
{
    addBook();
    QStringList lines;
    // From 04-01 to 04-10 the weekly meeting falls on 04-03 and 04-10; lunar 2-30 and the to-dos
    // land on 04-08, and all are sorted by time across both tables.
    for (const AgendaOccurrence &o : AgendaOccurrences(db(), D("2024-04-01"), D("2024-04-10")))
        lines << AgendaLine(o);
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("2024-04-03|09:00|SCHEDULES|1|周会"),
                         QStringLiteral("2024-04-08|07:15|ToDoList|1|交水费"),
                         QStringLiteral("2024-04-08|08:00|SCHEDULES|3|奶奶生日"),
                         QStringLiteral("2024-04-08|14:30|SCHEDULES|2|看牙"),
                         QStringLiteral("2024-04-08|21:00|ToDoList|2|农历待办"),
                         QStringLiteral("2024-04-10|09:00|SCHEDULES|1|周会"),
                     }));
    lines.clear();
    for (const AgendaOccurrence &o : AgendaOccurrences(db(), D("2025-03-01"), D("2025-03-31")))
        lines << AgendaLine(o);
    // 2025 has no leap second month: the leap 2-11 falls on the ordinary 2-11.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("2025-03-10|20:00|SCHEDULES|4|闰月纪念"),
                                  QStringLiteral("2025-03-28|08:00|SCHEDULES|3|奶奶生日")}));
    lines.clear();
    // In 2023 only the leap anniversary shows, on the day it was entered.
    for (const AgendaOccurrence &o : AgendaOccurrences(db(), D("2023-03-01"), D("2023-04-30")))
        lines << AgendaLine(o);
    EXPECT_EQ(lines, QStringList{QStringLiteral("2023-04-01|20:00|SCHEDULES|4|闰月纪念")});
}

TEST_F(AgendaStoreTest, AlarmsOfADayAreTheOccurrencesWithAnAlarm)
{
    addBook();
    QStringList due;
    // Alarms come in the same time order as the agenda, 07:15, 08:00, 14:30, 21:00, mixing tables;
    // 不提醒 is absent.
    for (const AgendaRecord &r : AlarmsOn(db(), D("2024-04-08")))
        due << r.table() + QLatin1Char('#') + QString::number(r.id);
    EXPECT_EQ(due, (QStringList{QStringLiteral("ToDoList#1"), QStringLiteral("SCHEDULES#3"),
                                QStringLiteral("SCHEDULES#2"), QStringLiteral("ToDoList#2")}));
    // The leap-month anniversary has no alarm; the weekly meeting rings on Wednesdays only.
    EXPECT_TRUE(AlarmsOn(db(), D("2024-03-20")).isEmpty());
    // 03-20 is a Wednesday before the first meeting; 04-17 is the end date and still rings; 04-24
    // is past it.
    EXPECT_EQ(AlarmsOn(db(), D("2024-04-17")).size(), 1);
    EXPECT_TRUE(AlarmsOn(db(), D("2024-04-24")).isEmpty());
}

TEST_F(AgendaStoreTest, HbtoolPrintsTheSameAgenda)
{
    addBook();
    QProcess p;
    // hbtool is run with a database path and an inclusive day range; its stdout must equal the
    // agenda lines joined with newlines, five lines from 04-08 to 04-10.
    p.start(QDir(ProgramFolder()).filePath(QStringLiteral("hbtool")),
            {QStringLiteral("agenda"), db().path(), QStringLiteral("2024-04-08"), QStringLiteral("2024-04-10")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QString expected;
    for (const AgendaOccurrence &o : AgendaOccurrences(db(), D("2024-04-08"), D("2024-04-10")))
        expected += AgendaLine(o) + QLatin1Char('\n');
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), expected);
    EXPECT_EQ(expected.count(QLatin1Char('\n')), 5);

    // An impossible date, a reversed range and missing dates must each exit with code 2.
    for (const QStringList &bad : {QStringList{QStringLiteral("agenda"), db().path(), QStringLiteral("2024-04-31"),
                                               QStringLiteral("2024-05-01")},
                                   QStringList{QStringLiteral("agenda"), db().path(), QStringLiteral("2024-04-10"),
                                               QStringLiteral("2024-04-08")},
                                   QStringList{QStringLiteral("agenda"), db().path()}}) {
        p.start(QDir(ProgramFolder()).filePath(QStringLiteral("hbtool")), bad);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 2) << bad.join(QLatin1Char(' ')).toStdString();
        // Nothing on stdout; the message on stderr ends its line.
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        const QByteArray err = p.readAllStandardError();
        EXPECT_FALSE(err.isEmpty());
        EXPECT_TRUE(err.endsWith('\n')) << err.toStdString();
    }
}

TEST_F(AgendaStoreTest, TheLeapColumnIsPartOfTheSchemaAndAddedByTheUpgrade)
{
    EXPECT_TRUE(MissingSchemaItems(db()).isEmpty());
    // A file from before the column: SCHEDULES and ToDoList without LunarLeap.
    for (const char *name : {"SCHEDULES", "ToDoList"}) {
        // Each table is recreated from a copy of its schema definition without LunarLeap, which
        // stands in for a file that predates the column.
        TableDef old = *FindSchemaTable(QString::fromLatin1(name));
        old.columns.removeIf([](const ColumnDef &c) { return c.name == QStringLiteral("LunarLeap"); });
        db().exec(QStringLiteral("DROP TABLE \"%1\"").arg(old.name));
        db().exec(CreateTableSql(old));
    }
    EXPECT_EQ(MissingSchemaItems(db()),
              (QStringList{QStringLiteral("ToDoList.LunarLeap"), QStringLiteral("SCHEDULES.LunarLeap")}));
    // A row written before the upgrade must get LunarLeap 0 and still expand as an ordinary lunar
    // date.
    db().exec(QStringLiteral("INSERT INTO SCHEDULES (YangLDate, YinLDate, DateClass) VALUES (?, ?, 1)"),
              {QStringLiteral("2024-04-08 08:00:00"), QStringLiteral("2024-02-30 08:00:00")});
    // The safety copy path is placed in the test data folder.
    SchemaUpgrader up(db(), ProgramVersion);
    up.setSafetyCopyPath(dataPath(QStringLiteral("before-upgrade.dll")));
    const UpgradeOutcome out = up.run();
    EXPECT_TRUE(out.stamped) << out.failures.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(MissingSchemaItems(db()).isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT LunarLeap FROM SCHEDULES")).toInt(), 0);
    EXPECT_EQ(AlarmsOn(db(), D("2024-04-08")).size(), 0); // no alarm asked for
    EXPECT_EQ(AgendaOccurrences(db(), D("2024-04-08"), D("2024-04-08")).size(), 1);
}

// Every working day across 2025's 国庆 and 中秋 (10-01..10-08 off, the
// Sunday 09-28 and the Saturday 10-11 worked), for an appointment and a to-do
// item's alarm, Gregorian and lunar: the alarms and hbtool agenda agree.
TEST_F(AgendaStoreTest, EveryWorkingDaySkipsTheDaysOffAndRingsOnTheWeekendsWorked)
{
    // The Gregorian appointment starts 2025-09-26 and never ends.
    addAppointment(QStringLiteral("上班打卡"), 0, QStringLiteral("2025-09-26 08:30:00"), QString(), 0, 1,
                   int(RecurrenceKind::Workday), QVariant());
    // Lunar 2025-08-05 is 2025-09-26 as well; it ends on lunar 08-20 (2025-10-11).
    addAppointment(QStringLiteral("农历起的工作日"), 1, QStringLiteral("2025-09-26 09:00:00"),
                   QStringLiteral("2025-08-05 09:00:00"), 0, 1, int(RecurrenceKind::Workday),
                   QStringLiteral("2025-08-20 00:00:00"));
    // AlarmRecurrence is stored as the RecurrenceKind value plus one.
    const qint64 todo = addToDo(QStringLiteral("吃药"), 0, QStringLiteral("2025-09-26 12:00:00"), 0);
    db().exec(QStringLiteral("UPDATE ToDoList SET AlarmRecurrence = ? WHERE TKLId = ?"),
              {int(RecurrenceKind::Workday) + 1, todo});
    const QStringList ringing = {"2025-09-26", "2025-09-28", "2025-09-29", "2025-09-30", "2025-10-09",
                                 "2025-10-10", "2025-10-11"};
    QStringList lines;
    // Runs to 10-12 inclusive; each day in ringing must give all three alarms and every other day
    // none.
    for (QDate d = D("2025-09-26"); d <= D("2025-10-12"); d = d.addDays(1)) {
        const QList<AgendaRecord> due = AlarmsOn(db(), d);
        const bool rings = ringing.contains(d.toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(due.size(), rings ? 3 : 0) << d.toString(Qt::ISODate).toStdString();
        if (rings)
            lines << d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("|08:30|SCHEDULES|1|上班打卡")
                  << d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("|09:00|SCHEDULES|2|农历起的工作日")
                  << d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("|12:00|ToDoList|1|吃药");
    }
    QStringList agenda;
    for (const AgendaOccurrence &o : AgendaOccurrences(db(), D("2025-09-26"), D("2025-10-12")))
        agenda << AgendaLine(o);
    // The agenda over the same days must list the same three lines per ringing day, in the same
    // order.
    EXPECT_EQ(agenda, lines);
    // The lunar one has ended by Monday 10-13; the others go on.
    EXPECT_EQ(AlarmsOn(db(), D("2025-10-13")).size(), 2);
}
