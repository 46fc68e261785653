#include "TestSupport.h"
#include "core/AppPaths.h"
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
