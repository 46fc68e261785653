// Stores, edits and deletes gifts with generated incomes through the gift store,
// as fast as it can, until it is killed. Each operation is written to the log
// before it starts ("B ...") and after its commit returned ("D ...").
//   crash_writer DATABASE LOG SEED
#include "core/db/DataModule.h"
#include "core/settings/Settings.h"
#include "core/db/RecordSet.h"
#include "ledger/base/GiftStore.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

// Log file descriptor opened in main; it stays -1 until then, so logLine must not run before the
// open has succeeded.
int g_log = -1;

// One write per line: the page cache keeps it when the process is killed.
void logLine(const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    // A short write aborts instead of retrying, so each line reaches the log whole from a single
    // call or the process stops there.
    if (::write(g_log, bytes.constData(), size_t(bytes.size())) != bytes.size())
        std::abort();
}

Money yuan(qint64 n)
{
    // Converts whole yuan to Money units by multiplying by Money::Scale, so yuan(25) is 25 * Scale
    // units.
    return Money::fromUnits(n * Money::Scale);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: crash_writer DATABASE LOG SEED\n");
        return 2;
    }
    // O_APPEND lets every run with the same LOG add after the earlier lines; mode 0600 only
    // applies when the file is created here.
    g_log = ::open(QFile::encodeName(args[2]).constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (g_log < 0)
        return 2;
    // toUInt yields 0 for text that is not a number, so a bad SEED runs as seed 0.
    const quint32 seed = args[3].toUInt();

    try {
        DataModule module;
        module.Connect(args[1], DatabaseKey());
        // Called before GiftStore is built and before the query, both of which go through
        // MainDb().
        SetDataModule1(&module);
        GiftStore store(MainDb());
        QList<qint64> ids;
        // Ids already in InMoney are loaded so edits and deletes can also reach rows left by
        // earlier runs.
        for (RecordSet rs = MainDb().query(QStringLiteral("SELECT InID FROM InMoney")); !rs.eof(); rs.next())
            ids << rs.value(0).toLongLong();

        // The same seed over the same starting database gives the same sequence of operations and
        // amounts.
        std::mt19937 rng(seed);
        const IncomeOption income{true, QStringLiteral("礼金收入")};
        for (int n = 0;; ++n) {
            const int op = int(rng() % 10);
            const qint64 amount = 1 + qint64(rng() % 9999);
            // Values 0 to 4 add (half the time), 5 to 7 edit, 8 and 9 delete; with no known id
            // every step adds. Amounts run from 1 to 9999 yuan.
            if (op < 5 || ids.isEmpty()) {
                GiftRecord gift;
                gift.enterName = QStringLiteral("g%1-%2").arg(seed).arg(n);
                gift.occasion = QStringLiteral("婚宴");
                // Month and day cycle with n: n = 13 gives 2026-02-14.
                gift.date = QDateTime(QDate(2026, 1 + n % 12, 1 + n % 28), QTime(0, 0));
                gift.amount = yuan(amount);
                gift.receiver = QStringLiteral("admin");
                // The B line goes out before store, so a log that ends on B without its D marks
                // the operation the kill interrupted.
                logLine(QStringLiteral("B add %1 %2").arg(gift.enterName).arg(amount));
                store.store(gift, income);
                // Logs gift.inId as it stands after store returned; that id is then kept for later
                // edits and deletes.
                logLine(QStringLiteral("D add %1 %2").arg(gift.enterName).arg(gift.inId));
                ids << gift.inId;
            } else if (op < 8) {
                const qint64 id = ids.at(int(rng() % ids.size()));
                std::optional<GiftRecord> gift = store.read(id);
                // A known id that can no longer be read ends the run with exit code 3.
                if (!gift)
                    return 3;
                gift->amount = yuan(amount);
                logLine(QStringLiteral("B edit %1 %2").arg(id).arg(amount));
                store.store(*gift, income);
                logLine(QStringLiteral("D edit %1").arg(id));
            } else {
                // takeAt drops the id before the delete, so it is never picked again.
                const qint64 id = ids.takeAt(int(rng() % ids.size()));
                logLine(QStringLiteral("B del %1").arg(id));
                store.remove(id);
                logLine(QStringLiteral("D del %1").arg(id));
            }
        }
    } catch (const DbError &e) {
        // Database errors end with code 1; 2 is kept for usage and log problems.
        std::fprintf(stderr, "crash_writer: %s\n", e.what());
        return 1;
    }
}
