/*
 * Checks the holiday table in four ways: the shipped years against known days off and weekend days
 * worked, the parser's refusals naming the file and line, how files in a folder replace or join
 * shipped years, and the command-line tool that prints a year and adds a file. Each listed day is
 * read through mark, name and isWorkingDay, so one case checks all three together.
 */
#include "core/settings/AppPaths.h"
#include "organiser/base/HolidayTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parses a strict yyyy-MM-dd date, as the table's files write them.
QDate D(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// The shipped table's days of one holiday: its days off and its weekend days worked.
struct Arrangement
{
    const char *name;
    // Each listed day must be marked Off, carry the holiday's name and not be a working day.
    QList<const char *> off;
    // Each listed day must be a Saturday or Sunday marked Work, named after the holiday and
    // counted as a working day.
    QList<const char *> work;
    const char *before; // the working day before the first day off
    const char *after;  // and after the last
};

} // namespace

TEST(HolidayTableTest, ShippedYearsFollowTheStateCouncilArrangements)
{
    // Loaded with a null folder path, after which every year from 2007 to 2026 must be present.
    const HolidayTable table = LoadHolidayTable(QString());
    for (int y = 2007; y <= 2026; ++y)
        EXPECT_TRUE(table.hasYear(y)) << y;
    // In 2025 the 国庆节 days off skip 10-06, which is named 中秋节 instead. So each day carries its own
    // name rather than one name per span, and both holidays share the working days before and
    // after.
    const QList<Arrangement> cases = {
        {"春节",
         {"2024-02-10", "2024-02-11", "2024-02-12", "2024-02-13", "2024-02-14", "2024-02-15", "2024-02-16",
          "2024-02-17"},
         {"2024-02-04", "2024-02-18"}, "2024-02-09", "2024-02-19"},
        {"国庆节",
         {"2025-10-01", "2025-10-02", "2025-10-03", "2025-10-04", "2025-10-05", "2025-10-07", "2025-10-08"},
         {"2025-09-28", "2025-10-11"}, "2025-09-30", "2025-10-09"},
        {"中秋节", {"2025-10-06"}, {}, "2025-09-30", "2025-10-09"},
        {"元旦", {"2026-01-01", "2026-01-02", "2026-01-03"}, {"2026-01-04"}, "2025-12-31", "2026-01-05"},
        {"清明节", {"2008-04-04", "2008-04-05", "2008-04-06"}, {}, "2008-04-03", "2008-04-07"},
    };
    for (const Arrangement &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        for (const char *d : c.off) {
            EXPECT_EQ(table.mark(D(d)), HolidayMark::Off) << d;
            EXPECT_EQ(table.name(D(d)), name) << d;
            EXPECT_FALSE(table.isWorkingDay(D(d))) << d;
        }
        for (const char *d : c.work) {
            EXPECT_EQ(table.mark(D(d)), HolidayMark::Work) << d;
            EXPECT_EQ(table.name(D(d)), name) << d;
            // Qt numbers Monday 1 to Sunday 7, so 6 or more means a weekend day; e.g. 2024-02-04
            // is a Sunday (7).
            EXPECT_GE(D(d).dayOfWeek(), 6) << d << " is a weekend day";
            EXPECT_TRUE(table.isWorkingDay(D(d))) << d;
        }
        EXPECT_TRUE(table.isWorkingDay(D(c.before))) << c.before;
        EXPECT_TRUE(table.isWorkingDay(D(c.after))) << c.after;
    }
    // 2024's 春节 lists exactly its eight days off and two days worked.
    int spring = 0;
    // Each bool adds 0 or 1, so spring counts the 2024 days named 春节: 8 off plus 2 worked gives
    // 10.
    for (const HolidayDay &d : table.year(2024))
        spring += d.name == QStringLiteral("春节");
    EXPECT_EQ(spring, 10);
    // An ordinary weekend and an ordinary Monday.
    EXPECT_FALSE(table.isWorkingDay(D("2025-10-12")));
    EXPECT_TRUE(table.isWorkingDay(D("2025-10-13")));
    // A day the table does not list is marked None, and isWorkingDay then goes by the weekday:
    // Sunday 10-12 is off and Monday 10-13 is worked.
    EXPECT_EQ(table.mark(D("2025-10-12")), HolidayMark::None);
}

TEST(HolidayTableTest, MalformedFilesAreRefusedNamingTheLine)
{
    // Each bad text is paired with the start of the error it must give; only the prefix is
    // compared, so the offending text may follow.
    const struct
    {
        const char *text;
        const char *message;
    } cases[] = {
        {"# ok\n2027-01-01|休|元旦\n2027-01-02|放|元旦\n", "x.txt 第 3 行不是"},
        {"2027-02-30|休|春节\n", "x.txt 第 1 行的日期不存在：2027-02-30"},
        {"2027-01-01|休|元旦\n\n2027-01-01|班|元旦\n", "x.txt 第 3 行的日期重复"},
        {"2027-01-01|休|\n", "x.txt 第 1 行不是"},
        {"2027-1-1|休|元旦\n", "x.txt 第 1 行不是"},
        {"# nothing\n", "x.txt 没有一天节假日"},
    };
    for (const auto &c : cases) {
        QString error;
        // A refusal comes back falsy, with the reason written through the error pointer.
        EXPECT_FALSE(ParseHolidays(QString::fromUtf8(c.text), QStringLiteral("x.txt"), &error)) << c.text;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
    }
    QString error;
    // CRLF endings are accepted, and a December 2026 day may share a file with a 2027 day; two
    // lines give two days.
    const auto ok = ParseHolidays(QStringLiteral("2027-01-01|休|元旦\r\n2026-12-27|班|元旦\r\n"), QStringLiteral("x.txt"), &error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->size(), 2);
}

TEST(HolidayTableTest, FilesInTheFolderReplaceTheirYearsAndBadOnesAreLeftOut)
{
    QTemporaryDir dir;
    // ASSERT_TRUE inside the lambda only leaves the lambda, so a failed open fails the test while
    // the later writes still run.
    auto write = [&](const char *name, const char *text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("2025.txt", "2025-10-01|休|国庆节\n");
    write("2027.txt", "2026-12-26|班|元旦\n2027-01-01|休|元旦\n2027-01-02|休|元旦\n");
    write("broken.txt", "2028-01-01|休|元旦\n2028-01-02 休 元旦\n");
    QStringList errors;
    const HolidayTable table = LoadHolidayTable(dir.path(), &errors);
    // Only the bad file reports, and the error quotes the full text of the line it could not read.
    EXPECT_EQ(errors, QStringList{QStringLiteral("broken.txt 第 2 行不是 yyyy-mm-dd|休|名称 或 yyyy-mm-dd|班|名称：2028-01-02 休 元旦")});
    EXPECT_EQ(table.year(2025).size(), 1);
    // 2025.txt replaces every shipped 2025 day, so 2025-09-28, a shipped worked Sunday, is now
    // unmarked.
    EXPECT_EQ(table.mark(D("2025-09-28")), HolidayMark::None) << "the shipped 2025 is replaced whole";
    // A December day worked for the next year's 元旦 joins the shipped 2026.
    EXPECT_EQ(table.mark(D("2026-12-26")), HolidayMark::Work);
    EXPECT_EQ(table.mark(D("2026-01-04")), HolidayMark::Work);
    // The added December day comes last in 2026, after the shipped days. 2026-01-04 stays Work, so
    // 2027.txt does not replace 2026.
    EXPECT_EQ(table.year(2026).last().day, D("2026-12-26"));
    EXPECT_EQ(table.name(D("2027-01-02")), QStringLiteral("元旦"));
    EXPECT_FALSE(table.hasYear(2028));
    EXPECT_TRUE(table.hasYear(2024));
}

TEST(HolidayTableTest, HbtoolPrintsAYearAndAddsFiles)
{
    QTemporaryDir dir;
    const QString hbtool = QDir(ProgramFolder()).filePath(QStringLiteral("hbtool"));
    // Runs the tool with its home variable pointed at the temporary folder, so added files land
    // there. Standard output and error are joined, and the exit code is handed back.
    auto run = [&](const QStringList &args, int *code) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HEARTHBOOK_HOME"), dir.path());
        p.setProcessEnvironment(env);
        p.start(hbtool, args);
        p.waitForFinished(60000);
        *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    };
    int code = -1;
    const QString y2026 = run({QStringLiteral("holidays"), QStringLiteral("2026")}, &code);
    EXPECT_EQ(code, 0);
    // The listing uses the file format, one day per line in date order; e.g. the worked Saturday
    // 2026-02-14 follows the three 元旦 days and the worked 2026-01-04.
    EXPECT_TRUE(y2026.startsWith(QStringLiteral("2026-01-01|休|元旦\n2026-01-02|休|元旦\n2026-01-03|休|元旦\n"
                                                 "2026-01-04|班|元旦\n2026-02-14|班|春节\n")))
        << y2026.toStdString();
    // A year with no data prints a single line and exits 1.
    EXPECT_EQ(run({QStringLiteral("holidays"), QStringLiteral("2031")}, &code), QStringLiteral("hbtool holidays: no holiday data for 2031\n"));
    EXPECT_EQ(code, 1);

    QFile bad(dir.filePath(QStringLiteral("bad.txt")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("2031-01-01|休|元旦\n2031-13-01|休|元旦\n");
    bad.close();
    const QString db = dir.filePath(QStringLiteral("sysdb.dll"));
    EXPECT_TRUE(run({QStringLiteral("holidays-add"), db, bad.fileName()}, &code).contains(QStringLiteral("bad.txt 第 2 行")));
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("holidays/bad.txt"))));

    QFile good(dir.filePath(QStringLiteral("cn2031.txt")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write("2031-01-01|休|元旦\n2030-12-29|班|元旦\n");
    good.close();
    // The reply is the count of days read and the years they fall in: two lines, dated 2030 and
    // 2031.
    EXPECT_EQ(run({QStringLiteral("holidays-add"), db, good.fileName()}, &code), QStringLiteral("2|2030,2031\n"));
    EXPECT_EQ(code, 0);
    // 2030-12-29 belongs to 2030, so the 2031 listing shows only 2031-01-01.
    EXPECT_EQ(run({QStringLiteral("holidays"), QStringLiteral("2031")}, &code), QStringLiteral("2031-01-01|休|元旦\n"));
    EXPECT_EQ(code, 0);
}
