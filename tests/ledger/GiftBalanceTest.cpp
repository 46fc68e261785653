/*
 * Checks the gift balance. GiftBalance groups InMoney and OutMoney rows into one BalanceRow per
 * person and relation, and BalanceLine prints a row as name|relation|received|given|balance|owed.
 * GiftHistory and PersonBalance look up one person, BalanceFilter and SortBalance narrow and order
 * rows, ReturnFigures and SuggestedReturn choose a return amount, and SameOccasionGifts counts
 * gifts from one banquet. The tests write straight into the tables with SQL, so they can store
 * blanks, NULLs, text amounts and untyped columns.
 */
#include "TestSupport.h"
#include "core/settings/AppPaths.h"
#include "core/db/RecordSet.h"
#include "ledger/base/GiftBalance.h"
#include "ledger/base/GiftKind.h"

#include <QDir>
#include <QProcess>

namespace {

// One gift as inserted. received selects InMoney or OutMoney, and the QVariant fields let a case
// leave the amount or present value NULL with QVariant().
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
    // Binds each gift to the six columns in order. The date gets " 00:00:00" appended, so callers
    // give only the day.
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
    // Keeps GiftBalance's order, so one joined-string comparison checks both the contents and the
    // order of the rows.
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
    // Worked line for 张三|朋友: received 500 + 300 + the present's 150 = 950, given 600, balance 950
    // − 600 = 350, owed 1. The 同事 gift stays in a row of its own.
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
    // Index 2 is 张三|朋友, the third expected line.
    const BalanceRow &zhang = rows[2];
    EXPECT_EQ(zhang.receivedCount, 2);
    EXPECT_EQ(zhang.givenCount, 1);
    // left(10) drops the time part of the stored date.
    EXPECT_EQ(zhang.lastReceivedDate.left(10), "2025-01-10");
    EXPECT_EQ(zhang.lastReceivedOccasion, "满月");
    EXPECT_EQ(zhang.lastReceivedAmount, Money::fromUnits(300 * Money::Scale));
    EXPECT_EQ(zhang.lastGivenOccasion, "寿宴");
    // 李四's only gift had no amount, so the present's value 880 stands as the last received amount.
    EXPECT_EQ(rows[0].lastReceivedAmount, Money::fromUnits(880 * Money::Scale)); // a present's value

    // A person's history: both ways, by date, whatever the blanks in the name.
    QStringList history;
    // The trailing blank in the name still finds all three 张三|朋友 gifts.
    for (const HistoryEntry &h : GiftHistory(db(), "张三 ", "朋友"))
        history << QString("%1 %2 %3").arg(h.date.left(10), h.received ? "收" : "送", h.amount.toString());
    EXPECT_EQ(history, (QStringList{"2024-05-01 收 500.00", "2024-10-01 送 600.00", "2025-01-10 收 300.00"}));
    // "Wang Wu"/"wangwu" and "Colleague"/"COLLEAGUE" still meet, so blanks and letter case are
    // ignored in the lookup.
    EXPECT_EQ(GiftHistory(db(), "wangwu", "COLLEAGUE").size(), 2);

    // The command line prints the same rows.
    QProcess hbtool;
    // The hbtool built beside the tests gets "balance" and this database's path. It must exit with
    // 0 within 60 s and print the same lines, each ending in a newline.
    hbtool.start(QDir(ProgramFolder()).filePath("hbtool"), {"balance", db().path()});
    ASSERT_TRUE(hbtool.waitForFinished(60000));
    EXPECT_EQ(hbtool.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(hbtool.readAllStandardOutput()).toStdString(),
              (lines().join("\n") + "\n").toStdString());
}

TEST_F(GiftBalanceTest, SpellingsOfOnePersonMeetInOneRowNamedByTheFirstGift)
{
    // Blanks the statement does not strip (a tab), full-width letters in either
    // case, relations with blanks or none, a day alone beside the same day with
    // a time, ties on the date, an amount kept as text by an old book.
    struct Row
    {
        bool received;
        const char *name;
        QVariant relation;
        const char *date;
        const char *occasion;
        QVariant amount;
        QVariant value;
    };
    const Row book[] = {
        {true, "李\t四", "亲戚", "2024-01-01 00:00:00", "婚宴", 100, 0},
        {true, "李四", "亲戚 ", "2024-02-01 00:00:00", "满月", 200.5, 0},
        {false, "李 四", "亲戚", "2024-01-15 00:00:00", "寿宴", 150, 0},
        {true, "ＪＯＨＮ", " Friend", "2024-05-01 10:00:00", "婚宴", 500, 0},
        {true, "ｊｏｈｎ", "friend", "2024-04-01 00:00:00", "乔迁", QStringLiteral("　88"), 0},
        {true, "王五", QVariant(), "2024-06-01 00:00:00", "婚宴", 300, 0},
        {true, "王五", "", "2024-06-01", "回门", 400, 50},
        {false, "王五", "  ", "2024-06-01 00:00:00", "婚宴", 700, 0},
        {true, "王五", " ", "2024-06-01 00:00:00", "答谢", 100, 0},
        {false, "ZHAO LIU", "邻居", "2024-03-01 00:00:00", "丧事", 100, 0},
        {false, "zhaoliu", "邻居", "2023-03-01 00:00:00", "丧事", 100, 0},
    };
    for (const Row &r : book) {
        const GiftKind &k = r.received ? GiftKind::received() : GiftKind::given();
        db().exec(QStringLiteral("INSERT INTO %1 (EnterName, %2, %3, %4, %5, LPJZ) VALUES (?, ?, ?, ?, ?, ?)")
                      .arg(k.table, k.relation, k.date, k.occasion, k.amount),
                  {QString::fromUtf8(r.name), r.relation, QString::fromUtf8(r.date), QString::fromUtf8(r.occasion),
                   r.amount, r.value});
    }
    // The amount is kept as text in the column, so the totals must convert it rather than read a
    // number.
    ASSERT_EQ(db().scalar("SELECT typeof(InMoney) FROM InMoney WHERE InClientName = '乔迁'").toString(), "text");

    struct Expected
    {
        const char *line;
        int receivedCount;
        int givenCount;
        const char *lastReceivedDate;
        const char *lastReceivedOccasion;
        const char *lastReceivedAmount;
        const char *lastGivenDate;
    };
    // Keyed by the row's name. Among 王五's received gifts tied on 2024-06-01, the expected last one
    // is 答谢, the last inserted. His balance is not owed because a gift went back on that same day.
    const QHash<QString, Expected> expected = {
        {"李四", {"李四|亲戚|300.50|150.00|150.50|1", 2, 1, "2024-02-01 00:00:00", "满月", "200.50", "2024-01-15 00:00:00"}},
        {"ｊｏｈｎ", {"ｊｏｈｎ|friend|588.00|0.00|588.00|1", 2, 0, "2024-05-01 10:00:00", "婚宴", "500.00", ""}},
        {"王五", {"王五||850.00|700.00|150.00|0", 3, 1, "2024-06-01 00:00:00", "答谢", "100.00", "2024-06-01 00:00:00"}},
        {"zhaoliu", {"zhaoliu|邻居|0.00|200.00|-200.00|0", 0, 2, "", "", "0.00", "2024-03-01 00:00:00"}},
    };
    const QVector<BalanceRow> rows = GiftBalance(db());
    EXPECT_EQ(rows.size(), expected.size());
    for (const BalanceRow &r : rows) {
        ASSERT_TRUE(expected.contains(r.name)) << r.name.toStdString();
        const Expected &e = expected[r.name];
        EXPECT_EQ(BalanceLine(r).toStdString(), e.line);
        EXPECT_EQ(r.receivedCount, e.receivedCount) << e.line;
        EXPECT_EQ(r.givenCount, e.givenCount) << e.line;
        EXPECT_EQ(r.lastReceivedDate.toStdString(), e.lastReceivedDate) << e.line;
        EXPECT_EQ(r.lastReceivedOccasion.toStdString(), e.lastReceivedOccasion) << e.line;
        EXPECT_EQ(r.lastReceivedAmount.toString().toStdString(), e.lastReceivedAmount) << e.line;
        EXPECT_EQ(r.lastGivenDate.toStdString(), e.lastGivenDate) << e.line;
    }
    // One person looked up under any of the spellings.
    EXPECT_EQ(BalanceLine(PersonBalance(db(), "ＪＯＨ Ｎ", "FRIEND")).toStdString(), expected["ｊｏｈｎ"].line);
}

// Books from older programs keep values the current columns would turn into
// text: tables whose columns have no type, names and relations stored as
// numbers, dates written with other characters. The rows read them as the
// tables give them, numbers as the program writes them.
TEST_F(GiftBalanceTest, ValuesStoredAsOlderBooksKeepThemGiveTheirRows)
{
    // Recreates both tables with untyped columns, so SQLite keeps each value as it was bound. The
    // amount column is named after the table and the others take the In/Out prefix, e.g. InID and
    // OutClientStye.
    for (const char *table : {"InMoney", "OutMoney"}) {
        const QString prefix = QLatin1String(table) == QLatin1String("InMoney") ? "In" : "Out";
        db().exec(QStringLiteral("DROP TABLE %1").arg(table));
        db().exec(QStringLiteral("CREATE TABLE %1 (%2ID INTEGER PRIMARY KEY, EnterName, %2ClientStye, %2Date, "
                                 "%2ClientName, %1, LPJZ)")
                      .arg(table, prefix));
    }
    struct Row
    {
        bool received;
        QVariant name;
        QVariant relation;
        const char *date;
        QVariant amount;
    };
    // Worked: 42 and "42" meet in one row named 42, with 100 + 50 = 150 and initials "42". 王五's
    // relation 1e20 prints as 1e+20. The byte-array name joins the text 王五 with received 300 and
    // given 200. The ａ/Ａ gifts sum to 10 + 20 + 40 = 70.
    const Row book[] = {
        // A number for a name and for a relation, first by date.
        {true, 42, 1.5, "2024-01-01 00:00:00", 100},
        {true, "42", "1.5", "2024-02-01 00:00:00", 50},
        {true, "王五", 1e20, "2024-03-01 00:00:00", 300},
        {false, QByteArray("王五"), 1e20, "2024-04-01 00:00:00", 200},
        // One person in two spellings the statement keeps apart, on days written
        // in other characters: the texts decide which gift came first and last.
        {true, "ａ", "友", "𠀀", 10},
        {true, "Ａ", "友", "２０２４-01-01", 20},
        {true, "ａ", "友", "2024-05-01", 40},
    };
    for (const Row &r : book) {
        const GiftKind &k = r.received ? GiftKind::received() : GiftKind::given();
        db().exec(QStringLiteral("INSERT INTO %1 (EnterName, %2, %3, %4, %5, LPJZ) VALUES (?, ?, ?, '婚宴', ?, 0)")
                      .arg(k.table, k.relation, k.date, k.occasion, k.amount),
                  {r.name, r.relation, QString::fromUtf8(r.date), r.amount});
    }
    // EnterName stayed an integer, so the untyped table really holds a non-text name.
    ASSERT_EQ(db().scalar("SELECT typeof(EnterName) FROM InMoney WHERE InID = 1").toString(), "integer");

    QStringList lines;
    // Appends the last dates and initials, which BalanceLine leaves out. The ａ row has no
    // initials.
    for (const BalanceRow &r : GiftBalance(db()))
        lines << BalanceLine(r) + "|" + r.lastReceivedDate + "|" + r.lastGivenDate + "|" + r.initials;
    EXPECT_EQ(lines.join("\n").toStdString(), QStringList({
                                                  "42|1.5|150.00|0.00|150.00|1|2024-02-01 00:00:00||42",
                                                  "王五|1e+20|300.00|200.00|100.00|0|2024-03-01 00:00:00|"
                                                  "2024-04-01 00:00:00|WW",
                                                  "ａ|友|70.00|0.00|70.00|1|２０２４-01-01||",
                                              }).join("\n").toStdString());
}

TEST_F(GiftBalanceTest, FilterAndSort)
{
    add({{true, "张三", "朋友", "2024-05-01", "婚宴", 500, QVariant()},
         {true, "李四", "亲戚", "2024-03-03", "婚宴", 300, QVariant()},
         {false, "李四", "亲戚", "2024-04-03", "婚宴", 300, QVariant()},
         {true, "王五", "朋友", "2024-01-01", "婚宴", 1000, QVariant()}});
    const QVector<BalanceRow> rows = GiftBalance(db());
    // Returns, in GiftBalance's order, the names of the rows the filter accepts.
    auto names = [&](const BalanceFilter &f) {
        QStringList out;
        for (const BalanceRow &r : rows)
            if (f.matches(r))
                out << r.name;
        return out;
    };
    // Each filter is {relation, text, owed only}. "zs" matches 张三 by initials, and "%" matches
    // nothing, so it is not a wildcard. 李四 is never owed, because the gift he received came after
    // his own.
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
    // With true, Received puts 王五 (1000) first and 李四 (300) last. With false, Balance puts 李四 (300
    // − 300 = 0) first.
    SortBalance(sorted, BalanceColumn::Received, true);
    EXPECT_EQ(sorted[0].name, "王五");
    EXPECT_EQ(sorted[2].name, "李四");
    SortBalance(sorted, BalanceColumn::Balance, false);
    EXPECT_EQ(sorted[0].name, "李四");
}

TEST_F(GiftBalanceTest, SuggestedReturnRisesToTheNextCustomaryFigure)
{
    // The built-in table has 15 figures. A received amount rises to the smallest figure not below
    // it: 201 gives 300 and 9999.99 gives 10000, while 0 stays 0 and an amount equal to a figure
    // is kept.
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
    // The 张 三 gift is inserted first, so it has the smallest InID and becomes `first` below.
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
    // Each case is name, occasion, day, an id to leave out (0 leaves none) and the expected count.
    // Leaving out `first` drops the only matching received gift, so the count is 0.
    const QList<Case> cases = {
        {"张三", "婚宴", day, 0, 1},      {"张三 ", " 婚宴", day, 0, 1}, {"张三", "婚宴", day, first, 0},
        {"张三", "婚宴", day.addDays(2), 0, 0}, {"李四", "婚宴", day, 0, 0}, {"", "婚宴", day, 0, 0},
        {"张三", "寿宴", day, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SameOccasionGifts(db(), in, c.name, c.occasion, c.day, c.except), c.count)
            << c.name.toStdString() << c.occasion.toStdString();
    // The given table is counted on its own: one 张三 婚宴 gift on that day.
    EXPECT_EQ(SameOccasionGifts(db(), GiftKind::given(), "张三", "婚宴", day), 1);
    // With a count of 0 there is no hint text.
    EXPECT_EQ(SameOccasionHint("张三", "婚宴", day, 0), QString());
}
