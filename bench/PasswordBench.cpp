// Opening the book with a password beside opening it with the key setting: the
// difference is the Argon2id derivation of the key, which costs the same for
// every guess at the password. The derivation alone is measured too; at the
// cost new passwords get it must stay between 0.2 and 1 s.
#include "BenchSupport.h"
#include "core/db/BookKey.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/settings/Settings.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const QString Password = QStringLiteral("一家人的密码");

// A small book under the key setting and a copy of it under the password.
QString plainBook()
{
    static const QString path = [] {
        const QString p = BenchPath(QStringLiteral("plain.dll"));
        QFile::remove(p);
        Database db;
        db.create(p, DatabaseKey());
        CreateSchema(db, ProgramVersion);
        return p;
    }();
    return path;
}

QString passwordBook()
{
    static const QString path = [] {
        const QString p = BenchPath(QStringLiteral("password.dll"));
        QFile::remove(p);
        Database db;
        db.open(plainBook(), DatabaseKey());
        db.exportTo(p, BookKey::NewKey(Password));
        return p;
    }();
    return path;
}

void OpenWithKeySetting(benchmark::State &state)
{
    const QString path = plainBook();
    for (auto _ : state) {
        Database db;
        BookKey::Open(db, path, QString(), Database::Journal::AsFound);
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")));
    }
}
BENCHMARK(OpenWithKeySetting)->Unit(benchmark::kMillisecond)->Iterations(10);

void OpenWithPassword(benchmark::State &state)
{
    const QString path = passwordBook();
    for (auto _ : state) {
        Database db;
        BookKey::Open(db, path, Password, Database::Journal::AsFound);
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")));
    }
}
BENCHMARK(OpenWithPassword)->Unit(benchmark::kMillisecond)->Iterations(5);

void Argon2idDerivation(benchmark::State &state)
{
    const QByteArray salt = BookKey::NewSalt(BookKey::DefaultCost());
    for (auto _ : state)
        benchmark::DoNotOptimize(BookKey::Derive(Password, salt));
    state.counters["passes"] = BookKey::DefaultCost().passes;
    state.counters["MiB"] = BookKey::DefaultCost().memoryMiB;
}
BENCHMARK(Argon2idDerivation)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
