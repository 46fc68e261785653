// Opening the attachments of a transaction that holds 50 photographs of about
// 5 MB each: the window is made and every thumbnail is ready (they are made
// off the user-interface thread), and the window alone with its list. Beside
// them, the work one thumbnail takes and its two halves (reading the stored
// bytes, decoding them scaled), and decoding one photograph at full size, which
// the list never does.
#include "core/db/DataModule.h"
#include "core/db/Schema.h"
#include "debts/annex/AnnexPicture.h"
#include "debts/annex/AnnexWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Pictures = 50;

// A 12-megapixel photograph-like JPEG: smooth light with grain, about 5 MB.
QByteArray Photograph(int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(56)) - 28;
            line[x] = qRgb(qBound(0, x / 16 + grain, 255), qBound(0, y / 12 + grain, 255),
                           qBound(0, 128 + (x + y) / 40 - grain, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}

struct Book
{
    QTemporaryDir dir;
    DataModule module;
    qint64 dedId = 0;
    qint64 firstId = 0;
    QByteArray photo;
    Book()
    {
        Database &db = module.ADOConnectionMain;
        db.create(dir.filePath(QStringLiteral("sysdb.dll")), QStringLiteral("bench"));
        CreateSchema(db, QStringLiteral("V7.1"));
        SetDataModule1(&module);
        db.exec(QStringLiteral("INSERT INTO DebtRecord_Detail (DRID, DDate, JYType, DMoneys) "
                               "VALUES (1, '2026-03-05 00:00:00', '借入', 1000)"));
        dedId = db.lastInsertId();
        AnnexStore store(db);
        for (int i = 0; i < Pictures; ++i) {
            // A few different photographs, each stored as a row of its own.
            if (i < 5)
                photo = Photograph(i);
            const qint64 id = store.add(dedId, AnnexKind::Picture, QStringLiteral("票据"), photo);
            if (i == 0)
                firstId = id;
        }
    }
};

Book &book()
{
    static Book b;
    return b;
}

void OpenWindow(benchmark::State &state)
{
    for (auto _ : state) {
        AnnexWindow w(nullptr, book().dedId);
        while (w.model()->isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (w.model()->rowCount() != Pictures
            || w.model()->index(Pictures - 1).data(AnnexListModel::ThumbnailRole).value<QImage>().isNull())
            state.SkipWithError("thumbnails missing");
    }
    state.counters["photo_MB"] = double(book().photo.size()) / (1024 * 1024);
    state.counters["per_picture"] =
        benchmark::Counter(Pictures, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The window with its list, before the thumbnails have come: what the user
// waits for before the window is there.
void OpenWindowListOnly(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto w = std::make_unique<AnnexWindow>(nullptr, book().dedId);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (w->model()->rowCount() != Pictures)
            state.SkipWithError("list incomplete");
    }
}

void OneThumbnail(benchmark::State &state)
{
    AnnexStore store(MainDb());
    for (auto _ : state)
        benchmark::DoNotOptimize(AnnexThumbnail(store.content(book().firstId), AnnexListModel::ThumbnailBox));
}

void ReadStoredBytes(benchmark::State &state)
{
    AnnexStore store(MainDb());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.content(book().firstId));
}

void ScaledDecode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AnnexThumbnail(book().photo, AnnexListModel::ThumbnailBox));
}

void FullDecode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeAnnexPicture(book().photo));
}

} // namespace

// CPU time counts the worker threads too.
BENCHMARK(OpenWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(OpenWindowListOnly)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(OneThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadStoredBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScaledDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FullDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    book(); // written once, before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetDataModule1(nullptr);
    return 0;
}
