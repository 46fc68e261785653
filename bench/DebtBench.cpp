// The debt register on a book of 2,000 debts with 50 transactions each: the
// list with its computed columns and totals, and the ledger of one debt of
// 10,000 transactions with its running balance. Each beside the bare grouped
// (or plain) query on the same file, and the list beside the form that asks
// one sub-query per column per debt.
#include "BenchSupport.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "debts/base/DebtStore.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Debts = 2000;
constexpr int PerDebt = 50;
constexpr int BigLedger = 10000;

struct Book
{
    Database db;
    qint64 bigDebt = 0;
    Book()
    {
        db.create(BenchPath(QStringLiteral("debts.db")), QStringLiteral("bench"));
        CreateSchema(db, QStringLiteral("V7.1"));
        DebtStore::EnsureIndex(db);
        Transaction t(db);
        const QString types[] = {QStringLiteral("还款"), QStringLiteral("还款"), QStringLiteral("坏账"),
                                 QStringLiteral("借入")};
        auto entry = [this](qint64 debt, int i, const QString &type) {
            const bool borrow = type == QStringLiteral("借入");
            const QString day = QDate(2020, 1, 1).addDays(i % 1500).toString(QStringLiteral("yyyy-MM-dd 10:00:00"));
            db.exec(QStringLiteral("INSERT INTO DebtRecord_Detail (DRID, DDate, JYType, DMoneys, HKBJMoneys, "
                                   "HKLXMoneys, AffixNum) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                    {debt, day, type, borrow ? 1000.25 : 0.0, borrow ? 0.0 : 10.1 + i % 7, borrow ? 0.0 : 0.35});
        };
        for (int d = 0; d < Debts; ++d) {
            db.exec(QStringLiteral("INSERT INTO DebtRecord (DebtClaims, DebtClaimsName, DebtMan, ClaimsMan) "
                                   "VALUES (?, ?, '张三', '李四')"),
                    {d % 2, QStringLiteral("债%1").arg(d)});
            const qint64 id = db.lastInsertId();
            entry(id, 0, QStringLiteral("借入"));
            for (int i = 1; i < PerDebt; ++i)
                entry(id, i, types[i % 4]);
        }
        db.exec(QStringLiteral("INSERT INTO DebtRecord (DebtClaims, DebtClaimsName) VALUES (0, '大账')"));
        bigDebt = db.lastInsertId();
        for (int i = 0; i < BigLedger; ++i)
            entry(bigDebt, i, types[i % 4]);
        t.commit();
    }
};

Book &book()
{
    static Book b;
    return b;
}

// The window's list: grouped query, computed columns, plan state and totals.
void Register(benchmark::State &state)
{
    DebtStore store(book().db, DebtModeOf(0));
    int rows = 0;
    for (auto _ : state) {
        const QList<DebtListRow> list = store.debts();
        const DebtListTotals t = TotalDebts(list);
        benchmark::DoNotOptimize(t.remaining);
        rows = int(list.size());
    }
    state.counters["rows"] = rows;
}

// The grouped sums alone, straight through the database layer.
void BareGroupedQuery(benchmark::State &state)
{
    for (auto _ : state) {
        RecordSet rs = book().db.query(
            QStringLiteral("SELECT DRID, SUM(CASE WHEN JYType = ? THEN DMoneys END), "
                           "SUM(CASE WHEN JYType = ? THEN HKBJMoneys END), SUM(CASE WHEN JYType = ? THEN HKBJMoneys END) "
                           "FROM DebtRecord_Detail GROUP BY DRID"),
            {QStringLiteral("借入"), QStringLiteral("还款"), QStringLiteral("坏账")});
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// One sub-query per column per debt, as a statement written column by column would ask.
void PerColumnSubqueries(benchmark::State &state)
{
    const QString sum = QStringLiteral("(SELECT SUM(IFNULL(x.%1, 0)) FROM DebtRecord_Detail x WHERE x.DRID = a.DRID "
                                       "AND x.JYType = '%2')");
    const QString sql = QStringLiteral("SELECT *, %1 AS Moneys, %2 AS DYHMoneys, %3 AS DBadMoneys, "
                                       "(IFNULL(%2, 0) + IFNULL(%3, 0) - IFNULL(%1, 0)) AS DSYBJMoneys "
                                       "FROM DebtRecord a WHERE DebtClaims = 0 ORDER BY DRID DESC")
                            .arg(sum.arg(QStringLiteral("DMoneys"), QStringLiteral("借入")),
                                 sum.arg(QStringLiteral("HKBJMoneys"), QStringLiteral("还款")),
                                 sum.arg(QStringLiteral("HKBJMoneys"), QStringLiteral("坏账")));
    for (auto _ : state) {
        RecordSet rs = book().db.query(sql);
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// The ledger of the big debt with its running balance and sums.
void Ledger(benchmark::State &state)
{
    DebtStore store(book().db, DebtModeOf(0));
    for (auto _ : state) {
        const DebtLedger l = store.ledger(book().bigDebt);
        benchmark::DoNotOptimize(l.principalSum);
    }
    state.counters["rows"] = BigLedger;
}

void BareLedgerQuery(benchmark::State &state)
{
    for (auto _ : state) {
        RecordSet rs = book().db.query(QStringLiteral("SELECT DEDID, DDate, JYType, DMoneys, HKBJMoneys, HKLXMoneys, "
                                                      "AffixNum, Collateral, Note FROM DebtRecord_Detail "
                                                      "WHERE DRID = ? ORDER BY DDate, DEDID"),
                                       {book().bigDebt});
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

} // namespace

BENCHMARK(Register)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareGroupedQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PerColumnSubqueries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ledger)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareLedgerQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
