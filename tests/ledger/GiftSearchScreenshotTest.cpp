/*
 * Fills the received-gift table with twelve varied rows, then opens the received and given search
 * windows in turn, runs each one's search and saves a grab of it as a PNG in the folder that
 * HB_SCREENSHOT_DIR names.
 */
#include "TestSupport.h"

#include "core/platform/base/Clock.h"
#include "ledger/ReceivedGiftSearchWindow.h"
#include "ledger/GivenGiftSearchWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Saves a picture of the gifts-received search to look at; runs only when
// HB_SCREENSHOT_DIR names a folder.
TEST_F(DbTest, GiftSearchScreenshot)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    const QStringList names = {"张三", "李四", "王小明", "赵六", "钱七", "孙八", "周九", "吴十", "郑一", "冯二", "陈三", "褚四"};
    // Rows vary with the index so the grid looks mixed: indexes 0, 3, 6 and 9 are 亲戚, indexes 1, 5
    // and 9 carry a 毛毯 worth 150, amounts cycle from 200 to 600, and the days run 01 to 12.
    for (int i = 0; i < names.size(); ++i)
        db().exec(QStringLiteral("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLP, LPJZ, "
                                 "SLMan, InNote) VALUES (?, '婚宴', ?, ?, ?, ?, ?, 'admin', ?)"),
                  {names[i], i % 3 ? QStringLiteral("朋友") : QStringLiteral("亲戚"),
                   QStringLiteral("2026-05-%1 00:00:00").arg(i + 1, 2, 10, QLatin1Char('0')), 200 + 100 * (i % 5),
                   i % 4 == 1 ? QStringLiteral("毛毯") : QString(), i % 4 == 1 ? 150 : 0,
                   i == 2 ? QStringLiteral("代表全家，“百年好合”") : QString()});
    auto shoot = [&out](GiftSearchWindow &w, const char *file) {
        w.resize(800, 560);
        w.show();
        w.searchButton()->click();
        // qWait handles events for 50 ms, so the searched rows are laid out before the widget is
        // grabbed.
        QTest::qWait(50);
        w.grab().save(QDir(out).filePath(QString::fromLatin1(file)));
    };
    ReceivedGiftSearchWindow received;
    shoot(received, "inmoney-search.png");
    GivenGiftSearchWindow given;
    shoot(given, "outmoney-search.png");
}
