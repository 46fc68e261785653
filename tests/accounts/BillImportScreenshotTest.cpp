#include "TestSupport.h"
#include "FindWidget.h"

#include "accounts/BillImportWindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

// The import window with a bill open, as the screen shows it, written only
// when HB_SCREENSHOT_DIR names a folder (run under a window manager).
class BillImportScreenshot : public DbTest
{
};

TEST_F(BillImportScreenshot, SaveWindow)
{
    const QString folder = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    BillImportWindow *window = ShowBillImport();
    ASSERT_TRUE(window->openFile(QStringLiteral(HB_TEST_AREA_DIR "/data/bills/wechat.csv")));
    QTest::qWait(500);
    QScreen *screen = QGuiApplication::primaryScreen();
    // The caller names the screen size (HB_SCREENSHOT_TAG, e.g. 800x600).
    const QString size = qEnvironmentVariable("HB_SCREENSHOT_TAG", QStringLiteral("screen"));
    EXPECT_TRUE(screen->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("bill-import-%1.png").arg(size))));
    window->close();
}
