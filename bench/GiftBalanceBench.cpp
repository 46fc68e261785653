// The gift balance of a book with 100,000 gifts each way among 5,000 people,
// beside the bare grouped queries it rests on: on the stored columns, and on
// the name without blanks and the trimmed relation, letter case ignored.
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "ledger/base/GiftBalance.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int GiftsEachWay = 100000;
constexpr int People = 5000;

struct Book
{
    QTemporaryDir dir;
    Database db;
    Book()
    {
        db.create(dir.filePath(QStringLiteral("sysdb.dll")), QStringLiteral("bench"));
        CreateSchema(db, QStringLiteral("V7.1"));
        const QString family[] = {QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"),
                                  QStringLiteral("赵"), QStringLiteral("刘")};
        const QString relations[] = {QStringLiteral("亲戚"), QStringLiteral("朋友"), QStringLiteral("同事")};
        Transaction t(db);
        for (const char *table : {"InMoney", "OutMoney"}) {
            const QString prefix = QLatin1String(table) == QLatin1String("InMoney") ? QStringLiteral("In")
                                                                                  : QStringLiteral("Out");
            const QString sql = QStringLiteral("INSERT INTO %1 (EnterName, %2ClientName, %2ClientStye, %2Date, %1, LPJZ) "
                                               "VALUES (?, '婚宴', ?, ?, ?, ?)")
                                    .arg(QLatin1String(table), prefix);
            for (int i = 0; i < GiftsEachWay; ++i) {
                const int person = (i * 7 + (prefix == QLatin1String("In") ? 0 : 3)) % People;
                db.exec(sql, {family[person % 5] + QString::number(person), relations[person % 3],
                              QStringLiteral("%1-%2-%3 00:00:00")
                                  .arg(2000 + i % 25)
                                  .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                              100 + i % 900, i % 10 == 0 ? 150 : 0});
            }
        }
        t.commit();
    }
};

Book &book()
{
    static Book b;
    return b;
}

// The window's rows: every gift read, grouped by name and relation, last
// gifts, owed marks, initials and the default order.
void BM_GiftBalance(benchmark::State &state)
{
    Database &db = book().db;
    for (auto _ : state) {
        const QVector<BalanceRow> rows = GiftBalance(db);
        benchmark::DoNotOptimize(rows.size());
        state.counters["rows"] = double(rows.size());
    }
}
BENCHMARK(BM_GiftBalance)->Unit(benchmark::kMillisecond);

// The bare grouped query: totals and counts per name and relation, both ways.
void BM_BareGroupedQuery(benchmark::State &state)
{
    Database &db = book().db;
    for (auto _ : state) {
        RecordSet in = db.query(QStringLiteral("SELECT EnterName, InClientStye, SUM(InMoney) + SUM(LPJZ), COUNT(*), "
                                               "MAX(InDate) FROM InMoney GROUP BY EnterName, InClientStye"));
        RecordSet out = db.query(QStringLiteral("SELECT EnterName, OutClientStye, SUM(OutMoney) + SUM(LPJZ), "
                                                "COUNT(*), MAX(OutDate) FROM OutMoney GROUP BY EnterName, OutClientStye"));
        benchmark::DoNotOptimize(in.recordCount() + out.recordCount());
    }
}
BENCHMARK(BM_BareGroupedQuery)->Unit(benchmark::kMillisecond);

// The same, grouped as the balance groups: blanks removed from the name, the
// relation trimmed, letter case ignored, with the last date each way.
void BM_BareGroupedByPerson(benchmark::State &state)
{
    Database &db = book().db;
    const QString sql = QStringLiteral("SELECT REPLACE(REPLACE(EnterName, ' ', ''), '　', '') AS N, TRIM(%1) AS R, "
                                       "SUM(%2) + SUM(LPJZ), COUNT(*), MAX(%3) FROM %2 "
                                       "GROUP BY N COLLATE NOCASE, R COLLATE NOCASE");
    for (auto _ : state) {
        RecordSet in = db.query(sql.arg(QStringLiteral("InClientStye"), QStringLiteral("InMoney"), QStringLiteral("InDate")));
        RecordSet out =
            db.query(sql.arg(QStringLiteral("OutClientStye"), QStringLiteral("OutMoney"), QStringLiteral("OutDate")));
        benchmark::DoNotOptimize(in.recordCount() + out.recordCount());
    }
}
BENCHMARK(BM_BareGroupedByPerson)->Unit(benchmark::kMillisecond);

} // namespace
