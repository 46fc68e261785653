/*
 * Tests iCalendar export and import of agenda records. A book with one record of each recurrence
 * kind is exported and read back into a second database, and both must list the same occurrences.
 * Imports are checked for UID matching, so an unchanged file is skipped and a changed event is
 * updated in place. Files from other programs are checked for time zones, UNTIL and COUNT, and for
 * refused files, where one bad event rejects the whole file. The hbtool command line is run as a
 * process and compared with an independent Python reader of the exported file.
 */
#include "TestSupport.h"
#include "core/db/Database.h"
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"
#include "organiser/base/AgendaStore.h"
#include "organiser/base/CalendarExchange.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

QDate D(const char *text)
{
    // Text that is not a valid yyyy-MM-dd date gives an invalid QDate.
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

using K = RecurrenceKind;

// Occurrences as day|time|title, the record's table and id left out: what a
// calendar shows of them.
QStringList shown(Database &db, const QDate &from, const QDate &to)
{
    // Sorted so that two databases can be compared whatever order their occurrences come in.
    QStringList out;
    for (const AgendaOccurrence &o : AgendaOccurrences(db, from, to))
        out << QStringList{o.day.toString(QStringLiteral("yyyy-MM-dd")), o.record.time.toString(QStringLiteral("HH:mm")),
                           o.record.title}
                   .join(QLatin1Char('|'));
    out.sort();
    return out;
}

class CalendarExchangeTest : public DbTest
{
protected:
    qint64 addAppointment(const QString &title, int dateClass, const QString &yang, const QString &yin, int leap,
                          int recurring, int kind, const QVariant &end, int alarm = 1, int allDay = 0,
                          const QString &man = QStringLiteral("admin"))
    {
        // SClass is always 6, and the note is 备注 followed by the title, so notes go through export
        // and import too.
        db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, LunarLeap, Title, Alarm, "
                                 "IsRecurrence, RecurrenceClass, RecurrenceEndDate, SClass, AddMan, AllDayEvent, sNote) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 6, ?, ?, ?)"),
                  {dateClass, yang, yin, leap, title, alarm, recurring, kind, end, man, allDay,
                   QStringLiteral("备注 ") + title});
        return db().lastInsertId();
    }
    // AlarmRecurrence is stored as passed. addBook uses 0 for none and a RecurrenceKind plus 1 for
    // a repeat.
    qint64 addToDo(const QString &title, const QString &alarmDate, int repeat)
    {
        db().exec(QStringLiteral("INSERT INTO ToDoList (Title, DateClass, AlarmDate, LunarLeap, Alarm, AddMan, "
                                 "AlarmRecurrence) VALUES (?, 0, ?, 0, 1, 'admin', ?)"),
                  {title, alarmDate, repeat});
        return db().lastInsertId();
    }
    // One record of every recurrence kind, Gregorian and lunar, timed and all-day.
    void addBook()
    {
        addAppointment(QStringLiteral("看牙"), 0, QStringLiteral("2025-03-08 14:30:00"), QString(), 0, 0, 0, QVariant());
        // The end day, 02-03, is included. UNTIL comes out as 06:00 Shanghai that day, which is
        // 22:00Z on 02-02.
        addAppointment(QStringLiteral("晨跑"), 0, QStringLiteral("2025-01-30 06:00:00"), QString(), 0, 1, int(K::Daily),
                       QStringLiteral("2025-02-03 00:00:00"));
        addAppointment(QStringLiteral("周会"), 0, QStringLiteral("2025-01-01 09:00:00"), QString(), 0, 1, int(K::Weekly),
                       QVariant());
        // A monthly record on the 31st is exported as the last day of each month: BYMONTHDAY 28–31
        // with BYSETPOS=-1.
        addAppointment(QStringLiteral("月底对账"), 0, QStringLiteral("2025-01-31 20:00:00"), QString(), 0, 1,
                       int(K::Monthly), QVariant(), 0);
        addAppointment(QStringLiteral("房租"), 0, QStringLiteral("2025-01-05 10:00:00"), QString(), 0, 1, int(K::Monthly),
                       QStringLiteral("2025-06-05 00:00:00"));
        addAppointment(QStringLiteral("闰日纪念"), 0, QStringLiteral("2024-02-29 00:00:00"), QString(), 0, 1,
                       int(K::Yearly), QVariant(), 0, 1);
        addAppointment(QStringLiteral("结婚纪念日"), 0, QStringLiteral("2010-05-20 19:00:00"), QString(), 0, 1,
                       int(K::Yearly), QVariant());
        // Workdays carry exceptions. The export drops Wednesday 2025-10-01 with EXDATE and adds
        // Sunday 2025-09-28 with RDATE.
        addAppointment(QStringLiteral("上班打卡"), 0, QStringLiteral("2025-09-01 08:30:00"), QString(), 0, 1,
                       int(K::Workday), QStringLiteral("2026-02-27 00:00:00"));
        // Lunar: a yearly birthday on the 30th of the twelfth month, a monthly
        // day from a leap month.
        addAppointment(QStringLiteral("奶奶生日"), 1, QStringLiteral("2024-02-09 08:00:00"),
                       QStringLiteral("2023-12-30 08:00:00"), 0, 1, int(K::Yearly), QVariant());
        addAppointment(QStringLiteral("初十上香"), 1, QStringLiteral("2023-04-29 07:00:00"),
                       QStringLiteral("2023-02-10 07:00:00"), kLeapScheduleDate, 1, int(K::Monthly), QVariant(), 0);
        addToDo(QStringLiteral("交水费"), QStringLiteral("2025-04-08 07:15:00"), 0);
        addToDo(QStringLiteral("吃药"), QStringLiteral("2025-09-26 12:00:00"), int(K::Workday) + 1);
    }
};

struct SecondDatabase
{
    explicit SecondDatabase(const QString &path)
    {
        MakeDatabase(path);
        db.open(path, DatabaseKey());
    }
    Database db;
};

} // namespace

TEST_F(CalendarExchangeTest, ARoundTripKeepsTheOccurrencesOfEveryKind)
{
    addBook();
    const QDate from = D("2025-01-01"), to = D("2026-12-31");
    const IcsExport out = ExportIcs(db(), QString(), from, to);
    // One event for each Gregorian record, one for each day of a lunar one.
    EXPECT_EQ(out.events, 10 + 2 + 25);
    EXPECT_TRUE(out.text.contains("BEGIN:VTIMEZONE\r\nTZID:Asia/Shanghai"));
    EXPECT_TRUE(out.text.contains("RRULE:FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1"));
    EXPECT_TRUE(out.text.contains("RRULE:FREQ=DAILY;UNTIL=20250202T220000Z"));
    // The UID is built from the table and the record id.
    EXPECT_TRUE(out.text.contains("UID:SCHEDULES-2@hearthbook"));
    EXPECT_TRUE(out.text.contains("EXDATE;TZID=Asia/Shanghai:20251001T083000"));
    EXPECT_TRUE(out.text.contains("RDATE;TZID=Asia/Shanghai:20250928T083000"));
    EXPECT_TRUE(out.text.contains("BEGIN:VALARM"));

    QString error;
    const auto events = ParseIcs(out.text, &error);
    ASSERT_TRUE(events) << error.toStdString();
    SecondDatabase other(dataPath(QStringLiteral("other.dll")));
    // The first import adds every event as 妈妈's records.
    const IcsCounts first = ImportIcs(other.db, *events, QStringLiteral("妈妈"));
    EXPECT_EQ(first.added, out.events);
    EXPECT_EQ(shown(other.db, from, to), shown(db(), from, to));
    EXPECT_EQ(shown(other.db, from, to).size(), shown(db(), from, to).size());
    // Guards against both sides being equal only because both are empty.
    EXPECT_GT(shown(db(), from, to).size(), 400);

    // The same file again changes nothing; a changed event is updated in place.
    const IcsCounts again = ImportIcs(other.db, *events, QStringLiteral("妈妈"));
    EXPECT_EQ(again.added + again.updated, 0);
    EXPECT_EQ(again.skipped, out.events);
    db().exec(QStringLiteral("UPDATE SCHEDULES SET Title = '周例会' WHERE Title = '周会'"));
    const auto changed = ParseIcs(ExportIcs(db(), QString(), from, to).text, &error);
    ASSERT_TRUE(changed);
    // The import that follows still counts one update, so the preview wrote nothing.
    const IcsCounts preview = PreviewIcsImport(other.db, *changed);
    EXPECT_EQ(preview.updated, 1);
    EXPECT_EQ(preview.added, 0);
    const IcsCounts update = ImportIcs(other.db, *changed, QStringLiteral("妈妈"));
    EXPECT_EQ(update.updated, 1);
    EXPECT_EQ(shown(other.db, from, to), shown(db(), from, to));
    // Re-exported from the second database, the UIDs are those it read.
    EXPECT_TRUE(ExportIcs(other.db, QString(), from, to).text.contains("UID:SCHEDULES-3@hearthbook"));
}

TEST_F(CalendarExchangeTest, OneMembersRecordsOnly)
{
    addAppointment(QStringLiteral("妈妈的"), 0, QStringLiteral("2025-03-08 14:30:00"), QString(), 0, 0, 0, QVariant(), 1,
                   0, QStringLiteral("妈妈"));
    addAppointment(QStringLiteral("爸爸的"), 0, QStringLiteral("2025-03-08 15:30:00"), QString(), 0, 0, 0, QVariant(), 1,
                   0, QStringLiteral("爸爸"));
    // Only records whose AddMan is 妈妈 are exported.
    const IcsExport out = ExportIcs(db(), QStringLiteral("妈妈"), D("2025-01-01"), D("2025-12-31"));
    EXPECT_EQ(out.events, 1);
    EXPECT_TRUE(out.text.contains("SUMMARY:妈妈的"));
    EXPECT_FALSE(out.text.contains("SUMMARY:爸爸的"));
}

TEST_F(CalendarExchangeTest, FilesFromOtherProgramsAndBadFiles)
{
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n";
    const QByteArray good = "BEGIN:VEVENT\r\nUID:a1\r\nSUMMARY:午饭\r\nDTSTART:20250310T040000Z\r\nEND:VEVENT\r\n";
    // An empty message means the file must be read. line is then an occurrence expected in the
    // second database.
    const struct
    {
        const char *event;
        const char *message; // empty: read
        const char *line;    // the first occurrence's line when read
    } cases[] = {
        {"", "", "2025-03-10|12:00|午饭"},
        {"BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:全天\r\nDTSTART;VALUE=DATE:20250401\r\nRRULE:FREQ=YEARLY;COUNT=3\r\n"
         "END:VEVENT\r\n",
         "", "2025-04-01|00:00|全天"},
        {"BEGIN:VEVENT\r\nUID:c\r\nSUMMARY:纽约\r\nDTSTART;TZID=America/New_York:20250310T090000\r\n"
         "RRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20250331T130000Z\r\nEND:VEVENT\r\n",
         "", "2025-03-10|21:00|纽约"},
        {"BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:坏日子\r\nDTSTART:20250230T090000\r\nEND:VEVENT\r\n", "的开始时间不是日期：20250230T090000",
         ""},
        {"BEGIN:VEVENT\r\nUID:e\r\nSUMMARY:第几周\r\nDTSTART:20250303T090000\r\nRRULE:FREQ=YEARLY;BYWEEKNO=10\r\n"
         "END:VEVENT\r\n",
         "的重复规则 RRULE 有不认识的部分：BYWEEKNO=10", ""},
        {"BEGIN:VEVENT\r\nUID:f\r\nSUMMARY:隔周\r\nDTSTART:20250303T090000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\n"
         "END:VEVENT\r\n",
         "的重复规则不能保存：INTERVAL=2", ""},
        {"BEGIN:VEVENT\r\nUID:g\r\nSUMMARY:第一个周一\r\nDTSTART:20250303T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=1MO\r\n"
         "END:VEVENT\r\n",
         "的重复规则不能保存：FREQ=MONTHLY 的 BYDAY/BYMONTH", ""},
        {"BEGIN:VEVENT\r\nUID:h\r\nSUMMARY:无开始\r\nEND:VEVENT\r\n", "没有开始时间 DTSTART", ""},
        {"BEGIN:VEVENT\r\nUID:i\r\nSUMMARY:坏结束\r\nDTSTART:20250303T090000\r\nRRULE:FREQ=DAILY;UNTIL=20251340\r\n"
         "END:VEVENT\r\n",
         "的重复结束日期不是日期：20251340", ""},
    };
    SecondDatabase other(dataPath(QStringLiteral("other.dll")));
    for (const auto &c : cases) {
        // The good event first: a bad one refuses the whole file.
        const QByteArray file = head + good + c.event + "END:VCALENDAR\r\n";
        QString error;
        const auto events = ParseIcs(file, &error);
        // A refused file names the second event and ends with the reason.
        if (*c.message) {
            EXPECT_FALSE(events) << c.event;
            EXPECT_TRUE(error.startsWith(QStringLiteral("第 2 个事件"))) << error.toStdString();
            EXPECT_TRUE(error.endsWith(QString::fromUtf8(c.message))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(events) << error.toStdString();
        ImportIcs(other.db, *events, QStringLiteral("admin"));
        EXPECT_TRUE(shown(other.db, D("2025-01-01"), D("2027-12-31")).contains(QString::fromUtf8(c.line))) << c.line;
    }
    // COUNT=3 is three years; the weekly one in New York ends on its fourth Monday.
    const QStringList all = shown(other.db, D("2025-01-01"), D("2030-12-31"));
    EXPECT_EQ(all.filter(QStringLiteral("全天")).size(), 3);
    // Four Mondays, from 03-10 to 03-31 inclusive.
    EXPECT_EQ(all.filter(QStringLiteral("纽约")),
              (QStringList{"2025-03-10|21:00|纽约", "2025-03-17|21:00|纽约", "2025-03-24|21:00|纽约", "2025-03-31|21:00|纽约"}));
    ASSERT_FALSE(ParseIcs("not a calendar", nullptr));

    // A class that runs a program or shuts the computer down is not taken from a file.
    const auto shutdown = ParseIcs(head
                                       + "BEGIN:VEVENT\r\nUID:z\r\nSUMMARY:关\r\nCATEGORIES:关机\r\nDTSTART:20250303T090000\r\n"
                                         "END:VEVENT\r\nEND:VCALENDAR\r\n",
                                   nullptr);
    ASSERT_TRUE(shutdown);
    // The event's category is 关机, yet the parsed class index is 13.
    EXPECT_EQ(shutdown->first().classIndex, 13);
}

// hbtool: a refused file adds nothing; an exported file read by a second,
// independent reader (Python's icalendar with recurring_ical_events) gives
// the occurrences hbtool agenda lists.
TEST_F(CalendarExchangeTest, HbtoolAndAnIndependentReaderAgree)
{
    // hbtool must export the same 37 events as ExportIcs. A file with one unsupported rule must
    // exit with 1 and add nothing. Importing the export twice must print added|updated|skipped as
    // 37|0|0 and then 0|0|37.
    addBook();
    const QString hbtool = QDir(ProgramFolder()).filePath(QStringLiteral("hbtool"));
    const QString path = db().path();
    auto run = [&](const QString &program, const QStringList &args, int *code) {
        QProcess p;
        p.start(program, args);
        // Waits up to two minutes. The output and the exit code are then read whether or not the
        // process finished.
        p.waitForFinished(120000);
        *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    };
    int code = -1;
    const QString ics = dataPath(QStringLiteral("out.ics"));
    EXPECT_EQ(run(hbtool, {QStringLiteral("export-ics"), path, ics, QStringLiteral("2025-01-01"), QStringLiteral("2026-12-31")},
                  &code),
              QStringLiteral("events|37\n"));
    EXPECT_EQ(code, 0);

    const QString bad = dataPath(QStringLiteral("bad.ics"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nSUMMARY:x\r\nDTSTART:20250101T090000\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:y\r\nDTSTART:20250101T090000\r\nRRULE:FREQ=DAILY;BYHOUR=9\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
    f.close();
    const int before = int(shown(db(), D("2025-01-01"), D("2025-01-01")).size());
    EXPECT_TRUE(run(hbtool, {QStringLiteral("import-ics"), path, bad}, &code).contains(QStringLiteral("BYHOUR=9")));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(shown(db(), D("2025-01-01"), D("2025-01-01")).size(), before);
    EXPECT_EQ(run(hbtool, {QStringLiteral("import-ics"), path, ics, QStringLiteral("爸爸")}, &code), QStringLiteral("37|0|0\n"));
    EXPECT_EQ(run(hbtool, {QStringLiteral("import-ics"), path, ics, QStringLiteral("爸爸")}, &code), QStringLiteral("0|0|37\n"));

    const QString python = QStringLiteral("/usr/bin/python3");
    // Any output or a non-zero exit means the Python modules are missing, so the comparison is
    // skipped.
    if (run(python, {QStringLiteral("-c"), QStringLiteral("import icalendar, recurring_ical_events")}, &code).size() || code)
        GTEST_SKIP() << "Debian's python3-icalendar and python3-recurring-ical-events are not installed";
    for (const auto &[from, to] : {std::pair{"2025-01-01", "2026-12-31"}, std::pair{"2025-09-20", "2025-10-20"}}) {
        QStringList agenda;
        for (const QString &line :
             run(hbtool, {QStringLiteral("agenda"), path, QString::fromLatin1(from), QString::fromLatin1(to)}, &code)
                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('|'));
            // Each record twice now (the file was read back as 爸爸's): the originals only.
            if (f[2] == QStringLiteral("SCHEDULES") && f[3].toInt() > 10)
                continue;
            // Keeps day, time and title (fields 0, 1 and 4), leaving out table and id, which the
            // Python reader cannot know.
            agenda << QStringList{f[0], f[1], f[4]}.join(QLatin1Char('|'));
        }
        agenda.sort();
        const QString script = QStringLiteral(HB_TEST_AREA_DIR "/data/ics_occurrences.py");
        const QStringList read = run(python, {script, ics, QString::fromLatin1(from), QString::fromLatin1(to)}, &code)
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(read, agenda) << from;
        // Guards against both lists being equal only because they are empty.
        EXPECT_GT(read.size(), 20);
    }
}
