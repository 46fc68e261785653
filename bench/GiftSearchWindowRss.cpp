// The memory of the gift search window 收礼查询 showing every gift of a large
// book: the program's resident size (VmRSS) and its peak (VmHWM) before the
// window opens, after the search shows its first page, and after the grid has
// been scrolled to the last row; beside it the bare work, the same SELECT
// stepped through by the engine alone. A program of its own (not a Google
// benchmark): run it offscreen, or under Xvfb to look at the window.
//
//   GiftSearchWindowRss [ROWS] [--book PATH] [--no-paging] [--hold SECONDS]
//
// ROWS gifts (100000 by default) are written into a new book first, by a child
// process, so that the writing leaves nothing in this one's memory; --book
// keeps the book at PATH for the next run; --no-paging leaves out the walk
// through every page of the grid (long at a million rows). --hold keeps the window open so
// that a screenshot can be taken.
#include "BenchSupport.h"

#include "core/db/DataModule.h"
#include "core/db/Database.h"
#include "core/db/RowCursor.h"
#include "core/db/Schema.h"
#include "core/search/SearchGrid.h"
#include "core/security/Login.h"
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"
#include "ledger/ReceivedGiftSearchWindow.h"
#include "ledger/base/GiftSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// "VmRSS" or "VmHWM" of /proc/self/status, in MB.
double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void report(const char *what, double ms, int rows)
{
    std::printf("%-34s %9.1f ms  rows %8d  VmRSS %7.1f MB  VmHWM %7.1f MB\n", what, ms, rows, statusMb("VmRSS:"),
                statusMb("VmHWM:"));
    std::fflush(stdout);
}

void writeBook(const QString &path, int gifts)
{
    Database db;
    db.create(path, DatabaseKey());
    CreateSchema(db, ProgramVersion);
    const QString family[] = {QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("赵"),
                              QStringLiteral("刘")};
    Transaction t(db);
    for (int i = 0; i < gifts; ++i)
        db.exec(QStringLiteral("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLP, "
                               "LPJZ, SLMan, InNote) VALUES (?, '婚宴', '亲戚', ?, ?, '', 0, 'admin', ?)"),
                {family[i % 5] + QString::number(i),
                 QStringLiteral("2024-%1-%2 00:00:00").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                 100 + i % 900, QStringLiteral("第%1桌").arg(i % 50)});
    t.commit();
}

} // namespace

int main(int argc, char **argv)
{
    int gifts = 100000;
    QString bookPath;
    int holdSeconds = 0;
    bool paging = true;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--book") && i + 1 < argc)
            bookPath = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--no-paging"))
            paging = false;
        else if (a == QLatin1String("--hold") && i + 1 < argc)
            holdSeconds = QString::fromLocal8Bit(argv[++i]).toInt();
        else
            gifts = a.toInt();
    }
    QTemporaryDir data;
    SetDataFolderOverride(data.path());
    if (bookPath.isEmpty())
        bookPath = data.filePath(QStringLiteral("sysdb.dll"));
    if (!QFile::exists(bookPath)) {
        const pid_t child = fork();
        if (child == 0) {
            writeBook(bookPath, gifts);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "could not write the book\n");
            return 1;
        }
    }

    QApplication app(argc, argv);
    DataModule module;
    module.Connect(bookPath, DatabaseKey());
    SetDataModule1(&module);
    CurrentLogin().SetUser(QStringLiteral("1"), QStringLiteral("admin"), QString());
    std::printf("book %s\n", qPrintable(bookPath));
    report("book open", 0, 0);

    // The bare work first: the window's SELECT stepped through, every cell read and dropped.
    {
        QElapsedTimer t;
        t.start();
        RowCursor row(MainDb(), GiftSearchKind::received().startStatement());
        int rows = 0;
        qint64 bytes = 0;
        while (row.next()) {
            for (int c = 0; c < 10; ++c)
                bytes += row.text(c).size();
            ++rows;
        }
        report("bare SELECT, every cell read", double(t.nsecsElapsed()) / 1e6, rows);
    }

    // The window deletes itself when the program quits with it open.
    QPointer<ReceivedGiftSearchWindow> w = new ReceivedGiftSearchWindow;
    w->resize(1280, 800);
    w->show();
    QApplication::processEvents();
    report("window open", 0, 0);

    QElapsedTimer t;
    t.start();
    w->searchButton()->click();
    QApplication::processEvents();
    report("search shown (first page)", double(t.nsecsElapsed()) / 1e6, w->model()->rowsRead());
    std::printf("caption: %s\nfooter: %s\n", qPrintable(w->windowTitle()),
                qPrintable(w->footer()->texts().join(QLatin1Char('|'))));

    t.restart();
    w->resultView()->scrollToBottom();
    w->resultView()->viewport()->repaint();
    QApplication::processEvents();
    report("scrolled to the last row", double(t.nsecsElapsed()) / 1e6, w->model()->rowsRead());
    // Page by page through the whole result, as a user holding Page Down would.
    t.restart();
    w->resultView()->scrollToTop();
    const int pageRows = qMax(1, w->resultView()->viewport()->height() / w->resultView()->rowHeight(0));
    for (int top = 0; paging && top < w->model()->rowCount(); top += pageRows) {
        w->resultView()->scrollTo(w->model()->index(top, 0), QAbstractItemView::PositionAtTop);
        w->resultView()->viewport()->repaint();
    }
    report("paged through every row", double(t.nsecsElapsed()) / 1e6, w->model()->rowsRead());
    std::printf("last row: %s\n", qPrintable(w->model()->index(w->model()->rowCount() - 1, 0).data().toString()));

    t.restart();
    w->sortByColumn(4);
    QApplication::processEvents();
    report("sorted by 礼金 (first page)", double(t.nsecsElapsed()) / 1e6, w->model()->rowsRead());

    if (holdSeconds > 0) {
        // The whole screen, as a user would look at a long result.
        w->showMaximized();
        w->sortByColumn(4);
        w->sortByColumn(-1);
        w->search();
        w->resultView()->scrollToBottom();
        QTimer::singleShot(holdSeconds * 1000, &app, &QApplication::quit);
        app.exec();
    }
    delete w.data();
    SetDataModule1(nullptr);
    return 0;
}
