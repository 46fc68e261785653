// The phone book at 20,000 contacts: a sheet of 20,000 rows × 16 fields
// imported from .xlsx and .csv (reading the workbook and the import's one
// transaction measured apart), and the list opened under "全部".
#include "BenchSupport.h"

#include "contacts/base/PhoneBookStore.h"
#include "contacts/base/PhoneImport.h"
#include "contacts/base/SheetReader.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/search/SearchGrid.h"
#include "core/search/base/SheetExport.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

// Rows and Fields are shared by both file writers and by the import plan, so the sheet, the plan
// and the imported count all agree.
constexpr int Rows = 20000;
constexpr int Fields = 16;

// Cell text depends only on row and column, so the xlsx and csv files hold the same cells. Row 5,
// column 2 gives 13900000000 + 35 + 2 = 13900000037, and column 8 gives 100005.
QString cellText(int row, int column)
{
    switch (column) {
    case 0: return QStringLiteral("姓名%1").arg(row);
    case 1: case 2: case 3: return QString::number(13900000000LL + row * 7 + column);
    case 8: return QString::number(100000 + row);
    default: return QStringLiteral("字段%1内容%2").arg(column).arg(row);
    }
}

// These are the columns whose text is all digits. The workbook stores them as numbers, so reading
// the sheet meets numeric cells as well as strings.
bool isNumber(int column)
{
    return (column >= 1 && column <= 3) || column == 8;
}

QString writeXlsx()
{
    const QString path = BenchPath(QStringLiteral("contacts.xlsx"));
    lxw_workbook_options o{};
    o.constant_memory = LXW_FALSE;
    lxw_workbook *wb = workbook_new_opt(path.toUtf8().constData(), &o);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet1");
    // The header "列0" to "列15" goes in row 0 and the data in rows 1 to Rows, which is spreadsheet
    // row 2 onward.
    for (int c = 0; c < Fields; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), QStringLiteral("列%1").arg(c).toUtf8().constData(), nullptr);
    for (int r = 1; r <= Rows; ++r)
        for (int c = 0; c < Fields; ++c) {
            const QString t = cellText(r, c);
            if (isNumber(c))
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), t.toDouble(), nullptr);
            else
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), t.toUtf8().constData(), nullptr);
        }
    workbook_close(wb);
    return path;
}

QString writeCsv()
{
    const QString path = BenchPath(QStringLiteral("contacts.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int r = 0; r <= Rows; ++r) {
        QStringList cells;
        for (int c = 0; c < Fields; ++c)
            cells << (r == 0 ? QStringLiteral("列%1").arg(c) : cellText(r, c));
        f.write(cells.join(QLatin1Char(',')).toUtf8() + '\n');
    }
    return path;
}

// Both statics are written on the first call whatever format is asked for. Format 0 is the xlsx
// file, anything else the csv.
const QString &file(int format)
{
    static const QString xlsx = writeXlsx();
    static const QString csv = writeCsv();
    return format == 0 ? xlsx : csv;
}

struct Book
{
    Database db;
    Book()
    {
        db.create(BenchPath(QStringLiteral("phonebook.dll")), QStringLiteral("bench"));
        CreateSchema(db, QStringLiteral("V7.1"));
    }
};

Book &book()
{
    static Book b;
    return b;
}

// The plan spans rows 2 to Rows + 1, the data below the header. Every import field except Class
// gets the next sheet column from 1 up, and the class is fixed to "朋友".
PhoneImportPlan everyField()
{
    PhoneImportPlan plan{2, Rows + 1, QStringLiteral("朋友"), {}};
    int column = 1;
    for (const PhoneImportField &f : PhoneImportFields())
        if (f.column != QLatin1String("Class"))
            plan.columns.insert(f.column, column++);
    return plan;
}

std::unique_ptr<SheetBook> readBook(int format)
{
    QString error;
    // A file that can't be opened, or a first sheet that can't be selected, stops the program,
    // since any timing would then be meaningless.
    auto b = OpenSheetBook(file(format), &error);
    if (!b || !b->selectSheet(0, &error))
        qFatal("%s", qPrintable(error));
    return b;
}

// Opening the workbook and reading the sheet's cells.
void ReadSheet(benchmark::State &state)
{
    for (auto _ : state) {
        auto b = readBook(int(state.range(0)));
        benchmark::DoNotOptimize(b->rowCount());
    }
}

// The import's one transaction: 20,000 rows, 15 sheet columns and the class.
void ImportRows(benchmark::State &state)
{
    const auto b = readBook(int(state.range(0)));
    const PhoneImportPlan plan = everyField();
    for (auto _ : state) {
        // The table is emptied untimed before each run, so every import inserts all rows into an
        // empty table and the count can be checked against Rows.
        state.PauseTiming();
        book().db.exec(QStringLiteral("DELETE FROM TelNote"));
        state.ResumeTiming();
        const PhoneImportCounts counts = RunPhoneImport(book().db, *b, plan);
        if (counts.imported != Rows)
            state.SkipWithError("not every row was imported");
    }
    state.counters["rows"] = Rows;
}

// Reading and importing together, as the window does after 导入.
void ReadAndImport(benchmark::State &state)
{
    const PhoneImportPlan plan = everyField();
    for (auto _ : state) {
        state.PauseTiming();
        book().db.exec(QStringLiteral("DELETE FROM TelNote"));
        state.ResumeTiming();
        const auto b = readBook(int(state.range(0)));
        RunPhoneImport(book().db, *b, plan);
    }
}

// "全部": every contact into the list's model.
void OpenAll(benchmark::State &state)
{
    // Imports the xlsx first when the table doesn't hold exactly Rows contacts, as when this
    // benchmark runs alone.
    if (book().db.scalar(QStringLiteral("SELECT count(*) FROM TelNote")).toInt() != Rows)
        RunPhoneImport(book().db, *readBook(0), everyField());
    SearchResultModel model(PhoneBookColumns(), QStringLiteral("ID"));
    for (auto _ : state) {
        model.setQuery(book().db, PhoneSortedStatement(PhoneAllStatement(), -1, false), QString());
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.count();
}

} // namespace

BENCHMARK(ReadSheet)->Arg(0)->Arg(1)->ArgNames({"csv"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ImportRows)->Arg(0)->ArgNames({"csv"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAndImport)->Arg(0)->Arg(1)->ArgNames({"csv"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenAll)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Also writes the csv, because both statics initialise on the first call.
    file(0); // written once, before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
