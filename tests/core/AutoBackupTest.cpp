/*
 * Tests the automatic daily backup: how thinning keeps copies by day, week and month, how a run
 * writes a dated copy, how the listing mixes automatic and hand-made copies, how a failed write
 * reports, and how settings give the switch and the numbers. The thinning test writes copies over
 * 400 simulated days with gaps, thins after each one, and compares what survives with
 * ExpectedKept, a brute-force reading of the rule. The fixture tests run Run against the DbTest
 * database and its FileLock, passing the folder, the day, an empty rule and a flag.
 */
#include "TestSupport.h"

#include "core/db/AutoBackup.h"
#include "core/db/BackupService.h"
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

namespace {

// Creates or truncates the file with one byte so it exists with a nonzero size; a failed open
// records a fatal failure and returns from this helper only.
void Touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The copies that stay by the rule's words: the newest `daily` days with a
// copy; the newest copy of each of the newest `weekly` calendar weeks with a
// copy; the same for months.
QSet<QDate> ExpectedKept(const QList<QDate> &made, const Thinning &rule)
{
    QSet<QDate> kept;
    for (const QDate &c : made) {
        // Counts the distinct periods strictly newer than c's, so c lies in the newest N periods
        // exactly when the count is below N.
        auto newerThan = [&](auto periodOf) {
            QSet<qint64> periods;
            for (const QDate &d : made)
                if (periodOf(d) > periodOf(c))
                    periods.insert(periodOf(d));
            return int(periods.size());
        };
        // True when no copy in c's period is later than c, so c is the one copy that stands for
        // its week or month.
        auto newestOfItsPeriod = [&](auto periodOf) {
            return std::none_of(made.begin(), made.end(),
                                [&](const QDate &d) { return periodOf(d) == periodOf(c) && d > c; });
        };
        auto day = [](const QDate &d) { return d.toJulianDay(); };
        // Keys by ISO week-year and week number, so late-December days that fall in week 1 group
        // with the next year; for example 2025-12-29 gives 2026*100+1 = 202601.
        auto week = [](const QDate &d) {
            int year = 0;
            const int n = d.weekNumber(&year);
            return qint64(year) * 100 + n;
        };
        // Key rises with time, for example March 2025 gives 202503, so comparing keys compares
        // months.
        auto month = [](const QDate &d) { return qint64(d.year()) * 100 + d.month(); };
        // The daily tier needs no newest-of-period check because `made` holds at most one copy per
        // day.
        if (newerThan(day) < rule.daily || (newestOfItsPeriod(week) && newerThan(week) < rule.weekly)
            || (newestOfItsPeriod(month) && newerThan(month) < rule.monthly))
            kept.insert(c);
    }
    return kept;
}

TEST(AutoBackupThinning, FourHundredDaysKeepExactlyTheCopiesTheRuleNames)
{
    // Each rule is daily/weekly/monthly: the defaults, each tier alone, and a small mix.
    const QList<Thinning> rules = {{7, 4, 12}, {2, 0, 0}, {0, 3, 0}, {0, 0, 5}, {3, 2, 1}};
    for (const Thinning &rule : rules) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(rule.daily).arg(rule.weekly).arg(rule.monthly).toStdString());
        QTemporaryDir dir;
        const QDir folder(dir.path());
        // The family's own files, which no thinning touches.
        const QStringList own = {QStringLiteral("sysdb2025-03-01@10-00-00.Dat"), QStringLiteral("mine.dat"),
                                 QStringLiteral("sysdb-auto-notes.dat"), QStringLiteral("sysdb-auto-2025-01-05.dat.txt")};
        // These names stay in the folder through every thin and are left out of the survivors
        // compared below.
        for (const QString &name : own)
            Touch(folder.filePath(name));
        // The computer is off on some days, for a fortnight once.
        QRandomGenerator random(400);
        QList<QDate> made;
        const QDate first(2025, 1, 1);
        for (int n = 0; n < 400; ++n) {
            const QDate today = first.addDays(n);
            // About 3 days in 10 are skipped at random, and days 200 to 213 are all skipped.
            if (random.bounded(10) < 3 || (n >= 200 && n < 214))
                continue;
            Touch(folder.filePath(AutoBackup::CopyName(today)));
            made << today;
            // Thinning after each new copy, as a daily run would, so the end state comes from
            // hundreds of successive thins rather than one.
            const AutoBackup::Outcome out = AutoBackup::Thin(dir.path(), rule);
            ASSERT_TRUE(out.ok);
            // Every rule in the list has a nonzero tier, so today's copy, the newest, must survive
            // each thin.
            ASSERT_EQ(out.kept.contains(AutoBackup::CopyName(today)), rule.daily > 0 || rule.weekly > 0 || rule.monthly > 0);
        }
        QSet<QDate> left;
        for (const QString &name : folder.entryList(QDir::Files))
            if (!own.contains(name))
                left.insert(AutoBackup::DayOfName(name));
        // The survivors, read back to dates by DayOfName, must match the brute-force set exactly.
        EXPECT_EQ(left, ExpectedKept(made, rule));
        for (const QString &name : own)
            EXPECT_TRUE(folder.exists(name)) << name.toStdString();
    }
}

class AutoBackupTest : public DbTest
{
protected:
    // Backups go into a backups folder under the test's data path.
    QString folder() const { return dataPath(QStringLiteral("backups")); }
};

TEST_F(AutoBackupTest, TheDayHasOneCheckedCopyAndTheListShowsItBesideTheHandMadeOnesNewestFirst)
{
    // One gift, so every copy written after this counts one gift.
    db().exec(QStringLiteral("INSERT INTO InMoney (InClientName, InDate, InMoney) VALUES (?, ?, ?)"),
              {QStringLiteral("李四"), QDate(2024, 4, 1), 300});
    const QDate day(2026, 3, 2);
    AutoBackup::Outcome out = AutoBackup::Run(db(), module->FileLock, folder(), day, {}, false);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_TRUE(out.wrote);
    // The run reports the day's single copy as the only one kept.
    EXPECT_EQ(out.kept, QStringList{AutoBackup::CopyName(day)});
    // A second start that day writes nothing; an exit after a change replaces it.
    out = AutoBackup::Run(db(), module->FileLock, folder(), day, {}, false);
    EXPECT_FALSE(out.wrote);
    // The hand-made copy is dated the next day at 09:00, later than either automatic copy.
    const QString hand = QDir(folder()).filePath(BackupService::OfferedBackupName(QDateTime(day.addDays(1), QTime(9, 0))));
    db().exec(QStringLiteral("INSERT INTO InMoneyAccount (InType, InDate, InMoney) VALUES (?, ?, ?)"),
              {QStringLiteral("工资"), QDate(2024, 4, 1), 300});
    // Taken after the income insert, so this copy holds one gift and one income record.
    ASSERT_TRUE(BackupService(db(), module->FileLock).backup(hand).ok);
    // A run for the previous day, also after the income insert, which shows up below as records 1.
    out = AutoBackup::Run(db(), module->FileLock, folder(), day.addDays(-1), {}, true);
    ASSERT_TRUE(out.ok);
    // Something that is no book is listed with its size, without counts.
    QFile junk(QDir(folder()).filePath(QStringLiteral("junk.dat")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a book");
    junk.close();

    // The stray file counts by its time of writing: now, after the others.
    const QList<BackupCopy> list = AutoBackup::List(folder(), db().key());
    QStringList order;
    for (const BackupCopy &c : list)
        order << QFileInfo(c.path).fileName();
    // Newest first: junk by its write time, then the hand copy (next day 09:00), then the day's
    // copy, then the previous day's.
    ASSERT_EQ(order, (QStringList{QStringLiteral("junk.dat"), QFileInfo(hand).fileName(), AutoBackup::CopyName(day),
                                  AutoBackup::CopyName(day.addDays(-1))}));
    // A gift count of -1 marks a file that is not read as a book.
    EXPECT_EQ(list[0].gifts, -1);
    EXPECT_FALSE(list[1].automatic);
    EXPECT_EQ(list[1].date, QDateTime(day.addDays(1), QTime(9, 0)));
    EXPECT_EQ(list[1].gifts, 1);
    EXPECT_EQ(list[1].records, 1);
    EXPECT_TRUE(list[2].automatic);
    // An automatic copy's date is midnight of the day in its name.
    EXPECT_EQ(list[2].date, QDateTime(day, QTime(0, 0)));
    EXPECT_EQ(list[2].gifts, 1);
    // Zero because the day's copy was written before the InMoneyAccount row was inserted.
    EXPECT_EQ(list[2].records, 0);
    EXPECT_EQ(list[3].records, 1);
    EXPECT_GT(list[2].size, 0);
}

TEST_F(AutoBackupTest, AFailedCopyLeavesNoFileAndSaysWhy)
{
    // The folder is a file: nothing can be written into it.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AutoBackup::Outcome out = AutoBackup::Run(db(), module->FileLock, folder(), QDate(2026, 3, 2), {}, false);
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_FALSE(out.wrote);
}

TEST_F(AutoBackupTest, TheSettingsGiveTheSwitchAndTheNumbers)
{
    // A fresh ini with no keys, so the first checks read the defaults 7/4/12.
    Settings s(dataPath(QStringLiteral("q.ini")));
    EXPECT_TRUE(AutoBackup::Enabled(s));
    EXPECT_EQ(AutoBackup::Rule(s).daily, 7);
    EXPECT_EQ(AutoBackup::Rule(s).weekly, 4);
    EXPECT_EQ(AutoBackup::Rule(s).monthly, 12);
    s.setOn(Settings::AutoBackupOn, false);
    s.setText(Settings::AutoBackupDaily, QStringLiteral("3"));
    s.setText(Settings::AutoBackupWeekly, QStringLiteral("many"));
    EXPECT_FALSE(AutoBackup::Enabled(s));
    EXPECT_EQ(AutoBackup::Rule(s).daily, 3);
    // The non-numeric weekly value falls back to the default 4, while the valid daily value 3 is
    // taken.
    EXPECT_EQ(AutoBackup::Rule(s).weekly, 4);
}

} // namespace
