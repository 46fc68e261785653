// Backup and restore of a long-kept book (100,000 gifts, 100,000 incomes and
// 20 MB of debt attachments; HB_BENCH_ATTACH_MB scales the attachments): the
// checked backup beside the bare sqlcipher_export it is built on, the check a
// restore makes of the chosen file, and a whole restore with its safety copy.
#include "BenchSupport.h"
#include "core/db/BackupService.h"
#include "core/db/DatabaseLock.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// One key serves the book, its exports and the restore checks.
const QString Key = QStringLiteral("bench-key");
constexpr int BookRows = 100000;


// The live book, written once and kept open as the program keeps it.
Database &book()
{
    // The book is built on the first call and kept open, so every benchmark here shares the same
    // connection.
    static Database db;
    if (db.isOpen())
        return db;
    const QString p = BenchPath(QStringLiteral("sysdb.dll"));
    db.create(p, Key);
    CreateSchema(db, ProgramVersion);
    Transaction t(db);
    // Each i adds one gift and one income with the same InID, linked through SZInID and LSInID.
    for (int i = 1; i <= BookRows; ++i) {
        db.exec(QStringLiteral("INSERT INTO InMoney (InID, EnterName, InClientName, InClientStye, InDate, InMoney, "
                               "SLMan, SZInID) VALUES (?, ?, '婚宴', '亲戚', '2026-01-01 00:00:00', ?, 'admin', ?)"),
                {i, QStringLiteral("客人%1").arg(i), 100 + i % 900, i});
        db.exec(QStringLiteral("INSERT INTO InMoneyAccount (InID, InDate, InMoney, InType, SRMan, InNote, LSInID) "
                               "VALUES (?, '2026-01-01 00:00:00', ?, '礼金收入', 'admin', '收礼', ?)"),
                {i, 100 + i % 900, i});
    }
    // HB_BENCH_ATTACH_MB is used only when it is above zero; otherwise 20 attachments of 1 MiB
    // each are written.
    const int megabytes = qEnvironmentVariableIntValue("HB_BENCH_ATTACH_MB") > 0
                              ? qEnvironmentVariableIntValue("HB_BENCH_ATTACH_MB")
                              : 20;
    QByteArray blob(1024 * 1024, '\0');
    for (int i = 0; i < megabytes; ++i) {
        // The bytes depend on i, so each attachment has different contents.
        for (int j = 0; j < blob.size(); ++j)
            blob[j] = char((j * 31 + i * 7) & 0xff);
        db.exec(QStringLiteral("INSERT INTO DebtRecord_Accessories (DEDID, AType, AName, AMemo) VALUES (1, 1, ?, ?)"),
                {QStringLiteral("附件%1.jpg").arg(i), blob});
    }
    t.commit();
    return db;
}

void BareExport(benchmark::State &state)
{
    Database &db = book();
    const QString target = BenchPath(QStringLiteral("bare.dat"));
    for (auto _ : state) {
        db.exportTo(target, Key);
        // Removing the export makes each iteration write a new file instead of replacing one.
        QFile::remove(target);
    }
}
BENCHMARK(BareExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void CheckedBackup(benchmark::State &state)
{
    Database &db = book();
    // A new lock that is never held, so the backup runs without a shared hold on the book.
    DatabaseLock lock;
    BackupService service(db, lock);
    const QString target = BenchPath(QStringLiteral("backup.dat"));
    for (auto _ : state) {
        if (!service.backup(target).ok)
            state.SkipWithError("backup failed");
    }
}
BENCHMARK(CheckedBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

void RestoreCheck(benchmark::State &state)
{
    Database &db = book();
    const QString source = BenchPath(QStringLiteral("source.dat"));
    // The source is exported once and then reused by later runs and by WholeRestore.
    if (!QFile::exists(source))
        db.exportTo(source, Key);
    for (auto _ : state) {
        if (!BackupService::CandidateProblem(source, Key).isEmpty())
            state.SkipWithError("check failed");
    }
}
BENCHMARK(RestoreCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void WholeRestore(benchmark::State &state)
{
    Database &db = book();
    DatabaseLock lock;
    // The lock holds the book shared before the restore, as the open book is held while in use.
    lock.holdShared(db.path());
    BackupService service(db, lock);
    const QString source = BenchPath(QStringLiteral("source.dat"));
    if (!QFile::exists(source))
        db.exportTo(source, Key);
    for (auto _ : state) {
        const BackupOutcome out = service.restore(source);
        if (!out.ok)
            state.SkipWithError("restore failed");
        // Removing the safety copy is left out of the timing, and it keeps copies from piling up
        // over the iterations.
        state.PauseTiming();
        QFile::remove(out.safetyCopy);
        state.ResumeTiming();
    }
}
BENCHMARK(WholeRestore)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
