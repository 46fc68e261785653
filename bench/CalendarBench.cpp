#include "core/calendar/Astronomy.h"
#include "core/calendar/ChineseCalendar.h"

#include <benchmark/benchmark.h>

// Gregorian to lunar for every day 1900-01-31..2101-01-28.
static void BM_GregorianToLunarEveryDay(benchmark::State &state)
{
    const QDate first = FirstLunarDay();
    const QDate last = LastLunarDay();
    for (auto _ : state) {
        for (QDate d = first; d <= last; d = d.addDays(1))
            benchmark::DoNotOptimize(GregorianToLunar(d));
    }
    state.SetItemsProcessed(state.iterations() * (first.daysTo(last) + 1));
}
BENCHMARK(BM_GregorianToLunarEveryDay)->Unit(benchmark::kMillisecond);

// The same days there and back.
static void BM_RoundTripEveryDay(benchmark::State &state)
{
    const QDate first = FirstLunarDay();
    const QDate last = LastLunarDay();
    for (auto _ : state) {
        for (QDate d = first; d <= last; d = d.addDays(1))
            benchmark::DoNotOptimize(LunarToGregorian(*GregorianToLunar(d)));
    }
    state.SetItemsProcessed(state.iterations() * (first.daysTo(last) + 1));
}
BENCHMARK(BM_RoundTripEveryDay)->Unit(benchmark::kMillisecond);

// Everything the month calendar shows for a day: lunar date, term and the three
// stem-branch numbers (term days already worked out).
static void BM_CalendarCellEveryDay(benchmark::State &state)
{
    const QDate first = FirstLunarDay();
    const QDate last = LastLunarDay();
    for (QDate d = first; d <= last; d = d.addDays(1))
        SolarTermOfDay(d);
    for (auto _ : state) {
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            benchmark::DoNotOptimize(GregorianToLunar(d));
            benchmark::DoNotOptimize(SolarTermOfDay(d));
            benchmark::DoNotOptimize(YearGanZhi(d) + MonthGanZhi(d) + DayGanZhi(d));
        }
    }
    state.SetItemsProcessed(state.iterations() * (first.daysTo(last) + 1));
}
BENCHMARK(BM_CalendarCellEveryDay)->Unit(benchmark::kMillisecond);

// The 24 term moments of one year from the solar theory (what the first look at
// a year costs).
static void BM_SolarTermsOfAYear(benchmark::State &state)
{
    int year = 1900;
    for (auto _ : state) {
        for (int n = 0; n < 24; ++n)
            benchmark::DoNotOptimize(astro::SolarTermMoment(year, n));
        year = year == 2100 ? 1900 : year + 1;
    }
}
BENCHMARK(BM_SolarTermsOfAYear)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
