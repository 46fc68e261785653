#include "core/security/Login.h"
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// What a login costs: the stored hash checked against a typed password.
static void BM_PasswordCheck(benchmark::State &state)
{
    const QString stored = Passwords::Hash(QStringLiteral("secret"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Passwords::Check(QStringLiteral("secret"), stored, QStringLiteral("qorn071")));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond);

// Rows appended through a RecordSet on the encrypted file, one transaction per row
// as a window posts them.
static void BM_RecordSetPost(benchmark::State &state)
{
    QTemporaryDir dir;
    Database db;
    db.create(QDir(dir.path()).filePath(QStringLiteral("bench.dll")), QStringLiteral("bench-key"));
    CreateSchema(db, ProgramVersion);
    RecordSet rs(db);
    rs.open(QStringLiteral("SELECT * FROM InMoney WHERE 1 = 0"));
    for (auto _ : state) {
        rs.append();
        rs.setValue(QStringLiteral("EnterName"), QStringLiteral("张三"));
        rs.setValue(QStringLiteral("InClientName"), QStringLiteral("婚宴"));
        rs.setValue(QStringLiteral("InDate"), QStringLiteral("2026-12-13 00:00:00"));
        rs.setValue(QStringLiteral("InMoney"), 200);
        rs.post();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordSetPost)->Unit(benchmark::kMicrosecond);
