// Files from elsewhere and bad luck around the book: crafted books and
// backups, links beside the book, full disks, pipes and endless ranges. Every
// refusal leaves the book byte for byte as it was.
#include "OldDatabase.h"
#include "TestSupport.h"

#include "core/settings/AppPaths.h"
#include "core/db/BackupService.h"
#include "core/settings/PrivateFiles.h"
#include "core/db/SchemaUpgrader.h"
#include "core/settings/Settings.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "core/search/base/SearchQuery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ToolRun
{
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// Runs hbtool; fileSizeLimit > 0 runs it under that limit on file sizes, with
// the default (fatal) reaction to passing it, as a quota does.
ToolRun Hbtool(const QStringList &args, rlim_t fileSizeLimit = 0)
{
    QProcess p;
    if (fileSizeLimit > 0) {
        p.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    p.start(QDir(ProgramFolder()).filePath(QStringLiteral("hbtool")), args);
    ToolRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QStringList PartFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden | QDir::System);
}

qint64 Count(const QString &path, const QString &sql)
{
    Database db;
    db.open(path, DatabaseKey(), Database::Journal::AsFound);
    return db.scalar(sql).toLongLong();
}

void AddGifts(const QString &path, int n)
{
    Database db;
    db.open(path, DatabaseKey());
    Transaction t(db);
    for (int i = 0; i < n; ++i)
        db.exec(QStringLiteral("INSERT INTO InMoney (EnterName, InDate, InMoney, InNote) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("客人%1").arg(i), QDate(2024, 1, 1), 100 + i, QString(200, QChar(u'礼'))});
    t.commit();
}

// A book changed by statements of someone else's after it was written.
void Craft(const QString &path, const QStringList &statements, bool old = false)
{
    if (old)
        MakeOldDatabase(path);
    else
        MakeDatabase(path);
    Database db;
    db.open(path, DatabaseKey());
    for (const QString &sql : statements)
        db.exec(sql);
}

class HostileFilesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(other.isValid());
    }
    QString otherPath(const QString &name) const { return QDir(other.path()).filePath(name); }
    BackupService service() { return BackupService(db(), module->FileLock); }
    // The live book closed and its lock given back, as when no program runs.
    void leaveLiveBook()
    {
        db().close();
        module->FileLock.release();
    }

    QTemporaryDir other;
};

struct CraftedCase
{
    const char *what;
    QStringList statements;
    bool old;
    const char *named; // the object the refusal names
};

const QList<CraftedCase> &CraftedCases()
{
    static const QList<CraftedCase> cases = {
        {"trigger on sysinfo",
         {"CREATE TRIGGER wipe_gifts AFTER UPDATE ON sysinfo BEGIN DELETE FROM InMoney; DELETE FROM OutMoney; END"},
         false, "wipe_gifts"},
        {"trigger on TelNote",
         {"CREATE TRIGGER on_import AFTER INSERT ON TelNote BEGIN DELETE FROM InMoney; END"}, false, "on_import"},
        {"TelNote as a view with an INSTEAD OF trigger",
         {"DROP TABLE TelNote", "CREATE VIEW TelNote AS SELECT InID AS ID, EnterName AS UName FROM InMoney",
          "CREATE TRIGGER instead INSTEAD OF INSERT ON TelNote BEGIN DELETE FROM InMoney; END"},
         false, "TelNote"},
        {"a view of its own", {"CREATE VIEW everything AS SELECT * FROM InMoney"}, false, "everything"},
        {"a table of its own", {"CREATE TABLE Stash (x)"}, false, "Stash"},
        {"a column of its own", {"ALTER TABLE InMoney ADD COLUMN Secret TEXT"}, false, "InMoney.Secret"},
        {"an index of its own", {"CREATE INDEX by_name ON InMoney (EnterName)"}, false, "by_name"},
        {"an older book with a trigger",
         {"CREATE TRIGGER old_wipe AFTER INSERT ON EnumItem BEGIN DELETE FROM InMoney; END"}, true, "old_wipe"},
        {"a newer book", {"UPDATE sysinfo SET Ver = 'V9.0'", "ALTER TABLE InMoney ADD COLUMN Later TEXT"}, false,
         "数据库版本比程序新，请升级程序"},
        {"a newer book of an older look", {"ALTER TABLE sysinfo ADD COLUMN Ver VARCHAR(50)", "UPDATE sysinfo SET Ver = 'V10'"},
         true, "数据库版本比程序新，请升级程序"},
    };
    return cases;
}

TEST_F(HostileFilesTest, TheStartCheckKnowsEveryObjectOfTheProgramOldOrNew)
{
    // Books the program writes itself pass: new, old, and with the debt index.
    const QString fresh = otherPath("fresh.dll");
    MakeDatabase(fresh);
    const QString old = otherPath("old.dll");
    MakeOldDatabase(old);
    for (const QString &path : {fresh, old}) {
        Database d;
        d.open(path, DatabaseKey(), Database::Journal::AsFound);
        EXPECT_EQ(StartCheckProblems(d), QStringList()) << path.toStdString();
    }
    // The index the debt register keeps.
    db().exec(QStringLiteral("CREATE INDEX DebtRecord_Detail_DRID_JYType "
                             "ON DebtRecord_Detail (DRID, JYType, DMoneys, HKBJMoneys)"));
    EXPECT_EQ(StartCheckProblems(db()), QStringList());

    EXPECT_TRUE(IsNewerVersion(QStringLiteral("V9.0"), QStringLiteral("V7.1")));
    EXPECT_TRUE(IsNewerVersion(QStringLiteral("V7.10"), QStringLiteral("V7.1")));
    EXPECT_TRUE(IsNewerVersion(QStringLiteral("V7.1.1"), QStringLiteral("V7.1")));
    EXPECT_FALSE(IsNewerVersion(QStringLiteral("V7.1"), QStringLiteral("V7.1")));
    EXPECT_FALSE(IsNewerVersion(QStringLiteral("V2.11"), QStringLiteral("V7.1")));
    EXPECT_FALSE(IsNewerVersion(QString(), QStringLiteral("V7.1")));
    EXPECT_FALSE(IsNewerVersion(QStringLiteral("beta"), QStringLiteral("V7.1")));
}

TEST_F(HostileFilesTest, CraftedBooksAreRefusedAtStartRestoreAndUpgradeAndLeftUntouched)
{
    for (const CraftedCase &c : CraftedCases()) {
        SCOPED_TRACE(c.what);
        const QString crafted = otherPath(QStringLiteral("crafted-%1.dll").arg(&c - &CraftedCases()[0]));
        Craft(crafted, c.statements, c.old);
        const QByteArray craftedBefore = FileHash(crafted);
        const qint64 gifts = Count(crafted, QStringLiteral("SELECT count(*) FROM InMoney"));
        const QString named = QString::fromUtf8(c.named);

        // Start (and tallyhouse --check): the data module refuses to connect.
        DataModule start;
        try {
            start.Connect(crafted, DatabaseKey());
            ADD_FAILURE() << "connected";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().contains(named)) << e.text().toStdString();
        }
        start.ADOConnectionMain.close();
        start.FileLock.release();
        EXPECT_EQ(FileHash(crafted), craftedBefore);

        // Restore from it: refused, the live book as it was, no safety copy.
        const QByteArray liveBefore = FileHash(DatabasePath());
        const QStringList before = QDir(dir->path()).entryList(QDir::Files | QDir::Hidden);
        const BackupOutcome r = service().restore(crafted);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(named)) << r.message.toStdString();
        EXPECT_EQ(FileHash(DatabasePath()), liveBefore);
        EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_EQ(FileHash(crafted), craftedBefore);

        // Upgrade: refused before its safety copy; nothing written.
        const ToolRun up = Hbtool({QStringLiteral("upgrade"), crafted});
        EXPECT_EQ(up.exitCode, 1) << up.out.toStdString();
        EXPECT_TRUE(up.err.contains(named)) << up.err.toStdString();
        EXPECT_EQ(FileHash(crafted), craftedBefore);
        EXPECT_EQ(QDir(other.path()).entryList({QStringLiteral("*before-upgrade*")}, QDir::Files), QStringList());
        EXPECT_EQ(Count(crafted, QStringLiteral("SELECT count(*) FROM InMoney")), gifts);

        // Backup and import write into the book: both refuse it.
        const ToolRun backup = Hbtool({QStringLiteral("backup"), crafted, otherPath("copy.dat")});
        EXPECT_EQ(backup.exitCode, 1);
        EXPECT_TRUE(backup.err.contains(named)) << backup.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(otherPath("copy.dat")));
        EXPECT_EQ(FileHash(crafted), craftedBefore);
    }
}

TEST_F(HostileFilesTest, ARestoreSourcePassesTheStartCheckAndAnOlderOneIsTakenForTheUpgrade)
{
    const QByteArray liveBefore = FileHash(DatabasePath());
    const QString noOperator = otherPath("no-operator.dll");
    Craft(noOperator, {"DROP TABLE Operator"});
    BackupOutcome r = service().restore(noOperator);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("Operator"))) << r.message.toStdString();
    EXPECT_EQ(FileHash(DatabasePath()), liveBefore);

    // What the restore takes, the next start takes too.
    const QString old = otherPath("old.dll");
    MakeOldDatabase(old);
    r = service().restore(old);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    leaveLiveBook();
    DataModule next;
    EXPECT_NO_THROW(next.Connect(DatabasePath(), DatabaseKey()));
    EXPECT_TRUE(SchemaUpgrader(next.ADOConnectionMain, ProgramVersion).needed());
}

TEST_F(HostileFilesTest, UpgradeLeavesACurrentBookUnwrittenInItsJournalMode)
{
    const QString book = otherPath("current.dll");
    MakeDatabase(book);
    {
        Database d;
        d.open(book, DatabaseKey(), Database::Journal::AsFound);
        d.scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    const QByteArray before = FileHash(book);
    const ToolRun r = Hbtool({QStringLiteral("upgrade"), book});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("up to date"))) << r.out.toStdString();
    EXPECT_EQ(FileHash(book), before);
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"current.dll"});
}

TEST_F(HostileFilesTest, ALinkBesideTheBookRefusesItAndNothingIsWrittenThroughIt)
{
    const QString victim = otherPath("victim.txt");
    const QByteArray victimBytes = "the family's other file\n";
    const QString source = otherPath("source.dat");
    ASSERT_TRUE(service().backup(source).ok);
    leaveLiveBook();
    const QByteArray liveBefore = FileHash(DatabasePath());
    const QString csv = otherPath("phones.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("name,mobile\n张三,13912345678\n");
    }

    for (const char *suffix : {"-wal", "-shm", "-journal", ".lock"}) {
        SCOPED_TRACE(suffix);
        QFile::remove(victim);
        {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(victimBytes);
        }
        const QString link = DatabasePath() + QString::fromLatin1(suffix);
        QFile::remove(link);
        ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()), 0);

        DataModule start;
        EXPECT_THROW(start.Connect(DatabasePath(), DatabaseKey()), DbError);
        start.ADOConnectionMain.close();
        start.FileLock.release();

        const QList<QStringList> commands = {
            {"backup", DatabasePath(), otherPath("b.dat")},
            {"restore", source, DatabasePath()},
            {"import-phonebook", DatabasePath(), csv, "phones", "2", "2", QString::fromUtf8("朋友"), "UName=A",
             "MoveTel=B"},
            {"upgrade", DatabasePath()},
        };
        for (const QStringList &args : commands) {
            const ToolRun r = Hbtool(args);
            EXPECT_EQ(r.exitCode, 1) << args.first().toStdString() << ": " << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("符号链接"))) << args.first().toStdString() << ": "
                                                                  << r.err.toStdString();
        }
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), victimBytes);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(FileHash(DatabasePath()), liveBefore);
        QFile::remove(link);
    }
}

TEST_F(HostileFilesTest, PartsOfAKilledRunGoAtTheNextStartOrBackupAndARunningWritersStay)
{
    // A process that has ended: its pid names no writer any more.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 0;
    const qint64 dead = deadPid > 0 ? deadPid : 999999;
    auto plant = [](const QString &folder, const QString &name) {
        QFile f(QDir(folder).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a copy");
    };
    const QString killed = QStringLiteral(".AutoBackUpsysdb2024-05-01@14-03-59.dat.%1-0badc0de.part").arg(dead);
    const QString running = QStringLiteral(".sysdb.dll.%1-0000beef.part").arg(::getppid());
    const QString notOurs = QStringLiteral("notes.part");

    for (const QString &name : {killed, killed + "-journal", running, notOurs})
        plant(dir->path(), name);
    plant(other.path(), QStringLiteral(".target.dat.%1-00c0ffee.part").arg(dead));

    ASSERT_TRUE(service().backup(otherPath("target.dat")).ok);
    EXPECT_EQ(PartFiles(other.path()), QStringList());
    QStringList left = PartFiles(dir->path());
    left.sort();
    EXPECT_EQ(left, (QStringList{running, notOurs}));

    plant(dir->path(), killed);
    leaveLiveBook();
    DataModule next;
    next.Connect(DatabasePath(), DatabaseKey());
    EXPECT_FALSE(QFileInfo::exists(dataPath(killed)));
    EXPECT_TRUE(QFileInfo::exists(dataPath(running)));
}

TEST_F(HostileFilesTest, AFullDiskIsSaidAsSuchAndLeavesNoPartAndTheBookAsItWas)
{
    AddGifts(DatabasePath(), 600);
    const QString source = otherPath("source.dat");
    ASSERT_TRUE(service().backup(source).ok);
    leaveLiveBook();
    const QString old = otherPath("old.dll");
    MakeOldDatabase(old);
    {
        Database d;
        d.open(old, DatabaseKey());
        d.exec(QStringLiteral("INSERT INTO OutMoney (EnterName, OutNote) VALUES ('大', ?)"),
               {QString(200000, QChar(u'礼'))});
    }
    const QString csv = otherPath("phones.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("name,mobile\n");
        for (int i = 0; i < 3000; ++i)
            f.write(QStringLiteral("联系人%1%2,139%3\n").arg(i).arg(QString(40, QChar(u'名'))).arg(i, 8, 10,
                                                                                                  QLatin1Char('0'))
                        .toUtf8());
    }
    const QByteArray liveBefore = FileHash(DatabasePath());
    const QByteArray oldBefore = FileHash(old);
    const qint64 phonesBefore = Count(DatabasePath(), QStringLiteral("SELECT count(*) FROM TelNote"));
    const qint64 limit = QFileInfo(DatabasePath()).size() / 2;
    ASSERT_GT(limit, 64 * 1024);

    struct Case
    {
        QStringList args;
        QString folder; // where no part may stay
    };
    const QList<Case> cases = {
        {{"backup", DatabasePath(), otherPath("full.dat")}, other.path()},
        {{"restore", source, DatabasePath()}, dir->path()},
        {{"upgrade", old}, other.path()},
        {{"import-phonebook", DatabasePath(), csv, "phones", "2", "3001", QString::fromUtf8("朋友"), "UName=A",
          "MoveTel=B"},
         dir->path()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.first().toStdString());
        const ToolRun r = Hbtool(c.args, rlim_t(c.args.first() == "upgrade" ? 64 * 1024 : limit));
        EXPECT_FALSE(r.crashed) << "killed by the file-size limit";
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(DiskFullMessage)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Unknown error"))) << r.err.toStdString();
        EXPECT_EQ(PartFiles(c.folder), QStringList());
        EXPECT_EQ(FileHash(DatabasePath()), liveBefore);
        EXPECT_EQ(FileHash(old), oldBefore);
    }
    EXPECT_FALSE(QFileInfo::exists(otherPath("full.dat")));
    EXPECT_EQ(QDir(dir->path()).entryList({QStringLiteral("AutoBackUp*")}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(other.path()).entryList({QStringLiteral("*before-upgrade*")}, QDir::Files), QStringList());
    EXPECT_EQ(Count(DatabasePath(), QStringLiteral("SELECT count(*) FROM TelNote")), phonesBefore);

    // A new book on a full disk: no empty file is left in the way of a retry.
    const QString fresh = otherPath("fresh.dll");
    ToolRun r = Hbtool({QStringLiteral("init-db"), fresh}, 4096);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(DiskFullMessage)) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fresh));
    r = Hbtool({QStringLiteral("init-db"), fresh});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST_F(HostileFilesTest, ARestoreSourceThatIsNoPlainFileIsRefusedAtOnce)
{
    const QString fifo = otherPath("pipe.dat");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray liveBefore = FileHash(DatabasePath());
    BackupOutcome r = service().restore(fifo);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("不是普通文件"))) << r.message.toStdString();
    r = service().restore(QStringLiteral("/dev/zero"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("不是普通文件"))) << r.message.toStdString();
    EXPECT_EQ(FileHash(DatabasePath()), liveBefore);
    leaveLiveBook();
    const QByteArray closedBefore = FileHash(DatabasePath());
    const ToolRun tool = Hbtool({QStringLiteral("restore"), fifo, DatabasePath()});
    EXPECT_EQ(tool.exitCode, 1) << tool.err.toStdString();
    EXPECT_TRUE(tool.err.contains(QStringLiteral("不是普通文件"))) << tool.err.toStdString();
    EXPECT_EQ(FileHash(DatabasePath()), closedBefore);
    EXPECT_EQ(PartFiles(dir->path()), QStringList());
}

TEST_F(HostileFilesTest, AnAgendaOfTenThousandYearsIsWrittenAsItIsFound)
{
    db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, Title, IsRecurrence, RecurrenceClass) "
                             "VALUES (0, '2000-01-01 08:00:00', '每天', 1, 0)"));
    leaveLiveBook();
    QProcess p;
    p.start(QDir(ProgramFolder()).filePath(QStringLiteral("hbtool")),
            {QStringLiteral("agenda"), DatabasePath(), QStringLiteral("0001-01-01"), QStringLiteral("9999-12-31")});
    ASSERT_TRUE(p.waitForStarted());
    // A daily appointment gives nearly three million lines; the first hundred
    // thousand come while the program still holds little memory.
    qint64 lines = 0;
    QByteArray first;
    QElapsedTimer t;
    t.start();
    while (lines < 100000 && t.elapsed() < 60000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(1000);
        const QByteArray chunk = p.readAllStandardOutput();
        if (first.isEmpty())
            first = chunk.left(chunk.indexOf('\n'));
        lines += chunk.count('\n');
    }
    qint64 residentKb = -1;
    QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                residentKb = line.mid(6).trimmed().split(' ').first().toLongLong();
    p.kill();
    p.waitForFinished();
    ASSERT_GE(lines, 100000);
    EXPECT_TRUE(first.startsWith("2000-01-01|08:00|SCHEDULES|")) << first.toStdString();
    EXPECT_GT(residentKb, 0);
    EXPECT_LT(residentKb, 200 * 1024);
}

TEST_F(HostileFilesTest, ASearchCriterionPastItsLengthIsRefusedWithAMessage)
{
    const QString tooLong(50000, QLatin1Char('x'));
    const QString longest(MaxCriterionLength, QLatin1Char('x'));
    leaveLiveBook();
    const QList<QStringList> refused = {
        {"received", "name=" + tooLong},
        {"given", "note=" + tooLong},
        {"received", "relation=" + tooLong},
        {"received", "name=" + tooLong, "exact=1"},
        {"incomes", "summary=" + tooLong},
        {"expenses", "person=" + tooLong},
    };
    for (const QStringList &criteria : refused) {
        const ToolRun r = Hbtool(QStringList{"search", DatabasePath()} + criteria);
        EXPECT_EQ(r.exitCode, 1) << criteria.first().toStdString();
        EXPECT_EQ(r.err.trimmed(), LongCriterionMessage()) << r.err.left(200).toStdString();
    }
    const ToolRun r = Hbtool({"search", DatabasePath(), "received", "name=" + longest});
    EXPECT_EQ(r.exitCode, 0) << r.err.left(200).toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("0|0.00"));
}

} // namespace
