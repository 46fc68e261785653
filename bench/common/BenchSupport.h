#pragma once

#include <QString>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

// A file in the benchmarks' own temporary folder, which lies beside the program
// (HB_BENCH_DIR chooses the disk): disk syncs are part of what is measured, and a
// memory file system has none. The folder is removed when the program ends.
QString BenchPath(const QString &name);

// Times each iteration on its own: the mean and the 99th percentile of one
// operation, in milliseconds. For benchmarks run with UseManualTime.
template <typename Op>
void timeEach(benchmark::State &state, Op op)
{
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        op();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        ms.push_back(took.count() * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    state.counters["mean_ms"] = ms.empty() ? 0 : sum / double(ms.size());
    state.counters["p99_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
}
