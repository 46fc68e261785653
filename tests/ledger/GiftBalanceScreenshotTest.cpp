/*
 * Fills both gift tables with forty made-up gifts, opens the balance window and saves a picture of
 * it and of the history dialog for its first row. The test is skipped when HB_SCREENSHOT_DIR is
 * empty, so an ordinary run writes no files.
 */
#include "TestSupport.h"

#include "ledger/GiftBalanceWindow.h"

#include <QDir>
#include <QTableView>
#include <QTest>

// Saves pictures of the balance and a person's history to look at; runs only
// when HB_SCREENSHOT_DIR names a folder.
TEST_F(DbTest, GiftBalanceScreenshot)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    const QStringList names = {"张三", "李四", "王小明", "赵六", "钱七", "孙八", "周九", "吴十", "郑一", "冯二", "陈三", "褚四"};
    const QStringList occasions = {"婚宴", "满月", "寿宴", "乔迁", "升学"};
    // Each field cycles through its list by index: the name is names[(i*5)%12], so i=3 picks index
    // 3. Odd i go to OutMoney and even i to InMoney, and every ninth gift also gets a present
    // value of 300.
    for (int i = 0; i < 40; ++i) {
        const QString name = names[(i * 5) % names.size()];
        const QString relation = i % 3 ? QStringLiteral("朋友") : QStringLiteral("亲戚");
        const QString date = QStringLiteral("20%1-%2-%3 00:00:00")
                                 .arg(20 + i % 6)
                                 .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(i % 27 + 1, 2, 10, QLatin1Char('0'));
        const char *sql = i % 2 ? "INSERT INTO OutMoney (EnterName, OutClientStye, OutDate, OutClientName, OutMoney, LPJZ) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"
                                : "INSERT INTO InMoney (EnterName, InClientStye, InDate, InClientName, InMoney, LPJZ) "
                                  "VALUES (?, ?, ?, ?, ?, ?)";
        db().exec(sql, {name, relation, date, occasions[i % occasions.size()], 200 + 100 * (i % 7), i % 9 == 0 ? 300 : 0});
    }
    GiftBalanceWindow w;
    w.resize(900, 520);
    w.show();
    // The short wait lets the shown widget lay itself out before grab() paints it.
    QTest::qWait(50);
    w.grab().save(QDir(out).filePath("gift-balance.png"));
    std::unique_ptr<QDialog> history(w.historyOf(0));
    history->show();
    QTest::qWait(50);
    history->grab().save(QDir(out).filePath("gift-history.png"));
}
