// The gift search and its spreadsheet export on a book of 100,000 gifts
// received, each beside the bare work it is built on: the same SELECT run
// through the database layer, and a plain libxlsxwriter loop writing the same
// cells.
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/db/RowCursor.h"
#include "core/db/Schema.h"
#include "ledger/base/GiftSearch.h"
#include "core/search/SearchGrid.h"
#include "core/search/base/SheetExport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

// 100,000 gifts, or as many as HB_BENCH_GIFTS says (1000000 for the large book;
// run the search benchmarks alone there: --benchmark_filter='Search|Bare(Query|Step|Count)|Scroll').
const int Gifts = qEnvironmentVariableIsSet("HB_BENCH_GIFTS") ? qEnvironmentVariableIntValue("HB_BENCH_GIFTS") : 100000;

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
        Transaction t(db);
        for (int i = 0; i < Gifts; ++i)
            db.exec(QStringLiteral("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLP, "
                                   "LPJZ, SLMan, InNote) VALUES (?, '婚宴', '亲戚', ?, ?, '', 0, 'admin', ?)"),
                    {family[i % 5] + QString::number(i), QStringLiteral("2024-%1-%2 00:00:00")
                                                                .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                                                .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                     100 + i % 900, QStringLiteral("第%1桌").arg(i % 50)});
        t.commit();
    }
};

Book &book()
{
    static Book b;
    return b;
}

const GiftSearchKind &kind()
{
    return GiftSearchKind::received();
}

SearchStatement statementFor(bool byName)
{
    GiftCriteria c;
    if (byName)
        c.name = QStringLiteral("张1");
    return *GiftSearchStatement(kind(), c, nullptr);
}

void peakMemory(benchmark::State &state)
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
}

// The window's search: statement, count and total in one aggregate query, and
// the grid's first page.
void Search(benchmark::State &state)
{
    const SearchStatement s = statementFor(state.range(0) != 0);
    SearchResultModel model(kind().columns(), kind().key);
    int rows = 0;
    for (auto _ : state) {
        model.setQuery(book().db, s, kind().amount);
        rows = model.count();
        benchmark::DoNotOptimize(model.total());
    }
    state.counters["rows"] = rows;
}

// The same SELECT with the same values through the database layer, nothing more.
void BareQuery(benchmark::State &state)
{
    const SearchStatement s = statementFor(state.range(0) != 0);
    int rows = 0;
    for (auto _ : state) {
        RecordSet rs = book().db.query(s.sql, s.params);
        rows = rs.recordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// The same SELECT stepped through by the engine, every cell read and dropped:
// the floor under any way of showing every row.
void BareStep(benchmark::State &state)
{
    const SearchStatement s = statementFor(state.range(0) != 0);
    int rows = 0;
    for (auto _ : state) {
        RowCursor row(book().db, s.sql, s.params);
        rows = 0;
        while (row.next()) {
            for (int c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(row.text(c));
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}

// The count and sum of the same rows by the engine's own aggregates: the bare
// twin of the search's aggregate query.
void BareCount(benchmark::State &state)
{
    const SearchStatement s = statementFor(state.range(0) != 0);
    for (auto _ : state) {
        RowCursor row(book().db, QStringLiteral("SELECT count(*), sum(InMoney) FROM (%1)").arg(s.sql), s.params);
        row.next();
        benchmark::DoNotOptimize(row.integer(0));
    }
}

// The grid scrolled to its last row: every key read and every row's cells
// shown once, as a view scrolling through them asks for them.
void ScrollToEnd(benchmark::State &state)
{
    const SearchStatement s = statementFor(state.range(0) != 0);
    SearchResultModel model(kind().columns(), kind().key);
    for (auto _ : state) {
        model.setQuery(book().db, s, kind().amount);
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                benchmark::DoNotOptimize(model.index(r, c).data());
    }
    state.counters["rows"] = model.rowCount();
    peakMemory(state);
}

void SortByHeader(benchmark::State &state)
{
    const SearchStatement s = statementFor(false).orderedBy(kind().columns(), int(state.range(0)), true);
    SearchResultModel model(kind().columns(), kind().key);
    for (auto _ : state)
        model.setQuery(book().db, s, kind().amount);
}

void Export(benchmark::State &state)
{
    const SearchResult result = RunSearch(book().db, statementFor(false), kind().amount);
    const QString path = book().dir.filePath(QStringLiteral("export.xlsx"));
    for (auto _ : state) {
        const QString error = WriteSearchWorkbook(path, kind().caption, kind().columns(), result);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
    }
    peakMemory(state);
}

// The cells of the same rows written straight with the library.
void BareXlsx(benchmark::State &state)
{
    const SearchResult result = RunSearch(book().db, statementFor(false), kind().amount);
    RecordSet &rows = *result.rows;
    const QByteArray path = book().dir.filePath(QStringLiteral("bare.xlsx")).toUtf8();
    const QByteArray tmp = book().dir.path().toUtf8();
    const auto columns = kind().columns();
    QVector<int> index;
    for (const SearchColumn &c : columns)
        index << rows.fieldIndex(c.field);
    for (auto _ : state) {
        lxw_workbook_options o{};
        o.constant_memory = LXW_TRUE;
        o.tmpdir = const_cast<char *>(tmp.constData());
        lxw_workbook *wb = workbook_new_opt(path.constData(), &o);
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet1");
        lxw_format *money = workbook_add_format(wb);
        format_set_num_format(money, "#,##0.00;[Red]-#,##0.00");
        lxw_format *date = workbook_add_format(wb);
        format_set_num_format(date, "yyyy-mm-dd hh:mm;@");
        for (int k = 0; k < columns.size(); ++k)
            worksheet_write_string(ws, 1, lxw_col_t(k), columns[k].header.toUtf8().constData(), nullptr);
        for (int r = 0; r < rows.recordCount(); ++r) {
            rows.setPosition(r);
            for (int k = 0; k < columns.size(); ++k) {
                const QVariant v = rows.value(index[k]);
                if (v.isNull())
                    continue;
                if (columns[k].kind == ColumnKind::Money) {
                    worksheet_write_number(ws, lxw_row_t(r + 2), lxw_col_t(k), v.toDouble(), money);
                } else if (columns[k].kind == ColumnKind::Date) {
                    const QString s = v.toString();
                    lxw_datetime d{s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt(), 0, 0, 0};
                    worksheet_write_datetime(ws, lxw_row_t(r + 2), lxw_col_t(k), &d, date);
                } else {
                    const QByteArray t = v.toString().toUtf8();
                    if (!t.isEmpty())
                        worksheet_write_string(ws, lxw_row_t(r + 2), lxw_col_t(k), t.constData(), nullptr);
                }
            }
        }
        workbook_close(wb);
    }
    peakMemory(state);
}

} // namespace

BENCHMARK(Search)->Arg(0)->Arg(1)->ArgNames({"name_like"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareQuery)->Arg(0)->Arg(1)->ArgNames({"name_like"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareStep)->Arg(0)->Arg(1)->ArgNames({"name_like"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareCount)->Arg(0)->Arg(1)->ArgNames({"name_like"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScrollToEnd)->Arg(0)->ArgNames({"name_like"})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(SortByHeader)->Arg(0)->Arg(4)->ArgNames({"column"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Export)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BareXlsx)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    book(); // written once, before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
