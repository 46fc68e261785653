/*
 * Takes whole-screen pictures of the received and given searches and of the balance window,
 * holding figures in the millions, then the balance after a return gift, then a search of 100000
 * rows, for inspection by eye. SetUp maximizes the main window and lets the real screen width
 * decide whether task windows open as MDI children or top-level windows. TaskWindows collects the
 * windows of both kinds, so openWindow and closeAll work either way. shoot waits for painting and
 * names each picture after the screen size and the given name.
 */
#include "MdiHost.h"

#include "core/widgets/WindowHost.h"
#include "ledger/GiftBalanceWindow.h"
#include "ledger/ReceivedGiftSearchWindow.h"
#include "GiftWindowWidgets.h"
#include "ledger/GivenGiftSearchWindow.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

// Pictures of the gift searches and the balance holding large figures, taken
// of the whole screen (a window manager's frames included) to look at by eye.
// Runs only when HB_SCREENSHOT_DIR names a folder; tools/window-screenshots.sh
// --figures runs it under Xvfb with openbox at 1280x800 and 800x600.
class FiguresScreenshot : public MdiHostTest
{
protected:
    void SetUp() override
    {
        MdiHostTest::SetUp();
        SetScreenWidthOverride(0); // the real screen decides MDI child or window
        main->showMaximized();
        // The wait gives the maximized window time to settle before anything opens in it.
        QTest::qWait(300);
    }
    void shoot(const QString &name)
    {
        // The wait lets the windows repaint before the grab.
        QTest::qWait(600);
        QScreen *screen = QGuiApplication::primaryScreen();
        // The screen size in the name keeps runs at different resolutions from overwriting each
        // other.
        const QString tag = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
        // grabWindow(0) grabs the whole screen, frames included.
        screen->grabWindow(0).save(QDir(out).filePath(tag + QLatin1Char('-') + name + QStringLiteral(".png")));
    }
    QWidget *openWindow(const char *action)
    {
        run(action);
        QApplication::processEvents();
        const auto windows = TaskWindows();
        // The newest task window is the last in the list.
        return windows.isEmpty() ? nullptr : windows.last();
    }
    // The task windows open, MDI children or top-level.
    QList<QWidget *> TaskWindows()
    {
        QList<QWidget *> out;
        for (QMdiSubWindow *s : subs())
            out << s->widget();
        // Top-level task windows are added only when visible, not already found among the MDI
        // children, not menus, and either a search or a balance window.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible() && !w->inherits("QMenu") && !out.contains(w)
                && (qobject_cast<SearchWindow *>(w) || qobject_cast<GiftBalanceWindow *>(w)))
                out << w;
        return out;
    }
    void closeAll()
    {
        for (QWidget *w : TaskWindows())
            CloseTaskWindow(w);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Read when the fixture is created; when it is empty, the test skips itself.
    QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
};

TEST_F(FiguresScreenshot, SearchesAndBalanceWithLargeFigures)
{
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    const char *in = "INSERT INTO InMoney (EnterName, InClientStye, InDate, InClientName, InMoney, LPJZ, SLMan) "
                     "VALUES (?, ?, ?, '婚宴', ?, 0, 'admin')";
    // Received: 12,345,678.90 + 600 + 5,000 + 4,854.50 = 12,356,133.40.
    db().exec(in, {"张三", "朋友", "2026-05-01 00:00:00", "12345678.90"});
    db().exec(in, {"李四", "亲戚", "2026-05-01 00:00:00", "600"});
    db().exec(in, {"王五", "同事", "2026-05-01 00:00:00", "5000"});
    db().exec(in, {"赵六", "朋友", "2026-05-01 00:00:00", "4854.50"});
    // Given: 9,876,543.21 + 500 = 9,877,043.21.
    const char *given = "INSERT INTO OutMoney (EnterName, OutClientStye, OutDate, OutClientName, OutMoney, LPJZ, SLMan) "
                        "VALUES (?, ?, ?, '寿宴', ?, 0, 'admin')";
    db().exec(given, {"王五", "同事", "2025-10-01 00:00:00", "9876543.21"});
    db().exec(given, {"李四", "亲戚", "2025-10-01 00:00:00", "500"});

    for (const auto &[action, name] : {std::pair{"N9", "收礼查询"}, std::pair{"N10", "送礼查询"}}) {
        auto *w = qobject_cast<SearchWindow *>(openWindow(action));
        ASSERT_TRUE(w);
        w->search();
        shoot(QString::fromUtf8(name));
        closeAll();
    }

    auto *balance = qobject_cast<GiftBalanceWindow *>(openWindow("actGiftBalance"));
    ASSERT_TRUE(balance);
    shoot(QStringLiteral("礼尚往来对账"));
    // Finds the row whose name matches, so the history is opened for the person who has both a
    // received and a given gift.
    int li = -1;
    for (int r = 0; r < balance->model->rowCount(); ++r)
        if (balance->model->rows()[r].name == QStringLiteral("李四"))
            li = r;
    ASSERT_GE(li, 0);
    std::unique_ptr<QDialog> dialog(balance->historyOf(li));
    auto *history = qobject_cast<GiftHistoryDialog *>(dialog.get());
    history->show();
    // The card opens modally when 回礼 is clicked, so the timer presses save from inside its event
    // loop.
    QTimer::singleShot(300, [] {
        if (auto *card = GiftWindowOfKind<GiftCardWindow>(QApplication::activeModalWidget(), GiftKind::given()))
            GiftCardWidgets(*card).BtnSaveClose->click();
    });
    history->btnReturnGift->click();
    shoot(QStringLiteral("往来明细-回礼后"));
    // Deleting the history dialog leaves the updated balance row in view for the next picture.
    dialog.reset();
    shoot(QStringLiteral("礼尚往来对账-回礼后"));
    closeAll();

    // 100,000 gifts of 500.00 to 590.00: 54,500,000.00 in all.
    db().exec(QStringLiteral("DELETE FROM InMoney"));
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                             "INSERT INTO InMoney (EnterName, InClientStye, InDate, InClientName, InMoney, LPJZ, SLMan) "
                             "SELECT '宾客' || i, '朋友', '2026-05-01 00:00:00', '婚宴', 500 + (i % 10) * 10, 0, 'admin' "
                             "FROM n"));
    auto *w = qobject_cast<SearchWindow *>(openWindow("N9"));
    ASSERT_TRUE(w);
    w->search();
    shoot(QStringLiteral("收礼查询-100000"));
    closeAll();
}
