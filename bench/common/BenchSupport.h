#pragma once

#include <QString>

// A file in the benchmarks' own temporary folder, which lies beside the program
// (HB_BENCH_DIR chooses the disk): disk syncs are part of what is measured, and a
// memory file system has none. The folder is removed when the program ends.
QString BenchPath(const QString &name);
