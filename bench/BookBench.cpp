// The household book at the size of a long-kept one (100,000 gifts, each with its
// generated income): what the check at start costs beside a bare open, and what a
// stored gift costs in the rollback journal and in the write-ahead log, each
// beside a bare one-row insert and commit in the same mode.
#include "BenchSupport.h"
#include "core/db/DataModule.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "ledger/base/GiftStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

const QString Key = QStringLiteral("bench-key");
constexpr int BookGifts = 100000;

// A closed book file of BookGifts gifts with their incomes, written once.
QString bookPath()
{
    static const QString path = [] {
        const QString p = BenchPath(QStringLiteral("book.dll"));
        Database db;
        db.create(p, Key);
        CreateSchema(db, ProgramVersion);
        Transaction t(db);
        for (int i = 1; i <= BookGifts; ++i) {
            db.exec(QStringLiteral("INSERT INTO InMoney (InID, EnterName, InClientName, InClientStye, InDate, InMoney, "
                                   "SLMan, SZInID) VALUES (?, ?, '婚宴', '亲戚', ?, ?, 'admin', ?)"),
                    {i, QStringLiteral("客人%1").arg(i), QStringLiteral("2026-%1-01 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                     100 + i % 900, i});
            db.exec(QStringLiteral("INSERT INTO InMoneyAccount (InID, InDate, InMoney, InType, SRMan, InNote, LSInID) "
                                   "VALUES (?, '2026-01-01 00:00:00', ?, '礼金收入', 'admin', ?, ?)"),
                    {i, 100 + i % 900, GiftRules::incomeNote(QStringLiteral("客人%1").arg(i)), i});
        }
        t.commit();
        return p;
    }();
    return path;
}

// The same book as written before the pages grew (1 KB cipher pages).
QString oldPageBookPath()
{
    static const QString path = [] {
        const QString p = BenchPath(QStringLiteral("book-1k.dll"));
        Database db;
        db.open(bookPath(), Key, Database::Journal::AsFound);
        db.exportTo(p, Key, Database::OldPageSize);
        return p;
    }();
    return path;
}

QString bookAt(int pageSize)
{
    return pageSize == Database::OldPageSize ? oldPageBookPath() : bookPath();
}

// A copy of the book in the given journal mode, for one benchmark's writes.
QString bookCopy(const char *mode)
{
    static int n = 0;
    const QString p = BenchPath(QStringLiteral("copy%1.dll").arg(++n));
    QFile::copy(bookPath(), p);
    Database db;
    db.open(p, Key, Database::Journal::AsFound);
    db.scalar(QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(mode)));
    return p;
}

// Start: the bare open and one query, as the program started before the check.
void BM_StartBareOpen(benchmark::State &state)
{
    const QString path = bookPath();
    for (auto _ : state) {
        Database db;
        db.open(path, Key, Database::Journal::AsFound);
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT Ver FROM sysinfo LIMIT 1")));
    }
}
BENCHMARK(BM_StartBareOpen)->Unit(benchmark::kMillisecond);

// Start: what the program does now before the login (open, quick_check, the
// tables, the version).
void BM_StartCheckedOpen(benchmark::State &state)
{
    const QString path = bookPath();
    for (auto _ : state) {
        DataModule module;
        module.Connect(path, Key);
        benchmark::DoNotOptimize(module.DatabaseVersion);
    }
}
BENCHMARK(BM_StartCheckedOpen)->Unit(benchmark::kMillisecond);

// The full page check of the book, at either page size (the argument), beside
// the bare open of the same file.
void BM_QuickCheck(benchmark::State &state)
{
    const QString path = bookAt(int(state.range(0)));
    for (auto _ : state) {
        Database db;
        db.open(path, Key, Database::Journal::AsFound);
        benchmark::DoNotOptimize(db.quickCheck());
    }
}
BENCHMARK(BM_QuickCheck)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_BareOpenAt(benchmark::State &state)
{
    const QString path = bookAt(int(state.range(0)));
    for (auto _ : state) {
        Database db;
        db.open(path, Key, Database::Journal::AsFound);
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT Ver FROM sysinfo LIMIT 1")));
    }
}
BENCHMARK(BM_BareOpenAt)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// The start's checked open at either page size.
void BM_CheckedOpenAt(benchmark::State &state)
{
    const QString path = bookAt(int(state.range(0)));
    for (auto _ : state) {
        DataModule module;
        module.Connect(path, Key);
        benchmark::DoNotOptimize(module.DatabaseVersion);
    }
}
BENCHMARK(BM_CheckedOpenAt)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// A gift with its generated income stored as the list window stores it.
void storeGift(benchmark::State &state, const char *mode)
{
    Database db;
    db.open(bookCopy(mode), Key, Database::Journal::AsFound);
    GiftStore store(db);
    const IncomeOption income{true, QStringLiteral("礼金收入")};
    int n = 0;
    timeEach(state, [&] {
        GiftRecord g;
        g.enterName = QStringLiteral("新客%1").arg(++n);
        g.occasion = QStringLiteral("婚宴");
        g.date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
        g.amount = Money::fromUnits(2000000);
        g.receiver = QStringLiteral("admin");
        store.store(g, income);
    });
}

// The bare single-row insert and commit in the same mode.
void bareInsert(benchmark::State &state, const char *mode)
{
    Database db;
    db.open(bookCopy(mode), Key, Database::Journal::AsFound);
    timeEach(state, [&] {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO InMoney (EnterName, InMoney) VALUES ('新客', 200)"));
        t.commit();
    });
}

BENCHMARK_CAPTURE(storeGift, rollback_journal, "DELETE")->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareInsert, rollback_journal, "DELETE")->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeGift, wal, "WAL")->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareInsert, wal, "WAL")->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
