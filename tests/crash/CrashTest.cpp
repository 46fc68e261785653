#include "TestSupport.h"
#include "core/settings/AppPaths.h"
#include "core/db/BookKey.h"
#include "core/settings/Settings.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <functional>

namespace {

const QString Key = QStringLiteral("crash-test-key");

QProcessEnvironment childEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HEARTHBOOK_DB_KEY"), Key);
    env.insert(QStringLiteral("HEARTHBOOK_HOME"), home);
    return env;
}

struct Gift
{
    QString name;
    qint64 amount = 0;
    bool operator==(const Gift &) const = default;
};

// The book as the writer's log says it must be: every operation whose commit
// returned, and the one it was in when it died (applied or not).
struct LoggedBook
{
    QMap<qint64, Gift> gifts;
    QStringList pending; // the "B ..." line without its "D ...", empty when none
    int committed = 0;

    void replay(const QStringList &lines)
    {
        for (const QString &line : lines) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.value(0) == QLatin1String("B")) {
                pending = f;
            } else if (f.value(0) == QLatin1String("X")) {
                pending.clear();
            } else if (f.value(0) == QLatin1String("D")) {
                apply(pending, f);
                pending.clear();
                ++committed;
            }
        }
    }

    void apply(const QStringList &begin, const QStringList &done)
    {
        const QString op = begin.value(1);
        if (op == QLatin1String("add"))
            gifts.insert(done.value(3).toLongLong(), {begin.value(2), begin.value(3).toLongLong()});
        else if (op == QLatin1String("edit"))
            gifts[begin.value(2).toLongLong()].amount = begin.value(3).toLongLong();
        else if (op == QLatin1String("del"))
            gifts.remove(begin.value(2).toLongLong());
    }
};

QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A line cut by the kill has no newline: the operation it began did not start.
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

void appendLine(const QString &path, const QString &line)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace

class CrashTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    MessageRecorder recorder;

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    QMap<qint64, Gift> storedGifts(Database &db)
    {
        QMap<qint64, Gift> gifts;
        for (RecordSet rs = db.query("SELECT InID, EnterName, InMoney FROM InMoney"); !rs.eof(); rs.next())
            gifts.insert(rs.value(0).toLongLong(), {rs.value(1).toString(), rs.value(2).toLongLong()});
        return gifts;
    }

    // Every gift has exactly one generated income, of its amount, linked both ways.
    void expectIncomesLinked(Database &db, int round)
    {
        RecordSet rs = db.query(
            "SELECT g.InID, g.InMoney, g.SZInID, "
            "(SELECT count(*) FROM InMoneyAccount a WHERE a.LSInID = g.InID), "
            "(SELECT a.InID FROM InMoneyAccount a WHERE a.LSInID = g.InID), "
            "(SELECT a.InMoney FROM InMoneyAccount a WHERE a.LSInID = g.InID) FROM InMoney g");
        for (; !rs.eof(); rs.next()) {
            const qint64 id = rs.value(0).toLongLong();
            EXPECT_EQ(rs.value(3).toInt(), 1) << "round " << round << " gift " << id;
            EXPECT_EQ(rs.value(2).toLongLong(), rs.value(4).toLongLong()) << "round " << round << " gift " << id;
            EXPECT_EQ(rs.value(5).toLongLong(), rs.value(1).toLongLong()) << "round " << round << " gift " << id;
        }
        EXPECT_EQ(db.scalar("SELECT count(*) FROM InMoneyAccount WHERE LSInID NOT IN (SELECT InID FROM InMoney)")
                      .toInt(),
                  0)
            << "round " << round;
    }

    // Settles the operation the writer died in by what the book holds, and writes
    // the answer to the log so the next rounds replay it.
    void settlePending(const LoggedBook &book, const QMap<qint64, Gift> &stored, const QString &log, int round)
    {
        const QStringList &b = book.pending;
        const QString op = b.value(1);
        QString done;
        if (op == QLatin1String("add")) {
            for (auto it = stored.begin(); it != stored.end(); ++it)
                if (it->name == b.value(2) && !book.gifts.contains(it.key()))
                    done = QStringLiteral("D add %1 %2").arg(b.value(2)).arg(it.key());
        } else if (op == QLatin1String("edit")) {
            const qint64 id = b.value(2).toLongLong();
            if (stored.value(id).amount == b.value(3).toLongLong()
                && book.gifts.value(id).amount != b.value(3).toLongLong())
                done = QStringLiteral("D edit %1").arg(id);
        } else if (op == QLatin1String("del")) {
            if (!stored.contains(b.value(2).toLongLong()))
                done = QStringLiteral("D del %1").arg(b.value(2));
        }
        ASSERT_FALSE(op.isEmpty()) << "round " << round;
        appendLine(log, done.isEmpty() ? QStringLiteral("X") : done);
    }
};

TEST_F(CrashTest, KilledWritersLoseNoCommitAndLeaveEveryIncomeLinked)
{
    const QString db = path("sysdb.dll");
    const QString log = path("commits.log");
    qputenv("HEARTHBOOK_DB_KEY", Key.toUtf8());
    {
        Database d;
        d.create(db, Key);
        CreateSchema(d, ProgramVersion);
    }
    QRandomGenerator random(20240611);
    int killedWhileWriting = 0;
    for (int round = 0; round < 30; ++round) {
        const qsizetype linesBefore = readLines(log).size();
        QProcess writer;
        writer.setProcessEnvironment(childEnvironment(dir.path()));
        writer.start(HB_CRASH_WRITER, {db, log, QString::number(round + 1)});
        ASSERT_TRUE(writer.waitForStarted());
        // However slow the machine, the writer is in its stride before the kill:
        // a few operations logged, then a random moment among the next ones.
        QElapsedTimer started;
        started.start();
        while (readLines(log).size() < linesBefore + 8 && writer.state() == QProcess::Running
               && started.elapsed() < 20000)
            QThread::msleep(5);
        QThread::msleep(random.bounded(300));
        ASSERT_EQ(writer.state(), QProcess::Running)
            << "round " << round << ": " << writer.readAllStandardError().toStdString();
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished();

        QProcess check;
        check.setProcessEnvironment(childEnvironment(dir.path()));
        check.start(QDir(ProgramFolder()).filePath("hbtool"), {"check-db", db});
        ASSERT_TRUE(check.waitForFinished(30000));
        ASSERT_EQ(check.exitCode(), 0) << "round " << round << ": " << check.readAllStandardOutput().toStdString()
                                       << check.readAllStandardError().toStdString();

        LoggedBook book;
        book.replay(readLines(log));
        Database d;
        d.open(db, Key);
        const QMap<qint64, Gift> stored = storedGifts(d);
        expectIncomesLinked(d, round);
        if (!book.pending.isEmpty()) {
            ++killedWhileWriting;
            settlePending(book, stored, log, round);
            book = LoggedBook();
            book.replay(readLines(log));
        }
        ASSERT_EQ(stored, book.gifts) << "round " << round;
    }
    LoggedBook book;
    book.replay(readLines(log));
    // The kills fell among the writes, not before the first one.
    EXPECT_GT(book.committed, 100);
    EXPECT_GT(killedWhileWriting, 15);
    qunsetenv("HEARTHBOOK_DB_KEY");
}

namespace {

// A book of some megabytes, so that a copy of it takes a while: new, or of the
// first version's six tables (no Ver, the later tables missing) for the upgrade.
void MakeBook(const QString &path, bool old, int gifts)
{
    Database d;
    d.create(path, Key);
    if (old) {
        for (const char *table : {"sysinfo", "Operator", "EnumItem", "EnumValues", "InMoney", "OutMoney"})
            d.exec(CreateTableSql(*FindSchemaTable(QString::fromLatin1(table))));
        d.exec("INSERT INTO sysinfo (id) VALUES (1)");
        d.exec("INSERT INTO Operator (UserName, UserPw) VALUES ('admin', '')");
    } else {
        CreateSchema(d, ProgramVersion);
    }
    Transaction t(d);
    for (int i = 0; i < gifts; ++i)
        d.exec("INSERT INTO InMoney (EnterName, InDate, InMoney, InNote) VALUES (?, '2024-01-01 00:00:00', ?, ?)",
               {QStringLiteral("客人%1").arg(i), 100 + i, QString(120, QChar(u'礼'))});
    t.commit();
}

// The gifts a whole, readable book holds; -1 when it does not open or check.
qint64 GiftsIn(const QString &path)
{
    try {
        Database d;
        d.open(path, Key, Database::Journal::AsFound);
        if (d.quickCheck() != QStringList{QStringLiteral("ok")})
            return -1;
        return d.scalar("SELECT count(*) FROM InMoney").toLongLong();
    } catch (const DbError &) {
        return -1;
    }
}

} // namespace

// hbtool backup, restore and upgrade killed at random moments, the book new or
// old: every file under a name the family trusts (the backup, a safety copy, the
// book) is whole, and the parts of the killed runs go at the next start.
class KilledCopyTest : public CrashTest
{
protected:
    static constexpr int Rounds = 30;
    static constexpr int Gifts = 6000;

    QString tool() const { return QDir(ProgramFolder()).filePath("hbtool"); }

    // Runs hbtool with args and kills it after killAfterMs (never when < 0);
    // the time it ran.
    qint64 runKilled(const QStringList &args, int killAfterMs, bool *killed)
    {
        QProcess p;
        p.setProcessEnvironment(childEnvironment(dir.path()));
        QElapsedTimer t;
        t.start();
        p.start(tool(), args);
        EXPECT_TRUE(p.waitForStarted());
        if (killAfterMs >= 0 && !p.waitForFinished(killAfterMs)) {
            ::kill(pid_t(p.processId()), SIGKILL);
            *killed = true;
        }
        p.waitForFinished(60000);
        return t.elapsed();
    }

    QStringList finalCopies(const QString &folder) const
    {
        return QDir(folder).entryList({"AutoBackUp*", "*-before-upgrade-*", "backup.dat"}, QDir::Files);
    }
    QStringList parts(const QString &folder) const
    {
        return QDir(folder).entryList({"*.part*"}, QDir::Files | QDir::Hidden);
    }

    // Runs the operation Rounds times, killed at a random moment within the time
    // an uninterrupted run takes; check() looks at the folder after each kill.
    void killRounds(const std::function<QStringList(int round)> &prepare,
                    const std::function<void(int round)> &check)
    {
        QRandomGenerator random(20241213);
        bool killed = false;
        const qint64 whole = runKilled(prepare(-1), -1, &killed);
        int kills = 0, partsSeen = 0;
        for (int round = 0; round < Rounds; ++round) {
            const QStringList args = prepare(round);
            killed = false;
            runKilled(args, int(random.bounded(int(whole + 1))), &killed);
            kills += killed ? 1 : 0;
            partsSeen += parts(dir.path()).isEmpty() && parts(path("out")).isEmpty() ? 0 : 1;
            check(round);
            if (HasFatalFailure())
                return;
        }
        // Most kills fell while the program ran, some of them mid-copy.
        EXPECT_GE(kills, Rounds / 2);
        EXPECT_GE(partsSeen, 1);
        // The next start clears what the killed runs left.
        DataModule start;
        start.Connect(path("sysdb.dll"), Key);
        EXPECT_EQ(parts(dir.path()), QStringList());
    }

    void SetUp() override
    {
        qputenv("HEARTHBOOK_DB_KEY", Key.toUtf8());
        QDir(dir.path()).mkdir("out");
        MakeBook(path("new.book"), false, Gifts);
        MakeBook(path("old.book"), true, Gifts / 2);
    }
    void TearDown() override { qunsetenv("HEARTHBOOK_DB_KEY"); }

    // The live book made the new or the old one again.
    void placeBook(bool old)
    {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path("sysdb.dll") + QString::fromLatin1(suffix));
        ASSERT_TRUE(QFile::copy(path(old ? "old.book" : "new.book"), path("sysdb.dll")));
    }
    static qint64 giftsOf(bool old) { return old ? Gifts / 2 : Gifts; }
};

TEST_F(KilledCopyTest, KilledBackupsLeaveNoPartialBackup)
{
    killRounds(
        [&](int round) {
            placeBook(round % 2 == 1);
            return QStringList{"backup", path("sysdb.dll"), path("out/backup.dat")};
        },
        [&](int round) {
            const bool old = round % 2 == 1;
            EXPECT_EQ(GiftsIn(path("sysdb.dll")), giftsOf(old)) << "round " << round;
            // A backup is there whole, or not at all (or the last round's, whole).
            const QString backup = path("out/backup.dat");
            if (QFileInfo::exists(backup)) {
                const qint64 n = GiftsIn(backup);
                EXPECT_TRUE(n == Gifts || n == Gifts / 2) << "round " << round << ": " << n;
            }
        });
}

TEST_F(KilledCopyTest, KilledRestoresLeaveTheBookAndItsSafetyCopiesWhole)
{
    killRounds(
        [&](int round) {
            // The book is the new one, the source the old one, or the other way.
            const bool old = round % 2 == 1;
            placeBook(old);
            for (const QString &name : finalCopies(dir.path()))
                QFile::remove(path(name));
            return QStringList{"restore", path(old ? "new.book" : "old.book"), path("sysdb.dll")};
        },
        [&](int round) {
            const bool old = round % 2 == 1;
            const qint64 n = GiftsIn(path("sysdb.dll"));
            EXPECT_TRUE(n == giftsOf(old) || n == giftsOf(!old)) << "round " << round << ": " << n;
            for (const QString &name : finalCopies(dir.path()))
                EXPECT_EQ(GiftsIn(path(name)), giftsOf(old)) << "round " << round << ": " << name.toStdString();
        });
}

TEST_F(KilledCopyTest, KilledUpgradesLeaveTheBookAndItsSafetyCopyWhole)
{
    killRounds(
        [&](int round) {
            // An old book is upgraded; a new one is left as it is.
            placeBook(round % 3 != 2);
            for (const QString &name : finalCopies(dir.path()))
                QFile::remove(path(name));
            return QStringList{"upgrade", path("sysdb.dll")};
        },
        [&](int round) {
            const bool old = round % 3 != 2;
            EXPECT_EQ(GiftsIn(path("sysdb.dll")), giftsOf(old)) << "round " << round;
            for (const QString &name : finalCopies(dir.path()))
                EXPECT_EQ(GiftsIn(path(name)), giftsOf(old)) << "round " << round << ": " << name.toStdString();
        });
}

namespace {

// The gifts in the book when it opens with password (none: the key setting),
// else -1.
qint64 GiftsWithPassword(const QString &path, const QString &password)
{
    try {
        // Strictly by the key: a book without a password opens only with the
        // key setting, one with a password only with its derived key.
        const QString key = password.isEmpty() ? DatabaseKey() : BookKey::Derive(password, BookKey::FileSalt(path));
        if (key.isEmpty())
            return -1;
        Database d;
        d.open(path, key, Database::Journal::AsFound);
        if (d.quickCheck() != QStringList{QStringLiteral("ok")})
            return -1;
        return d.scalar("SELECT count(*) FROM InMoney").toLongLong();
    } catch (const DbError &) {
        return -1;
    }
}

} // namespace

// hbtool set-password killed at random moments: the book opens with exactly
// one of the old and the new password, with every gift.
TEST_F(KilledCopyTest, KilledPasswordChangesLeaveABookThatOpensWithExactlyOneOfTheTwo)
{
    const QString oldPassword = QStringLiteral("旧密码 old");
    const QString newPassword = QStringLiteral("new pass 新");
    auto setPassword = [&](const QString &book, const QString &current, const QString &next, int killAfterMs,
                           bool *killed) {
        QProcess p;
        QProcessEnvironment env = childEnvironment(dir.path());
        env.insert(QStringLiteral("HEARTHBOOK_DB_PASSWORD"), current);
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(tool(), {QStringLiteral("set-password"), book});
        EXPECT_TRUE(p.waitForStarted());
        p.write((next + QLatin1Char('\n')).toUtf8());
        p.closeWriteChannel();
        if (killAfterMs >= 0 && !p.waitForFinished(killAfterMs)) {
            ::kill(pid_t(p.processId()), SIGKILL);
            *killed = true;
        }
        p.waitForFinished(60000);
        if (killAfterMs < 0) {
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        }
        return t.elapsed();
    };
    // The book with the old password, made once.
    ASSERT_TRUE(QFile::copy(path("new.book"), path("pw.book")));
    bool killed = false;
    setPassword(path("pw.book"), QString(), oldPassword, -1, &killed);
    ASSERT_EQ(GiftsWithPassword(path("pw.book"), oldPassword), Gifts);

    // Set (no password before), change, remove, in turn.
    struct Change
    {
        QString book, from, to;
    };
    const QList<Change> changes = {{"new.book", QString(), newPassword},
                                   {"pw.book", oldPassword, newPassword},
                                   {"pw.book", oldPassword, QString()}};
    QRandomGenerator random(20261214);
    int kills = 0, partsSeen = 0, changed = 0;
    QList<qint64> wholes(changes.size(), -1);
    for (int round = 0; round < Rounds; ++round) {
        const Change &c = changes.at(round % changes.size());
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path("sysdb.dll") + QString::fromLatin1(suffix));
        ASSERT_TRUE(QFile::copy(path(c.book), path("sysdb.dll")));
        // The time of an uninterrupted change of this kind, for the kills to
        // fall within.
        qint64 &whole = wholes[round % changes.size()];
        if (whole < 0) {
            whole = setPassword(path("sysdb.dll"), c.from, c.to, -1, &killed);
            ASSERT_EQ(GiftsWithPassword(path("sysdb.dll"), c.to), Gifts);
            QFile::remove(path("sysdb.dll"));
            ASSERT_TRUE(QFile::copy(path(c.book), path("sysdb.dll")));
        }
        killed = false;
        // A quarter beyond the whole: some changes finish, whatever the load.
        setPassword(path("sysdb.dll"), c.from, c.to, int(random.bounded(int(whole * 5 / 4 + 1))), &killed);
        kills += killed ? 1 : 0;
        partsSeen += parts(dir.path()).isEmpty() ? 0 : 1;
        const qint64 withOld = GiftsWithPassword(path("sysdb.dll"), c.from);
        const qint64 withNew = GiftsWithPassword(path("sysdb.dll"), c.to);
        EXPECT_TRUE((withOld == Gifts) != (withNew == Gifts))
            << "round " << round << ": old " << withOld << ", new " << withNew;
        EXPECT_TRUE(withOld == -1 || withNew == -1) << "round " << round;
        changed += withNew == Gifts ? 1 : 0;
        if (HasFatalFailure())
            return;
    }
    std::printf("password changes: %d killed, %d left a part file, %d swapped in\n", kills, partsSeen, changed);
    EXPECT_GE(kills, Rounds / 2);
    // Some kills came before the swap, some after it.
    EXPECT_GE(changed, 1);
    EXPECT_LT(changed, Rounds);
}
