/*
 * Tests BackupService end to end against the real encrypted book: the names of offered backups and
 * safety copies, the reminder at exit, backup, restore, initialisation of chosen tables, and the
 * hbtool command-line program. The BackupTest fixture sets the app clock to the fixed time Now, so
 * every timestamped name and stored time can be predicted, and gives each test a fresh output
 * folder. Each refusal case checks the same things: a message prefix, a non-empty reason,
 * unchanged hashes of the live file and its log, and no files in the data folder beyond the
 * expected safety copies. Restore and initialise are also checked against the DatabaseLock held by
 * another running copy.
 */
#include "TestSupport.h"

#include "core/settings/AppPaths.h"
#include "core/db/BackupService.h"
#include "core/db/DatabaseLock.h"
#include "core/settings/Settings.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "core/platform/base/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Every field is nonzero, so each one shows in a name: 2024-05-01 14:03:59 becomes
// "sysdb2024-05-01@14-03-59.Dat".
const QDateTime Now(QDate(2024, 5, 1), QTime(14, 3, 59));

class BackupTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Set after DbTest::SetUp, so every service call in the test sees the fixed time.
        SetAppClock(&clock);
        out = std::make_unique<QTemporaryDir>();
    }
    void TearDown() override
    {
        // The rename hook and the clock are reset before the base teardown so neither carries into
        // later tests.
        BackupService::SetRenameForTest({});
        SetAppClock(nullptr);
        DbTest::TearDown();
    }
    // Built fresh on each call, over the fixture's live connection and its file lock.
    BackupService service() { return BackupService(db(), module->FileLock); }
    QString outPath(const QString &name) const { return QDir(out->path()).filePath(name); }
    // Returns the new row id, which the initialisation tests use to check that numbering restarts
    // at 1.
    qint64 addGift(Database &on, const QString &name)
    {
        on.exec(QStringLiteral("INSERT INTO InMoney (InClientName, InDate, InMoney) VALUES (?, ?, ?)"),
                {name, QDate(2024, 4, 1), 200});
        return on.lastInsertId();
    }
    static int count(Database &on, const QString &sql) { return on.scalar(sql).toInt(); }
    // A good backup of the live book, for the restore cases to start from.
    QString goodBackup()
    {
        const QString path = outPath(QStringLiteral("good.dat"));
        EXPECT_TRUE(service().backup(path).ok);
        return path;
    }
    // Files in the data folder other than the live ones: safety copies, leftovers.
    QStringList strayFiles() const
    {
        // Hidden files are included so that leftover temporary or journal files are caught; the
        // live book, its WAL and SHM, its lock file and the ini are removed from the list.
        QStringList names = QDir(dir->path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &live : {QStringLiteral("sysdb.dll"), QStringLiteral("sysdb.dll-wal"),
                                    QStringLiteral("sysdb.dll-shm"), QStringLiteral("sysdb.dll.lock"),
                                    QStringLiteral("qorn.ini")})
            names.removeAll(live);
        return names;
    }

    FixedClock clock{Now};
    std::unique_ptr<QTemporaryDir> out;
};

TEST(BackupNames, OfferedNameAndSafetyCopyNameFollowTheClock)
{
    EXPECT_EQ(BackupService::OfferedBackupName(Now), QStringLiteral("sysdb2024-05-01@14-03-59.Dat"));
    EXPECT_EQ(BackupService::SafetyCopyName(Now), QStringLiteral("AutoBackUpsysdb2024-05-01@14-03-59.dat"));
    EXPECT_EQ(BackupService::BackupFolderOr(QStringLiteral("  /srv/b ")), QStringLiteral("/srv/b"));
    // A blank or whitespace-only setting falls back to a default folder ending in that name; a set
    // one is trimmed.
    EXPECT_TRUE(BackupService::BackupFolderOr(QStringLiteral("  ")).endsWith(QStringLiteral("/Hearthbook备份")));
}

TEST_F(BackupTest, ReminderAtExitByTheDateOfTheLastBackup)
{
    struct Case
    {
        const char *name;
        QVariant last;
        BackupReminder expected;
    };
    // With today 2024-05-08, a backup on 2024-05-01 even at 23:59:59 counts as overdue while
    // 2024-05-02 00:00 does not, so the cut goes by calendar day.
    const QDate today(2024, 5, 8);
    const QList<Case> cases = {
        {"never backed up", QVariant(), BackupReminder::Never},
        {"exactly seven days ago, late in the day", QStringLiteral("2024-05-01 23:59:59"), BackupReminder::Overdue},
        {"eight days ago", QStringLiteral("2024-04-30 08:00:00"), BackupReminder::Overdue},
        {"six days ago", QStringLiteral("2024-05-02 00:00:00"), BackupReminder::None},
        {"today", QStringLiteral("2024-05-08 09:00:00"), BackupReminder::None},
    };
    for (const Case &c : cases) {
        db().exec(QStringLiteral("UPDATE sysinfo SET LastBackTime = ?"), {c.last});
        EXPECT_EQ(BackupService::ReminderAt(db(), today), c.expected) << c.name;
    }
    // An empty sysinfo means nothing was recorded, read as Never.
    db().exec(QStringLiteral("DELETE FROM sysinfo"));
    EXPECT_EQ(BackupService::ReminderAt(db(), today), BackupReminder::Never) << "no row";
    // A book from before the column: no backup was ever recorded in it.
    db().exec(QStringLiteral("ALTER TABLE sysinfo RENAME TO sysinfo_new"));
    db().exec(QStringLiteral("CREATE TABLE sysinfo (id INTEGER, Ver TEXT)"));
    EXPECT_EQ(BackupService::ReminderAt(db(), today), BackupReminder::Never) << "no column";
}

TEST_F(BackupTest, BackupHoldsWhatAnotherConnectionJustCommitted)
{
    // A second connection commits a gift; with it still open the commit sits in the WAL, and the
    // backup must still hold it.
    Database other;
    other.open(DatabasePath(), DatabaseKey());
    addGift(other, QStringLiteral("张三"));
    // The second connection stays open with its commit still in the log.
    ASSERT_TRUE(QFileInfo::exists(DatabasePath() + QStringLiteral("-wal")));

    Settings settings(dataPath(QStringLiteral("qorn.ini")));
    const QString target = outPath(QStringLiteral("sysdb2024-05-01@14-03-59.Dat"));
    const BackupOutcome result = service().backup(target, &settings);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, QStringLiteral("数据已经成功备份！"));

    Database copy;
    // AsFound opens the copy without changing its journal mode, so opening it cannot alter what
    // was written.
    copy.open(target, DatabaseKey(), Database::Journal::AsFound);
    EXPECT_EQ(copy.integrityCheck(), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT InClientName FROM InMoney")).toString(), QStringLiteral("张三"));
    EXPECT_TRUE(MissingSchemaItems(copy).isEmpty());
    copy.close();

    // The copy must not be readable by group or others.
    EXPECT_EQ(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // After a good backup the live book records the clock's time, formatted to the second.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT LastBackTime FROM sysinfo")).toString(),
              QStringLiteral("2024-05-01 14:03:59"));
    // The target's folder is remembered in the settings passed in.
    EXPECT_EQ(settings.text(Settings::BackupFolder), out->path());
    // Only the target is left in the output folder: no temporary file or journal beside it.
    EXPECT_EQ(QDir(out->path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(target).fileName()}) << "no temporary or journal left";
}

TEST_F(BackupTest, BackupReplacesAnOlderFileOfTheSameName)
{
    const QString target = outPath(QStringLiteral("same.dat"));
    // A non-book file already sits at the target; the backup must replace it with a book that
    // passes CandidateProblem.
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old contents");
    f.close();
    ASSERT_TRUE(service().backup(target).ok);
    EXPECT_TRUE(BackupService::CandidateProblem(target, DatabaseKey()).isEmpty());
}

TEST_F(BackupTest, RefusedBackupLeavesNoFileAndNoTime)
{
    Settings settings(dataPath(QStringLiteral("qorn.ini")));
    QDir(out->path()).mkdir(QStringLiteral("folder"));
    struct Case
    {
        const char *name;
        QString target;
    };
    QList<Case> cases = {
        {"the live file", DatabasePath()},
        {"the live file through another spelling", dir->path() + QStringLiteral("/./sysdb.dll")},
        {"the live log", DatabasePath() + QStringLiteral("-wal")},
        {"a folder", outPath(QStringLiteral("folder"))},
        {"a folder that vanished", outPath(QStringLiteral("gone/sysdb.Dat"))},
        {"no name", QString()},
    };
    QDir(out->path()).mkdir(QStringLiteral("readonly"));
    QFile::setPermissions(outPath(QStringLiteral("readonly")), QFile::ReadOwner | QFile::ExeOwner);
    // Root writes into any folder, so the read-only case is added only when not running as root.
    if (geteuid() != 0) // the owner of every folder writes into it regardless of its rights
        cases << Case{"a read-only folder", outPath(QStringLiteral("readonly/sysdb.Dat"))};
    // The live file's hash is taken first, so any write to it during the refusals shows up.
    const QByteArray liveBefore = FileHash(DatabasePath());
    for (const Case &c : cases) {
        const BackupOutcome r = service().backup(c.target, &settings);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("数据备份失败！\n"))) << c.name;
        EXPECT_FALSE(r.reason.isEmpty()) << c.name;
    }
    EXPECT_EQ(FileHash(DatabasePath()), liveBefore);
    // No refused case may record a backup time or a folder.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT LastBackTime FROM sysinfo")).isNull());
    EXPECT_FALSE(settings.contains(Settings::BackupFolder));
    EXPECT_EQ(QDir(out->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(QDir(outPath(QStringLiteral("readonly"))).isEmpty());
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
}

TEST_F(BackupTest, BackupOntoAFullDiskLeavesNoPartialFile)
{
    // A book larger than the file-size limit set below: the copy's writes fail
    // as they do on a full disk.
    for (int i = 0; i < 40; ++i)
        db().exec(QStringLiteral("INSERT INTO Notepad (NoteMemo) VALUES (?)"), {QString(4000, QChar(u'记'))});
    // Exceeding the file-size limit raises SIGXFSZ, which would kill the process; ignoring it
    // turns the excess into a failed write.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 40 notes of 4000 characters each make the book far larger than this 64 KiB limit.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BackupOutcome r = service().backup(outPath(QStringLiteral("full.dat")));
    // The limit and the handler are restored before any check, so a failed check cannot leave them
    // in place.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("数据备份失败！"))) << r.message.toStdString();
    EXPECT_EQ(QDir(out->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT LastBackTime FROM sysinfo")).isNull());
}

TEST_F(BackupTest, BadRestoreSourcesAreRefusedAndLeaveTheLiveFileAlone)
{
    addGift(db(), QStringLiteral("留下"));
    const QString good = goodBackup();
    const QByteArray goodBytes = [&] {
        QFile f(good);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString path = outPath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    QByteArray flipped = goodBytes;
    // Flips one bit in the middle byte of an otherwise good copy.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    const QString otherKey = outPath(QStringLiteral("otherkey.dat"));
    {
        Database d;
        // A valid book with full schema, but under another key.
        d.create(otherKey, QStringLiteral("another key"));
        CreateSchema(d, ProgramVersion);
    }
    const QString plain = outPath(QStringLiteral("plain.dat"));
    {
        Database d;
        // A full schema with no key at all.
        d.create(plain, QString()); // no key: an ordinary SQLite file
        CreateSchema(d, ProgramVersion);
    }
    const QString noTables = outPath(QStringLiteral("empty-book.dat"));
    {
        Database d;
        d.create(noTables, DatabaseKey());
        // The right key, but only a table unrelated to the book.
        d.exec(QStringLiteral("CREATE TABLE t (x)"));
    }
    QDir(out->path()).mkdir(QStringLiteral("a folder.dat"));
    const QString unreadable = write(QStringLiteral("unreadable.dat"), goodBytes);
    // No permissions at all; only a non-root user is kept out by this.
    QFile::setPermissions(unreadable, QFile::Permissions());

    struct Case
    {
        const char *name;
        QString source;
    };
    QList<Case> cases = {
        {"a text file", write(QStringLiteral("notes.dat"), "这不是数据库\n")},
        {"a zero-byte file", write(QStringLiteral("zero.dat"), QByteArray())},
        {"a truncated copy", write(QStringLiteral("truncated.dat"), goodBytes.left(goodBytes.size() / 2))},
        {"a copy with one flipped byte", write(QStringLiteral("flipped.dat"), flipped)},
        {"a book with another key", otherKey},
        {"an unencrypted SQLite file", plain},
        {"a book without the tables", noTables},
        {"the live sysdb.dll itself", DatabasePath()},
        {"a directory", outPath(QStringLiteral("a folder.dat"))},
        {"a missing file", outPath(QStringLiteral("missing.dat"))},
    };
    if (geteuid() != 0) // the owner of every file reads it regardless of its rights
        cases << Case{"an unreadable file", unreadable};

    // An earlier safety copy must come through untouched.
    const QString earlier = dataPath(QStringLiteral("AutoBackUpsysdb2024-04-01@08-00-00.dat"));
    ASSERT_TRUE(QFile::copy(good, earlier));
    const QByteArray earlierHash = FileHash(earlier);
    const QByteArray liveBefore = FileHash(DatabasePath());
    // The log is hashed too, since restore must leave uncheckpointed data alone.
    const QByteArray logBefore = FileHash(DatabasePath() + QStringLiteral("-wal"));

    for (const Case &c : cases) {
        const BackupOutcome r = service().restore(c.source);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("数据恢复失败！\n"))) << c.name;
        EXPECT_FALSE(r.reason.isEmpty()) << c.name;
        EXPECT_EQ(FileHash(DatabasePath()), liveBefore) << c.name;
        EXPECT_EQ(FileHash(DatabasePath() + QStringLiteral("-wal")), logBefore) << c.name;
        EXPECT_EQ(strayFiles(), QStringList{QFileInfo(earlier).fileName()}) << c.name;
    }
    EXPECT_EQ(FileHash(earlier), earlierHash);
    // The live connection still sees the gift added before the refusals.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT InClientName FROM InMoney")).toString(), QStringLiteral("留下"));
}

TEST_F(BackupTest, RestorePutsTheBackupInPlaceAfterASafetyCopy)
{
    addGift(db(), QStringLiteral("备份前"));
    const QString good = goodBackup();
    // One gift before the backup and one after it: the restored book holds 1 gift, the safety copy
    // 2.
    addGift(db(), QStringLiteral("备份后"));

    const BackupOutcome r = service().restore(good);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("数据已经成功恢复！"));
    // The connection was reopened on the restored file.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM InMoney")), 1);
    // Writing after the restore shows the reopened connection works.
    addGift(db(), QStringLiteral("恢复后"));
    EXPECT_EQ(db().journalMode(), QStringLiteral("wal"));

    // The safety copy is named from the fixed clock and sits in the data folder.
    EXPECT_EQ(r.safetyCopy, dataPath(QStringLiteral("AutoBackUpsysdb2024-05-01@14-03-59.dat")));
    Database safety;
    safety.open(r.safetyCopy, DatabaseKey(), Database::Journal::AsFound);
    EXPECT_EQ(count(safety, QStringLiteral("SELECT count(*) FROM InMoney")), 2);
    safety.close();
    for (const QString &f : {DatabasePath(), r.safetyCopy})
        EXPECT_EQ(QFileInfo(f).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_EQ(strayFiles(), QStringList{QFileInfo(r.safetyCopy).fileName()});
    // No rollback journal may be left beside the restored file.
    EXPECT_FALSE(QFileInfo::exists(DatabasePath() + QStringLiteral("-journal")));
}

// A backup records its time in the live book after the copy is written, so a
// restored copy knows only earlier backups; the later of the two times stays.
TEST_F(BackupTest, RestoreKeepsTheLaterBackupTime)
{
    const struct
    {
        const char *copy; // the time the restored copy records
        const char *live; // the time the replaced book records
        const char *kept;
    } cases[] = {
        {nullptr, "2024-05-01 14:03:59", "2024-05-01 14:03:59"},
        {"2024-04-20 09:00:00", "2024-05-01 14:03:59", "2024-05-01 14:03:59"},
        {"2024-04-30 08:00:00", "2024-03-01 10:00:00", "2024-04-30 08:00:00"},
        {"2024-04-30 08:00:00", nullptr, "2024-04-30 08:00:00"},
        {nullptr, nullptr, nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        auto timeOrNull = [](const char *t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
        // The copy's time is set in the live book before the backup; the backup then records Now
        // in the live book.
        db().exec(QStringLiteral("UPDATE sysinfo SET LastBackTime = ?"), {timeOrNull(c.copy)});
        const QString copy = outPath(QStringLiteral("copy%1.dat").arg(++n));
        ASSERT_TRUE(service().backup(copy).ok);
        // Overwrites the live book's time so each case starts from the value in its row.
        db().exec(QStringLiteral("UPDATE sysinfo SET LastBackTime = ?"), {timeOrNull(c.live)});
        // Moves the fixed clock on, so the restores in this loop do not share one clock time.
        clock.advance(1);
        const BackupOutcome r = service().restore(copy);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const QVariant kept = db().scalar(QStringLiteral("SELECT LastBackTime FROM sysinfo"));
        // For example, copy 2024-04-20 against live 2024-05-01 keeps 2024-05-01; both NULL stay
        // NULL.
        if (c.kept)
            EXPECT_EQ(kept.toString(), QString::fromLatin1(c.kept)) << n;
        else
            EXPECT_TRUE(kept.isNull()) << n;
    }
    // The book as the user meets it: its first backup, restored at once, still
    // counts as a backup at exit.
    db().exec(QStringLiteral("UPDATE sysinfo SET LastBackTime = NULL"));
    const QString first = outPath(QStringLiteral("first.dat"));
    // The copy holds NULL, and the live book records Now after writing it, so Now is the later
    // time that stays.
    ASSERT_TRUE(service().backup(first).ok);
    ASSERT_TRUE(service().restore(first).ok);
    EXPECT_EQ(BackupService::ReminderAt(db(), Now.date()), BackupReminder::None);
}

TEST_F(BackupTest, FailedSwapKeepsTheLiveFile)
{
    addGift(db(), QStringLiteral("原来的"));
    const QString good = goodBackup();
    addGift(db(), QStringLiteral("之后的"));
    // Checkpointing moves every commit into the main file, so its hash covers all data and must
    // not change.
    db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QByteArray liveBefore = FileHash(DatabasePath());

    // Every rename fails with EXDEV, the error for a move across devices.
    BackupService::SetRenameForTest([](const QString &, const QString &) {
        errno = EXDEV;
        return false;
    });
    const BackupOutcome r = service().restore(good);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("数据恢复失败！\n"))) << r.message.toStdString();
    // The failure message tells the user the original book was not changed.
    EXPECT_TRUE(r.message.contains(QStringLiteral("原数据库未改动"))) << r.message.toStdString();
    EXPECT_EQ(FileHash(DatabasePath()), liveBefore);
    // Still connected to the live book, which still holds both gifts.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM InMoney")), 2);
    // The safety copy is made before the failed swap and remains; no half-swapped file is left.
    EXPECT_EQ(strayFiles(), QStringList{QFileInfo(r.safetyCopy).fileName()}) << "no half-swapped file";
}

TEST_F(BackupTest, RestoreAndInitialisationWaitForAnotherRunningCopy)
{
    const QString good = goodBackup();
    addGift(db(), QStringLiteral("另一个程序"));
    DatabaseLock otherCopy;
    // A shared hold on the live file, as another running copy of the program would have.
    ASSERT_TRUE(otherCopy.holdShared(DatabasePath()));
    const QByteArray liveBefore = FileHash(DatabasePath());

    const BackupOutcome restored = service().restore(good);
    EXPECT_FALSE(restored.ok);
    EXPECT_TRUE(restored.reason.contains(QStringLiteral("另一个正在运行的本程序"))) << restored.message.toStdString();
    // Initialisation is refused under the same lock.
    const BackupOutcome emptied = service().initialise({QStringLiteral("清收礼数据")});
    EXPECT_FALSE(emptied.ok);
    EXPECT_TRUE(emptied.message.startsWith(QStringLiteral("初始化失败！\n")));
    EXPECT_EQ(FileHash(DatabasePath()), liveBefore);
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM InMoney")), 1);
    // No safety copy is left by either refusal.
    EXPECT_TRUE(strayFiles().isEmpty());

    // This copy still holds its own lock after the refusals: a third sees it.
    otherCopy.release();
    DatabaseLock third;
    // The fixture's own lock is still held after both refusals, so an exclusive lock cannot be
    // taken.
    EXPECT_FALSE(third.takeExclusive(DatabasePath()));
    // Once the other copy is gone the restore goes ahead.
    EXPECT_TRUE(service().restore(good).ok);
}

TEST_F(BackupTest, InitialisationEmptiesOnlyTheTickedTablesAndRestartsTheirCounters)
{
    // Three gifts; the second generated an income that points back at it.
    for (const char *name : {"甲", "乙", "丙"})
        addGift(db(), QString::fromUtf8(name));
    // The income points back at gift 2 through LSInID, and gift 2 points at it through SZInID.
    db().exec(QStringLiteral("INSERT INTO InMoneyAccount (InType, InMoney, LSInID) VALUES ('礼金', 200, 2)"));
    db().exec(QStringLiteral("UPDATE InMoney SET SZInID = ? WHERE InID = 2"), {db().lastInsertId()});
    db().exec(QStringLiteral("INSERT INTO OutMoney (OutClientName, OutMoney) VALUES ('丁', 100)"));
    db().exec(QStringLiteral("INSERT INTO Notes (Title) VALUES ('便签')"));
    db().exec(QStringLiteral("INSERT INTO Notepad (NoteMemo) VALUES ('日记')"));
    const int enumsBefore = count(db(), QStringLiteral("SELECT count(*) FROM EnumValues"));

    // Two boxes are ticked; the counts below show which tables each box empties and which it
    // leaves.
    const BackupOutcome r = service().initialise({QStringLiteral("清收礼数据"), QStringLiteral("清便签记事")});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("初始化成功！"));

    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM InMoney")), 0);
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM Notes")), 0);
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM Notepad")), 1);
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM OutMoney")), 1);
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM InMoneyAccount")), 1);
    // The enum values, which no box clears, keep their count.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EnumValues")), enumsBefore);

    // The numbering starts again at 1, and gift 2 of the new book finds no
    // income generated from the old gift 2.
    EXPECT_EQ(addGift(db(), QStringLiteral("新一")), 1);
    EXPECT_EQ(addGift(db(), QStringLiteral("新二")), 2);
    // The remaining income no longer points at gift 2, so the new gift 2 does not inherit it.
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT 1 FROM InMoneyAccount WHERE LSInID = 2")).isValid());
    db().exec(QStringLiteral("INSERT INTO Notes (Title) VALUES ('新')"));
    EXPECT_EQ(db().lastInsertId(), 1);

    // The safety copy holds the book as it was.
    Database safety;
    safety.open(r.safetyCopy, DatabaseKey(), Database::Journal::AsFound);
    // The safety copy made before emptying still holds all three gifts.
    EXPECT_EQ(count(safety, QStringLiteral("SELECT count(*) FROM InMoney")), 3);
}

TEST_F(BackupTest, EmptiedIncomesReleaseTheGiftsThatPointedAtThem)
{
    addGift(db(), QStringLiteral("甲"));
    db().exec(QStringLiteral("INSERT INTO InMoneyAccount (InType, InMoney, LSInID) VALUES ('礼金', 200, 1)"));
    // The gift points at the income that this box empties.
    db().exec(QStringLiteral("UPDATE InMoney SET SZInID = 1"));
    ASSERT_TRUE(service().initialise({QStringLiteral("清收入数据")}).ok);
    // The gift's link to the emptied income is cleared to NULL.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SZInID FROM InMoney")).isNull());
}

TEST_F(BackupTest, InitialisationListsTheBoxesThatFailed)
{
    db().exec(QStringLiteral("INSERT INTO OutMoney (OutClientName, OutMoney) VALUES ('丁', 100)"));
    db().exec(QStringLiteral("DROP TABLE ToDoList"));
    // No boxes ticked is still a success.
    const BackupOutcome none = service().initialise({});
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.message, QStringLiteral("初始化成功！"));

    // Moves the clock on, so this run's safety copy gets a new time.
    clock.advance(1);
    const BackupOutcome r = service().initialise({QStringLiteral("清送礼数据"), QStringLiteral("清待办事项")});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("初始化待办事项失败！"))) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains(QStringLiteral("初始化成功！")));
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM OutMoney")), 0) << "the other box still ran";
}

} // namespace

namespace {

struct ToolRun
{
    // Stays -1 when the process does not finish within the timeout.
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun RunHbtool(const QStringList &args)
{
    QProcess p;
    // hbtool is looked up in the program folder; the 60-second wait bounds a hung tool.
    p.start(QDir(ProgramFolder()).filePath(QStringLiteral("hbtool")), args);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST_F(BackupTest, HbtoolBacksUpAndRestoresWithTheSameChecksAndTheSameLock)
{
    addGift(db(), QStringLiteral("命令行"));
    const QString target = outPath(QStringLiteral("tool.dat"));
    ToolRun r = RunHbtool({QStringLiteral("backup"), DatabasePath(), target});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(BackupService::CandidateProblem(target, DatabaseKey()).isEmpty());
    // A backup onto the live file itself is refused with exit code 1.
    r = RunHbtool({QStringLiteral("backup"), DatabasePath(), DatabasePath()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("数据备份失败！"))) << r.err.toStdString();

    addGift(db(), QStringLiteral("之后"));
    // This test is the running program: its lock keeps hbtool from the file.
    const QByteArray liveBefore = FileHash(DatabasePath());
    r = RunHbtool({QStringLiteral("restore"), target, DatabasePath()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("另一个正在运行的本程序"))) << r.err.toStdString();
    EXPECT_EQ(FileHash(DatabasePath()), liveBefore);

    db().close();
    // Closing the connection and releasing the lock leaves hbtool free to take the file.
    module->FileLock.release();
    const QString text = outPath(QStringLiteral("text.dat"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a book");
    f.close();
    r = RunHbtool({QStringLiteral("restore"), text, DatabasePath()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("数据恢复失败！"))) << r.err.toStdString();

    r = RunHbtool({QStringLiteral("restore"), target, DatabasePath()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The connection is reopened on the restored file, which holds only the first gift.
    db().open(DatabasePath(), DatabaseKey());
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM InMoney")), 1);
}

} // namespace
