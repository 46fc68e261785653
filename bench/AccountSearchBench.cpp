// The income search on a book of 100,000 incomes (no criteria, a summary
// LIKE, a parent category that takes in its sub-categories) beside the bare
// SELECT of the same statement on the same file; and one income stored into
// that table beside a bare one-row insert and commit.
#include "BenchSupport.h"
#include "accounts/base/AccountStore.h"
#include "accounts/base/AccountSearch.h"
#include "accounts/base/CategoryStore.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "core/search/SearchGrid.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const QString Key = QStringLiteral("bench-key");
constexpr int Incomes = 100000;
const AccountKind &kind()
{
    return AccountKind::income();
}

// A closed book of Incomes incomes under 工资, 奖金 and 副业 (with 稿费 and 家教
// below it), written once.
QString bookPath()
{
    static const QString path = [] {
        const QString p = BenchPath(QStringLiteral("incomes.dll"));
        Database db;
        db.create(p, Key);
        CreateSchema(db, QStringLiteral("V7.1"));
        CategoryStore cats(db);
        CategoryStore::Node side;
        cats.add(1, QStringLiteral("工资"));
        cats.add(1, QStringLiteral("奖金"));
        cats.add(1, QStringLiteral("副业"), &side);
        cats.add(side.id, QStringLiteral("稿费"));
        cats.add(side.id, QStringLiteral("家教"));
        const QString types[] = {QStringLiteral("工资"), QStringLiteral("奖金"), QStringLiteral("副业"),
                                 QStringLiteral("稿费"), QStringLiteral("家教")};
        Transaction t(db);
        for (int i = 0; i < Incomes; ++i)
            db.exec(QStringLiteral("INSERT INTO InMoneyAccount (InDate, InMoney, InType, SRMan, InNote) "
                                   "VALUES (?, ?, ?, 'admin', ?)"),
                    {QStringLiteral("2025-%1-%2 00:00:00")
                         .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                     Money::fromUnits(1000000 + i % 9000 * 37).toVariant(), types[i % 5],
                     QStringLiteral("第%1笔收入").arg(i)});
        t.commit();
        return p;
    }();
    return path;
}

Database &book()
{
    static Database db;
    if (!db.isOpen())
        db.open(bookPath(), Key, Database::Journal::AsFound);
    return db;
}

// 0: no criteria; 1: summary containing "99"; 2: the parent category 副业.
SearchStatement statementFor(int64_t which)
{
    AccountCriteria c;
    if (which == 1)
        c.note = QStringLiteral("99");
    if (which == 2)
        c.category = QStringLiteral("副业");
    return *AccountSearchStatement(kind(), c, nullptr);
}

// The window's search: statement, query, total, count and the model filled.
void Search(benchmark::State &state)
{
    const SearchStatement s = statementFor(state.range(0));
    SearchResultModel model(AccountSearchColumns(kind()), kind().key);
    for (auto _ : state) {
        model.setQuery(book(), s, kind().amount);
        benchmark::DoNotOptimize(model.total());
    }
    state.counters["rows"] = model.count();
}

// The same SELECT with the same values through the database layer, nothing more.
void BareQuery(benchmark::State &state)
{
    const SearchStatement s = statementFor(state.range(0));
    int rows = 0;
    for (auto _ : state) {
        RecordSet rs = book().query(s.sql, s.params);
        rows = rs.recordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// The parent category's rows by a written-out list of its names, for comparison
// with the tree lookup inside the statement.
void BareCategoryList(benchmark::State &state)
{
    const QString sql = AccountStartStatement(kind()) + QStringLiteral(" and InType IN (?, ?, ?)");
    int rows = 0;
    for (auto _ : state) {
        RecordSet rs = book().query(sql, {QStringLiteral("副业"), QStringLiteral("稿费"), QStringLiteral("家教")});
        rows = rs.recordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// A copy of the book for one benchmark's writes.
QString bookCopy()
{
    static int n = 0;
    const QString p = BenchPath(QStringLiteral("incomes-copy%1.dll").arg(++n));
    QFile::copy(bookPath(), p);
    return p;
}

// One income stored as the card and the list store it.
void StoreIncome(benchmark::State &state)
{
    Database db;
    db.open(bookCopy(), Key, Database::Journal::AsFound);
    AccountStore store(db, kind());
    timeEach(state, [&] {
        AccountRecord r;
        r.date = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
        r.amount = Money::fromUnits(1234500);
        r.type = QStringLiteral("工资");
        r.man = QStringLiteral("admin");
        r.note = QStringLiteral("新收入");
        store.store(r);
    });
}

// The bare single-row insert and commit.
void BareInsert(benchmark::State &state)
{
    Database db;
    db.open(bookCopy(), Key, Database::Journal::AsFound);
    timeEach(state, [&] {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO InMoneyAccount (InDate, InMoney, InType, SRMan, InNote) "
                               "VALUES ('2026-05-01 09:00:00', 123.45, '工资', 'admin', '新收入')"));
        t.commit();
    });
}

} // namespace

BENCHMARK(Search)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"criteria"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareQuery)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"criteria"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareCategoryList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StoreIncome)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BareInsert)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
