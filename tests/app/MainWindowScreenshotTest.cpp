/*
 * Saves pictures of the main window's other and gifts pages, and of two child windows placed side
 * by side, into HB_SCREENSHOT_DIR, and skips when that variable is empty. The shell and the
 * 1280-pixel screen width are set before the window is built and cleared after it closes.
 */
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "core/widgets/WindowHost.h"
#include "core/platform/Shell.h"

#include <QAction>
#include <QDir>
#include <QPixmap>
#include <QTest>

// Pictures of the main window for looking at, written only when
// HB_SCREENSHOT_DIR names a folder:
//   HB_SCREENSHOT_DIR=/tmp xvfb-run -a core_tests --gtest_filter='MainWindowScreenshot*' -platform xcb
class MainWindowScreenshot : public DbTest
{
};

TEST_F(MainWindowScreenshot, SaveMainWindow)
{
    const QString folder = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    FakeShell shell;
    SetAppShell(&shell);
    // At 1280 pixels task windows open as MDI children, so both appear inside the last picture.
    SetScreenWidthOverride(1280);
    auto *main = new MainWindow;
    main->resize(1180, 740);
    main->show();
    QTest::qWait(300);
    main->selectPage(QStringLiteral("pageOther"));
    QTest::qWait(50);
    EXPECT_TRUE(main->grab().save(QDir(folder).filePath(QStringLiteral("hb-main-other.png"))));
    main->selectPage(QStringLiteral("pageGifts"));
    QTest::qWait(50);
    EXPECT_TRUE(main->grab().save(QDir(folder).filePath(QStringLiteral("hb-main-gifts.png"))));
    main->action(QStringLiteral("N49"))->trigger();
    main->action(QStringLiteral("N49"))->trigger();
    main->action(QStringLiteral("N23"))->trigger();
    QTest::qWait(100);
    EXPECT_TRUE(main->grab().save(QDir(folder).filePath(QStringLiteral("hb-main-children.png"))));
    // Yes answers the exit question so close() goes through, and WA_DeleteOnClose then frees the
    // window.
    recorder.answers = {MsgResult::Yes};
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->close();
    QTest::qWait(20);
    SetScreenWidthOverride(0);
    SetAppShell(nullptr);
}
