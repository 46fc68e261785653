// A WeChat Pay bill of 20,000 rows: reading it alone, reading it and inserting
// its rows bare (one INSERT per row in one transaction, no checks), and the
// import as the window runs it (reading, deciding against the book and its
// rules, booking with order numbers, batch and learned rules).
#include "BenchSupport.h"

#include "accounts/base/BillImport.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The bill's row count; ReadAndImport also expects its outcome counts to add up to this.
constexpr int Rows = 20000;

QString writeBill()
{
    const QString path = BenchPath(QStringLiteral("wechat.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // A UTF-8 byte-order mark goes in front of the text.
    f.write("\xEF\xBB\xBF");
    // Five lines of bill header come before the column header line, then the data rows.
    QStringList lines = {QStringLiteral("微信支付账单明细"), QStringLiteral("微信昵称：[小明]"),
                         QStringLiteral("共%1笔记录").arg(Rows), QStringLiteral("收入：0笔 0.00元"),
                         QStringLiteral("----------------------微信支付账单明细列表--------------------"),
                         QStringLiteral("交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,"
                                        "商户单号,备注")};
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0));
    for (int i = 0; i < Rows; ++i) {
        // Rows are 97 seconds apart, so 20000 rows cover about 22.5 days from 2025-01-01 08:00.
        const QString time = start.addSecs(qint64(i) * 97).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The order number is 42000 followed by 1000000000000000000 + i and then a tab, so every
        // order number is different.
        const QString order = QStringLiteral("42000%1\t").arg(1000000000000000000LL + i);
        const QString counterparty = QStringLiteral("商户%1").arg(i % 300);
        QString line;
        // By i % 10, a tenth of the rows are transfers received and a tenth are top-ups whose
        // direction is "/". Another tenth are refunds, and the remaining seven tenths are
        // expenses.
        switch (i % 10) {
        case 0:
            line = QStringLiteral("%1,转账,朋友%2,/,收入,¥%3.00,/,已收钱,%4,\t,/").arg(time).arg(i % 50).arg(i % 500 + 1).arg(order);
            break;
        case 1:
            line = QStringLiteral("%1,零钱充值,招商银行,/,/,¥100.00,招商银行,充值完成,%2,\t,/").arg(time, order);
            break;
        case 2:
            // Both %2 markers take the counterparty, so a refund reads, for example, 商户2-退款,商户2.
            line = QStringLiteral("%1,%2-退款,%2,商品,收入,¥1.50,零钱,已退款,%3,\t,/").arg(time, counterparty, order);
            break;
        default:
            // The amount is quoted because it contains a comma. For i = 13 this gives "¥1,113.23"
            // and merchant number M13.
            line = QStringLiteral("%1,商户消费,%2,商品%3,支出,\"¥%4.%5\",零钱,支付成功,%6,M%7\t,/")
                       .arg(time, counterparty)
                       .arg(i % 97)
                       .arg(QStringLiteral("1,%1").arg(i % 900 + 100))
                       .arg(i % 90 + 10)
                       .arg(order)
                       .arg(i);
        }
        lines << line;
    }
    // Lines are joined with \n, and the last line has no newline after it.
    f.write(lines.join(QLatin1Char('\n')).toUtf8());
    return path;
}

const QString &bill()
{
    static const QString path = writeBill();
    return path;
}

// The book is created once for the process; clear empties its five tables so each timed import
// starts from the same state.
struct Book
{
    Database db;
    Book()
    {
        db.create(BenchPath(QStringLiteral("bills.dll")), QStringLiteral("bench"));
        CreateSchema(db, QStringLiteral("V7.1"));
    }
    void clear()
    {
        for (const char *t : {"InMoneyAccount", "OutMoneyAccount", "BillImport", "BillBatch", "BillRule"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    }
};

Book &book()
{
    static Book b;
    return b;
}

BillImport::File readBill()
{
    QString error;
    std::optional<BillImport::File> f = BillImport::read(bill(), &error);
    // A file that cannot be read stops the whole benchmark run with the reader's error.
    if (!f)
        qFatal("%s", qPrintable(error));
    return *f;
}

// Reading the file alone.
void ReadBill(benchmark::State &state)
{
    for (auto _ : state) {
        const BillImport::File f = readBill();
        benchmark::DoNotOptimize(f.rows.size());
    }
    state.counters["rows"] = Rows;
}

// The baseline: reading, then every row with money in or out inserted bare.
void ReadAndBareInsert(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        book().clear();
        state.ResumeTiming();
        const BillImport::File f = readBill();
        Database &db = book().db;
        Transaction t(db);
        for (const BillImport::Row &r : f.rows) {
            // Only 收入 and 支出 rows are inserted; top-ups and any other direction are skipped, with
            // no checks at all.
            if (r.direction == QStringLiteral("收入"))
                db.exec(QStringLiteral("INSERT INTO InMoneyAccount (InDate, InMoney, InType, SRMan, InNote) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {r.time, r.amount.toVariant(), QStringLiteral("未分类"), QStringLiteral("admin"), r.counterparty});
            else if (r.direction == QStringLiteral("支出"))
                db.exec(QStringLiteral("INSERT INTO OutMoneyAccount (OutDate, OutMoney, OutType, ZCMan, OutNote) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {r.time, r.amount.toVariant(), QStringLiteral("未分类"), QStringLiteral("admin"), r.counterparty});
        }
        t.commit();
    }
    state.counters["rows"] = Rows;
}

// The import: reading, deciding and booking in one transaction.
void ReadAndImport(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        book().clear();
        state.ResumeTiming();
        BillImport::File f = readBill();
        // decide runs on the same File before store books it, judging each row against what the
        // book already holds.
        BillImport::decide(book().db, f);
        const BillImport::Result r = BillImport::store(book().db, f, QStringLiteral("admin"));
        // Every row has to end up as an income, an expense, a refund or a skip. Any other total
        // means the import lost or doubled rows.
        if (r.counts.incomes + r.counts.expenses + r.counts.refunds + r.counts.skipped != Rows)
            state.SkipWithError("rows went missing");
    }
    state.counters["rows"] = Rows;
}

} // namespace

BENCHMARK(ReadBill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAndBareInsert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAndImport)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // The application object has to exist before any benchmark touches Qt.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Calling bill() here means the file-writing time never falls inside a measured run.
    bill(); // written once, before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
