// Storing gifts through the list window's store path: checks, normalisation and
// the gift with its generated income in one transaction, one row at a time as
// Enter at a row's end does it.
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "ledger/base/GiftStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Each iteration builds a new book in its own temporary folder while timing is paused, so only the
// 10,000 checks, normalisations and stores are timed. The argument turns the income option off (0)
// or on (1).
void StoreGifts(benchmark::State &state)
{
    const bool withIncome = state.range(0) != 0;
    const int rows = 10000;
    for (auto _ : state) {
        // Creating the book and its schema is left out of the time. A new folder per iteration
        // means every run stores into an empty table.
        state.PauseTiming();
        QTemporaryDir dir;
        Database db;
        db.create(dir.filePath(QStringLiteral("sysdb.dll")), QStringLiteral("bench"));
        CreateSchema(db, QStringLiteral("V7.1"));
        GiftStore store(db);
        GiftRecord previous;
        previous.occasion = QStringLiteral("婚宴");
        previous.relation = QStringLiteral("亲戚");
        previous.date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
        previous.receiver = QStringLiteral("admin");
        previous.amount = Money::fromUnits(2000000);
        const IncomeOption income{withIncome, QStringLiteral("礼金收入")};
        state.ResumeTiming();
        for (int i = 0; i < rows; ++i) {
            // Each row is carried over from the row stored before it, the first from the values
            // set above. Only the name changes: "客 人0", "客 人1" and so on.
            GiftRecord g = GiftRules::carryOver(previous, true, true);
            g.enterName = QStringLiteral("客 人%1").arg(i);
            // A non-empty message from the check marks the whole benchmark as failed.
            if (!GiftRules::checkListRow(g, income).isEmpty())
                state.SkipWithError("refused");
            GiftRules::normaliseListRow(g);
            store.store(g, income);
            // The next row carries over from this one as it was after normalising.
            previous = g;
        }
    }
    // Items are iterations × 10,000, which is 10,000 at one iteration. The inverted rate below
    // divides the time by the rows: 10,000 rows in 2 s gives 0.0002 s per row.
    state.SetItemsProcessed(state.iterations() * rows);
    // Seconds per stored row.
    state.counters["per_row"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}

} // namespace

static void BM_Store10000Gifts(benchmark::State &state)
{
    StoreGifts(state);
}
// One iteration per argument, since each iteration writes 10,000 rows into a fresh book.
BENCHMARK(BM_Store10000Gifts)->Arg(0)->Arg(1)->ArgNames({"income"})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
