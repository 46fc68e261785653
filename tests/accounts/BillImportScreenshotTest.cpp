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
    const QString size = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    EXPECT_TRUE(screen->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("bill-import-%1.png").arg(size))));
    window->close();
}
