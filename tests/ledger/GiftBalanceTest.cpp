#include "TestSupport.h"
#include "core/settings/AppPaths.h"
#include "core/db/RecordSet.h"
#include "ledger/base/GiftBalance.h"
#include "ledger/base/GiftKind.h"

#include <QDir>
#include <QProcess>

namespace {

struct Gift
{
    bool received;
    const char *name;
    const char *relation;
    const char *date;
    const char *occasion;
    QVariant amount;
    QVariant presentValue;
};

} // namespace

class GiftBalanceTest : public DbTest
{
protected:
    void add(const QList<Gift> &gifts)
    {
        for (const Gift &g : gifts) {
            const QString sql = g.received
                ? QStringLiteral("INSERT INTO InMoney (EnterName, InClientStye, InDate, InClientName, InMoney, LPJZ) "
                                 "VALUES (?, ?, ?, ?, ?, ?)")
                : QStringLiteral("INSERT INTO OutMoney (EnterName, OutClientStye, OutDate, OutClientName, OutMoney, LPJZ) "
                                 "VALUES (?, ?, ?, ?, ?, ?)");
            db().exec(sql, {QString::fromUtf8(g.name), QString::fromUtf8(g.relation),
                            QString::fromUtf8(g.date) + " 00:00:00", QString::fromUtf8(g.occasion), g.amount,
                            g.presentValue});
        }
    }
    QStringList lines()
    {
        QStringList out;
        for (const BalanceRow &r : GiftBalance(db()))
            out << BalanceLine(r);
        return out;
    }
};

TEST_F(GiftBalanceTest, OneRowPerPersonAndRelationWithTotalsAndReturnsOwed)
{
    add({
        // 张三 under two relations; his name typed with blanks both ways.
        {true, "张三", "朋友", "2024-05-01", "婚宴", 500, QVariant()},
        {true, "张 三", "朋友", "2025-01-10", "满月", 300, 150},
        {false, "张　三 ", "朋友", "2024-10-01", "寿宴", 600, QVariant()},
        {true, "张三", "同事", "2023-02-02", "乔迁", 200, QVariant()},
        // 李四 gave only presents; we never gave: owed.
        {true, "李四", "亲戚", "2024-03-03", "婚宴", QVariant(), 880},
        // 王五: we gave after his gift: not owed; letter case of the relation differs.
        {true, "Wang Wu", "Colleague", "2024-01-01", "婚宴", 1000, 0},
        {false, "wangwu", "colleague", "2024-06-01", "婚宴", 1200, QVariant()},
        // 赵六: only given, never received: not owed, a negative balance.
        {false, "赵六", "邻居", "2024-07-07", "丧事", 100.5, QVariant()},
        // 钱七: gifts both ways on the same day: not owed.
        {true, "钱七", "朋友", "2024-08-08", "婚宴", 200, QVariant()},
        {false, "钱七", "朋友", "2024-08-08", "婚宴", 200, QVariant()},
    });
    // Names in pinyin order (li, qian, zhang, zhao), the relations too (peng, tong),
    // Latin names after the Chinese ones.
    EXPECT_EQ(lines().join("\n").toStdString(), QStringList({
                                                    "李四|亲戚|880.00|0.00|880.00|1",
                                                    "钱七|朋友|200.00|200.00|0.00|0",
                                                    "张三|朋友|950.00|600.00|350.00|1",
                                                    "张三|同事|200.00|0.00|200.00|1",
                                                    "赵六|邻居|0.00|100.50|-100.50|0",
                                                    "WangWu|Colleague|1000.00|1200.00|-200.00|0",
                                                }).join("\n").toStdString());

    const QVector<BalanceRow> rows = GiftBalance(db());
    ASSERT_EQ(rows.size(), 6);
    const BalanceRow &zhang = rows[2];
    EXPECT_EQ(zhang.receivedCount, 2);
    EXPECT_EQ(zhang.givenCount, 1);
    EXPECT_EQ(zhang.lastReceivedDate.left(10), "2025-01-10");
    EXPECT_EQ(zhang.lastReceivedOccasion, "满月");
    EXPECT_EQ(zhang.lastReceivedAmount, Money::fromUnits(300 * Money::Scale));
    EXPECT_EQ(zhang.lastGivenOccasion, "寿宴");
    EXPECT_EQ(rows[0].lastReceivedAmount, Money::fromUnits(880 * Money::Scale)); // a present's value

    // A person's history: both ways, by date, whatever the blanks in the name.
    QStringList history;
    for (const HistoryEntry &h : GiftHistory(db(), "张三 ", "朋友"))
        history << QString("%1 %2 %3").arg(h.date.left(10), h.received ? "收" : "送", h.amount.toString());
    EXPECT_EQ(history, (QStringList{"2024-05-01 收 500.00", "2024-10-01 送 600.00", "2025-01-10 收 300.00"}));
    EXPECT_EQ(GiftHistory(db(), "wangwu", "COLLEAGUE").size(), 2);

    // The command line prints the same rows.
    QProcess hbtool;
    hbtool.start(QDir(ProgramFolder()).filePath("hbtool"), {"balance", db().path()});
    ASSERT_TRUE(hbtool.waitForFinished(60000));
    EXPECT_EQ(hbtool.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(hbtool.readAllStandardOutput()).toStdString(),
              (lines().join("\n") + "\n").toStdString());
}

TEST_F(GiftBalanceTest, FilterAndSort)
{
    add({{true, "张三", "朋友", "2024-05-01", "婚宴", 500, QVariant()},
         {true, "李四", "亲戚", "2024-03-03", "婚宴", 300, QVariant()},
         {false, "李四", "亲戚", "2024-04-03", "婚宴", 300, QVariant()},
         {true, "王五", "朋友", "2024-01-01", "婚宴", 1000, QVariant()}});
    const QVector<BalanceRow> rows = GiftBalance(db());
    auto names = [&](const BalanceFilter &f) {
        QStringList out;
        for (const BalanceRow &r : rows)
            if (f.matches(r))
                out << r.name;
        return out;
    };
    const QList<std::pair<BalanceFilter, QStringList>> cases = {
        {{}, {"李四", "王五", "张三"}},
        {{"朋友", "", false}, {"王五", "张三"}},
        {{"", "zs", false}, {"张三"}},
        {{"", "张", false}, {"张三"}},
        {{"", "%", false}, {}},
        {{"", "", true}, {"王五", "张三"}},
        {{"亲戚", "", true}, {}},
    };
    for (const auto &[filter, expected] : cases)
        EXPECT_EQ(names(filter), expected) << filter.text.toStdString() << filter.relation.toStdString();

    QVector<BalanceRow> sorted = rows;
    SortBalance(sorted, BalanceColumn::Received, true);
    EXPECT_EQ(sorted[0].name, "王五");
    EXPECT_EQ(sorted[2].name, "李四");
    SortBalance(sorted, BalanceColumn::Balance, false);
    EXPECT_EQ(sorted[0].name, "李四");
}

TEST_F(GiftBalanceTest, SuggestedReturnRisesToTheNextCustomaryFigure)
{
    const QList<Money> figures = ReturnFigures();
    ASSERT_EQ(figures.size(), 15);
    const QList<std::pair<double, double>> cases = {
        {0, 0}, {66, 200}, {200, 200}, {201, 300}, {888, 1000}, {2600, 2600}, {9999.99, 10000}, {12000, 12000}};
    for (const auto &[received, suggested] : cases)
        EXPECT_EQ(SuggestedReturn(Money::fromDouble(received), figures), Money::fromDouble(suggested)) << received;
    // A table of the household's own; a setting without a figure falls back to the built-in one.
    EXPECT_EQ(SuggestedReturn(Money::fromDouble(450), ReturnFigures("666, 888，1888")), Money::fromDouble(666));
    EXPECT_EQ(ReturnFigures("abc"), figures);
}

TEST_F(GiftBalanceTest, SameOccasionCountsTheNameAtThatBanquetOnThatDay)
{
    add({{true, "张 三", "朋友", "2026-05-01", "婚宴", 200, QVariant()},
         {true, "张三", "朋友", "2026-05-02", "婚宴", 200, QVariant()},
         {true, "张三", "朋友", "2026-05-01", "满月", 200, QVariant()},
         {false, "张三", "朋友", "2026-05-01", "婚宴", 200, QVariant()}});
    const qint64 first = db().scalar("SELECT MIN(InID) FROM InMoney").toLongLong();
    const QDate day(2026, 5, 1);
    const GiftKind &in = GiftKind::received();
    struct Case
    {
        QString name;
        QString occasion;
        QDate day;
        qint64 except;
        int count;
    };
    const QList<Case> cases = {
        {"张三", "婚宴", day, 0, 1},      {"张三 ", " 婚宴", day, 0, 1}, {"张三", "婚宴", day, first, 0},
        {"张三", "婚宴", day.addDays(2), 0, 0}, {"李四", "婚宴", day, 0, 0}, {"", "婚宴", day, 0, 0},
        {"张三", "寿宴", day, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SameOccasionGifts(db(), in, c.name, c.occasion, c.day, c.except), c.count)
            << c.name.toStdString() << c.occasion.toStdString();
    EXPECT_EQ(SameOccasionGifts(db(), GiftKind::given(), "张三", "婚宴", day), 1);
    EXPECT_EQ(SameOccasionHint("张三", "婚宴", day, 0), QString());
}
