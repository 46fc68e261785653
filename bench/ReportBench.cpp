/*
 * Times two report paths with Google Benchmark: laying out one receipt rendered from its template,
 * and rendering a gift book of many rows and writing it as a PDF. gift builds one record,
 * ReceivedGiftReportFields turns it into template fields, and a loaded ReportTemplate renders them
 * and supplies the page layout and title for WriteDocumentPdf. main selects Qt's offscreen
 * platform before creating the QApplication, so both benchmarks run without a display.
 */
#include "core/db/Money.h"
#include "core/platform/Printer.h"
#include "ledger/Report.h"
#include "ledger/ReportTemplate.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// Varying the id, name suffix and amount with i keeps the rows of a book distinct from one
// another.
QVariantMap gift(int i)
{
    return {{QStringLiteral("InID"), i},
            {QStringLiteral("EnterName"), QStringLiteral("王建国%1").arg(i)},
            {QStringLiteral("InClientName"), QStringLiteral("婚宴")},
            {QStringLiteral("InClientStye"), QStringLiteral("同学")},
            {QStringLiteral("InDate"), QStringLiteral("2024-05-01 00:00:00")},
            {QStringLiteral("InMoney"), QVariant::fromValue(Money::fromUnits(8880000 + i * 10000))},
            {QStringLiteral("SLP"), QStringLiteral("茅台酒两瓶")},
            {QStringLiteral("LPJZ"), 3000},
            {QStringLiteral("SLMan"), QStringLiteral("李秀英")},
            {QStringLiteral("InNote"), QStringLiteral("新郎的大学同学，从上海赶来")}};
}

} // namespace

// The shipped receipt: fields, Mustache and the laid-out document, as printing does it.
static void BM_ReceiptDocument(benchmark::State &state)
{
    ReportTemplate t;
    // A missing template skips this benchmark with a message instead of aborting the whole run.
    if (!t.load(ReportTemplatePath(QStringLiteral("收礼收据")))) {
        state.SkipWithError("no shipped receipt template beside the program");
        return;
    }
    for (auto _ : state) {
        auto doc = t.render(ReceivedGiftReportFields(gift(1)));
        // DoNotOptimize on the page count keeps the render from being optimised away.
        benchmark::DoNotOptimize(doc->pageCount());
    }
}
BENCHMARK(BM_ReceiptDocument)->Unit(benchmark::kMillisecond);

// The gift book of N rows written as a PDF file.
static void BM_GiftBookPdf(benchmark::State &state)
{
    ReportTemplate t;
    if (!t.load(ReportTemplatePath(QStringLiteral("礼薄")))) {
        state.SkipWithError("no shipped gift book template beside the program");
        return;
    }
    // Rows are built once, outside the timed loop, so only rendering and writing are measured.
    QVariantList rows;
    for (int i = 0; i < state.range(0); ++i)
        rows << ReceivedGiftReportFields(gift(i));
    // The same path is overwritten on every iteration, and the folder goes when dir leaves scope.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("book.pdf"));
    for (auto _ : state) {
        auto doc = t.render({{QStringLiteral("rows"), rows}, {QStringLiteral("Memo6"), QStringLiteral("累计：1")}});
        benchmark::DoNotOptimize(WriteDocumentPdf(*doc, t.pageLayout(), path, t.title()));
    }
    // Counting rows as items lets the 12-row and 240-row cases compare per row.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GiftBookPdf)->Arg(12)->Arg(240)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, since that is when the platform is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
