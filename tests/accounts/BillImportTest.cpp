// Reading WeChat Pay and Alipay bills, the row decisions, the batch and its undo.
#include "TestSupport.h"

#include "accounts/base/BillImport.h"
#include "accounts/base/CategoryStore.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/settings/AppPaths.h"
#include "core/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace BillImport;

namespace {

// Builds the path of a fixture in the test area's data/bills folder; the name is taken as UTF-8 so
// Chinese file names would survive.
QString fixture(const char *name)
{
    return QDir(QStringLiteral(HB_TEST_AREA_DIR "/data/bills")).filePath(QString::fromUtf8(name));
}

// Returns the fixture's whole contents, or an empty byte array when it cannot be opened, so a
// missing fixture shows up as failed content checks rather than a crash.
QByteArray fixtureBytes(const char *name)
{
    QFile f(fixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The WeChat bill's text without its byte order mark.
QString wechatText()
{
    // mid(3) drops exactly three leading bytes, the length of the UTF-8 mark; the result seeds
    // both the no-mark copy and every broken variant in the refusal test.
    return QString::fromUtf8(fixtureBytes("wechat.csv").mid(3));
}

// Records a non-fatal failure carrying the reader's own message and hands back a default File, so
// the calling test goes on and reports its later checks too.
File mustRead(const QString &path)
{
    QString error;
    std::optional<File> f = read(path, &error);
    EXPECT_TRUE(f.has_value()) << error.toStdString();
    return f.value_or(File());
}

// One expected row; amount is compared as the Money's text, e.g. "28.16", and decision through its
// display text.
struct Expected
{
    const char *counterparty;
    Decision decision;
    const char *amount;
    const char *orderNo;
};

// Sizes are asserted first so the indexing below stays in range; an ASSERT here returns only from
// this helper, not from the test.
void expectRows(const File &file, const QList<Expected> &expected)
{
    ASSERT_EQ(file.rows.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Row &r = file.rows[i];
        EXPECT_EQ(r.counterparty, QString::fromUtf8(expected[i].counterparty));
        // Comparing decisionText rather than the enum makes a failure print readable words.
        EXPECT_EQ(decisionText(r.decision), decisionText(expected[i].decision));
        EXPECT_EQ(r.amount.toString(), QString::fromUtf8(expected[i].amount));
        EXPECT_EQ(r.orderNo, QString::fromUtf8(expected[i].orderNo));
    }
}

// WeChat rows in file order: row 1 refunds row 0 (same counterparty and amount, its own order
// number), and the card transfer in row 4 is skipped.
const QList<Expected> WeChatRows = {
    {"美团", Decision::Expense, "28.16", "4200001234202405201234567890"},
    {"美团", Decision::Refund, "28.16", "4200001234202405211111111111"},
    {"京东", Decision::Expense, "1200.00", "4200001234202405192222222222"},
    {"张三", Decision::Income, "66.00", "1000050001202405183333333333"},
    {"招商银行(1234)", Decision::Skipped, "500.00", "4200001234202405174444444444"},
    {"早餐店", Decision::Expense, "8.00", "4200001234202405165555555555"},
    {"李四", Decision::Income, "7.50", "1000050001202405156666666666"},
};

const QList<Expected> AlipayRows = {
    {"海底捞", Decision::Expense, "256.00", "2024051022001400001234567890"},
    {"海底捞", Decision::Refund, "56.00", "2024051022001400001234567890_56"},
    {"超市", Decision::Expense, "100.00", "2024051222001400009999999999"},
    {"超市", Decision::Skipped, "45.00", "2024051322001400008888888888"},
    {"公司", Decision::Income, "3000.00", "2024051422001400007777777777"},
    {"余额宝", Decision::Skipped, "0.00", "2024051522001400006666666666"},
};

class BillImportTest : public DbTest
{
protected:
    // Reads then decides against the live database, so the outcome depends on what is already
    // booked (duplicates, paired purchases) and on the learned rules.
    File decided(const QString &path)
    {
        File f = mustRead(path);
        decide(db(), f);
        return f;
    }
    // The table name is pasted into the SQL text, so callers pass only fixed table names.
    int rowsOf(const char *table) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))).toInt(); }
    QString expenseTotal()
    {
        // Sums OutMoney over every expense row; refunds are stored there too, which is why the
        // total drops after a refund.
        return Money::fromVariant(db().scalar(QStringLiteral("SELECT total(OutMoney) FROM OutMoneyAccount"))).toString();
    }
    // Type 0 goes under parent 1 and any other type under parent 2, matching the ParentID check in
    // the refund test; the id is returned even if add fails, so callers that need it assert it is
    // positive.
    qint64 addCategory(int type, const char *name)
    {
        CategoryStore::Node n;
        EXPECT_EQ(CategoryStore(db()).add(type == 0 ? 1 : 2, QString::fromUtf8(name), &n), CategoryStore::Result::Ok);
        return n.id;
    }
};

} // namespace

TEST_F(BillImportTest, EveryFormOfTheBillReadsToTheSameDecisions)
{
    // The WeChat bill as csv with and without byte order mark and as a
    // workbook; Alipay's in GBK with padded cells and a trailer.
    struct Case
    {
        const char *name;
        QString path;
        Kind kind;
        const QList<Expected> *rows;
    };
    // A copy of the WeChat bill re-encoded without its mark, written to the test's data folder so
    // it reads as a separate file.
    const QString noBom = dataPath(QStringLiteral("wechat-nobom.csv"));
    {
        QFile f(noBom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(wechatText().toUtf8());
    }
    const Case cases[] = {
        {"csv with BOM", fixture("wechat.csv"), Kind::WeChat, &WeChatRows},
        {"csv without BOM", noBom, Kind::WeChat, &WeChatRows},
        {"xlsx", fixture("wechat.xlsx"), Kind::WeChat, &WeChatRows},
        {"alipay GBK", fixture("alipay.csv"), Kind::Alipay, &AlipayRows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const File f = decided(c.path);
        EXPECT_EQ(f.kind, c.kind);
        expectRows(f, *c.rows);
        // Checks the first row's time parsed to the second, in both the WeChat and Alipay layouts.
        EXPECT_EQ(f.rows[0].time, QDateTime::fromString(c.kind == Kind::WeChat ? "2024-05-20 18:30:12"
                                                                                : "2024-05-10 12:00:00",
                                                        QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // The refund is paired with the purchase it returns.
        EXPECT_EQ(f.rows[1].refundOf, 0);
        // statedRows is the count the bill announces about itself; it must equal the rows actually
        // parsed.
        EXPECT_EQ(f.statedRows, c.rows->size());
    }
    const File wechat = decided(fixture("wechat.csv"));
    EXPECT_EQ(wechat.rows[0].line, 18);
    EXPECT_EQ(wechat.rows[0].item, QStringLiteral("外卖订单"));
    // Stated expense 1236.16 = 28.16 + 1200.00 + 8.00; the refund and the 500.00 card transfer
    // (stated as neutral) are not in it.
    EXPECT_EQ(wechat.statedExpense.count, 3);
    EXPECT_EQ(wechat.statedExpense.amount.toString(), QStringLiteral("1236.16"));
    EXPECT_EQ(wechat.statedNeutral.amount.toString(), QStringLiteral("500.00"));
    EXPECT_EQ(wechat.rows[4].reason, QStringLiteral("中性交易"));
    const File alipay = decided(fixture("alipay.csv"));
    EXPECT_EQ(alipay.rows[0].item, QStringLiteral("火锅"));
    EXPECT_EQ(alipay.rows[3].reason, QStringLiteral("交易关闭"));
    EXPECT_EQ(alipay.rows[5].reason, QStringLiteral("不计收支"));
    EXPECT_EQ(alipay.statedIncome.amount.toString(), QStringLiteral("3000.00"));
    // Read against the fixtures the fields are incomes|expenses|refunds|skipped|duplicates: 公司;
    // 海底捞 and 超市; one refund; the closed order and 余额宝; none.
    EXPECT_EQ(count(alipay).line(), QStringLiteral("1|2|1|2|0"));
}

TEST_F(BillImportTest, BadFilesAreRefusedNamingTheLine)
{
    const QString text = wechatText();
    // QString::replace changes every occurrence, so each replacement string is picked to appear
    // once in the bill.
    auto replaced = [&](const char *from, const char *to) {
        QString t = text;
        t.replace(QString::fromUtf8(from), QString::fromUtf8(to));
        return t.toUtf8();
    };
    QByteArray resaved = replaced("2024-05-20 18:30:12", "\"2024/5/20 18:30\"");
    QByteArray truncated = text.toUtf8();
    truncated.chop(60); // cuts into the last row
    // Drops the final newline, then cuts back to just after the previous one, removing the whole
    // last row: six rows remain while the header still promises 共7笔.
    QString lastRowDropped = text;
    lastRowDropped.chop(1);
    lastRowDropped = lastRowDropped.left(lastRowDropped.lastIndexOf(QLatin1Char('\n')) + 1);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QStringList expected; // fragments of the message
    };
    // Line numbers follow from the header on 17: the cut last row is 24 (18 + 6), 京东's order
    // number is on 20, 早餐店's amount on 23. The order-number search includes its trailing tab so
    // the scientific form replaces the whole cell.
    const Case cases[] = {
        {"re-saved by a spreadsheet", resaved, {"第18行", "没有秒"}},
        {"cut inside a row", truncated, {"第24行", "不完整"}},
        {"cut after a row", lastRowDropped.toUtf8(), {"共7笔", "不完整"}},
        {"unknown header", replaced("交易单号", "流水号"), {"第17行", "既不是"}},
        {"amount that does not read", replaced("¥8.00", "¥8.0O"), {"第23行", "金额", "¥8.0O"}},
        {"order number as a power of ten", replaced("4200001234202405192222222222\t", "4.20000E+27"),
         {"第20行", "科学计数法"}},
        {"no header at all", QByteArray("姓名,电话\n张三,139\n"), {"找不到"}},
        {"empty", QByteArray(), {"空"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // readCsv works on raw bytes with a display file name; on refusal it returns no value and
        // writes the message through error.
        EXPECT_FALSE(readCsv(c.bytes, QStringLiteral("bill.csv"), &error).has_value());
        for (const QString &fragment : c.expected)
            EXPECT_TRUE(error.contains(fragment)) << error.toStdString();
    }
    // A workbook whose times came out as days alone.
    const QStringList sheet[] = {
        {"交易时间", "交易类型", "交易对方", "商品", "收/支", "金额(元)", "支付方式", "当前状态", "交易单号", "商户单号", "备注"},
        {"2024-05-20", "商户消费", "美团", "外卖", "支出", "28.16", "零钱", "支付成功", "42000001", "", "/"},
    };
    QString error;
    // The cell callback is 1-based for rows and columns; QStringList::value returns an empty
    // string past the end, so the 2-by-11 sheet needs no bounds check. Row 2 is the first data
    // row, hence 第2行.
    EXPECT_FALSE(readCells([&](int r, int c) { return sheet[r - 1].value(c - 1); }, 2, 11, QStringLiteral("bill.xlsx"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("第2行")) && error.contains(QStringLiteral("只有日期"))) << error.toStdString();
    // A quoted amount with a thousands separator is no fault.
    EXPECT_TRUE(text.contains(QStringLiteral("\"¥1,200.00\"")));
}

TEST_F(BillImportTest, RefundsLowerTheSpendingAndReimportAddsNothing)
{
    File wechat = decided(fixture("wechat.csv"));
    const Result first = store(db(), wechat, QStringLiteral("admin"));
    EXPECT_EQ(first.counts.line(), QStringLiteral("2|3|1|1|0"));
    // Two incomes; four expense rows are the three purchases plus the refund, which is booked as
    // an expense row.
    EXPECT_EQ(rowsOf("InMoneyAccount"), 2);
    EXPECT_EQ(rowsOf("OutMoneyAccount"), 4);
    // 支出 1236.16 less the refund of 28.16; the refunded meal nets to nothing.
    EXPECT_EQ(expenseTotal(), QStringLiteral("1208.00"));
    // OutNote carries the counterparty, so the LIKE picks both 美团 rows, which sum to zero.
    EXPECT_EQ(Money::fromVariant(db().scalar(QStringLiteral("SELECT total(OutMoney) FROM OutMoneyAccount WHERE OutNote LIKE ?"),
                                             {QStringLiteral("%美团%")}))
                  .toString(),
              QStringLiteral("0.00"));
    // Newest first, so the current record is 张三 on 05-18 rather than 李四 on 05-15.
    RecordSet income = db().query(QStringLiteral("SELECT * FROM InMoneyAccount ORDER BY InDate DESC"));
    EXPECT_EQ(income.text(QStringLiteral("InNote")), QStringLiteral("张三"));
    EXPECT_EQ(income.dateTime(QStringLiteral("InDate")),
              QDateTime::fromString(QStringLiteral("2024-05-18 08:00:00"), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(income.text(QStringLiteral("SRMan")), QStringLiteral("admin"));
    // With no category chosen, rows are booked under Uncategorised, which store creates on demand.
    EXPECT_EQ(income.text(QStringLiteral("InType")), Uncategorised);
    // 未分类 was made under both roots.
    for (int type : {0, 1}) {
        RecordSet c = db().query(QStringLiteral("SELECT * FROM InOutClass WHERE Name = ? AND Type = ?"), {Uncategorised, type});
        ASSERT_EQ(c.recordCount(), 1);
        // Under the income root (1) for type 0 and the expense root (2) for type 1; Path is the
        // chain ",root,id,".
        EXPECT_EQ(c.integer(QStringLiteral("ParentID")), type == 0 ? 1 : 2);
        EXPECT_EQ(c.text(QStringLiteral("Path")),
                  QStringLiteral(",%1,%2,").arg(type == 0 ? 1 : 2).arg(c.integer(QStringLiteral("IOCID"))));
    }

    // The same file, and the workbook holding the same rows: all duplicates.
    for (const QString &again : {fixture("wechat.csv"), fixture("wechat.xlsx")}) {
        File f = decided(again);
        // Against what is booked, every row of either form is a duplicate; the skipped transfer
        // still counts as skipped. Storing this adds no rows.
        EXPECT_EQ(count(f).line(), QStringLiteral("0|0|0|1|6"));
        store(db(), f, QStringLiteral("admin"));
    }
    EXPECT_EQ(rowsOf("InMoneyAccount"), 2);
    EXPECT_EQ(rowsOf("OutMoneyAccount"), 4);
    EXPECT_EQ(expenseTotal(), QStringLiteral("1208.00"));

    // An Alipay refund of a purchase booked by an earlier file takes the
    // purchase's category.
    const qint64 hotpot = addCategory(1, "餐饮");
    ASSERT_GT(hotpot, 0);
    File alipay = decided(fixture("alipay.csv"));
    // Setting the purchase's category carries over to its paired refund in the same file.
    setCategory(alipay, 0, QStringLiteral("餐饮"));
    EXPECT_EQ(alipay.rows[1].category, QStringLiteral("餐饮"));
    File onlyPurchase = alipay;
    onlyPurchase.rows.removeAt(1);
    // Only the purchase is booked, with its category, so the refund must later find it in the
    // database.
    store(db(), onlyPurchase, QStringLiteral("admin"));
    File refundLater = decided(fixture("alipay.csv"));
    EXPECT_EQ(refundLater.rows[1].decision, Decision::Refund);
    // -1 rather than an index: the purchase it returns is no longer in this file's rows but
    // already booked, and the refund takes its category from there.
    EXPECT_EQ(refundLater.rows[1].refundOf, -1);
    EXPECT_EQ(refundLater.rows[1].category, QStringLiteral("餐饮"));
}

TEST_F(BillImportTest, UndoRemovesExactlyTheBatchAndRulesAreLearned)
{
    addCategory(1, "餐饮");
    addCategory(1, "数码");
    addCategory(0, "红包");
    const qint64 before = rowsOf("OutMoneyAccount");
    File wechat = decided(fixture("wechat.csv"));
    // Returns how many rows it changed: the 美团 purchase and its refund.
    EXPECT_EQ(applyToCounterparty(wechat, 0, QStringLiteral("餐饮")), 2); // the purchase and its refund
    setCategory(wechat, 2, QStringLiteral("数码"));
    setCategory(wechat, 3, QStringLiteral("红包"));
    const Result w = store(db(), wechat, QStringLiteral("admin"));
    const Result a = store(db(), decided(fixture("alipay.csv")), QStringLiteral("admin"));
    // WeChat books 4 expense rows, Alipay 3 (two purchases, one refund). Import records exist only
    // for rows not skipped: 7 − 1 for WeChat, 6 − 2 for Alipay.
    EXPECT_EQ(rowsOf("OutMoneyAccount"), before + 4 + 3);
    EXPECT_EQ(rowsOf("BillImport"), 6 + 4);

    const QList<Batch> batches = history(db());
    ASSERT_EQ(batches.size(), 2);
    // history lists the newest batch first, so the Alipay batch stored last is at index 0.
    EXPECT_EQ(batches[0].id, a.batchId);
    EXPECT_EQ(batches[0].kind, Kind::Alipay);
    EXPECT_EQ(batches[1].fileName, QStringLiteral("wechat.csv"));
    EXPECT_EQ(batches[1].counts.line(), QStringLiteral("2|3|1|1|0"));

    ASSERT_TRUE(undo(db(), w.batchId));
    // A batch can be undone only once; the second call finds nothing and returns false.
    EXPECT_FALSE(undo(db(), w.batchId));
    EXPECT_EQ(rowsOf("OutMoneyAccount"), before + 3);
    EXPECT_EQ(rowsOf("InMoneyAccount"), 1);
    EXPECT_EQ(rowsOf("BillImport"), 4);
    EXPECT_EQ(history(db()).size(), 1);
    // Only Alipay remains: 256.00 + 100.00 − 56.00 = 300.00.
    EXPECT_EQ(expenseTotal(), QStringLiteral("300.00"));

    // The family's choices came back as rules: the bill decided again books
    // 美团 and its refund under 餐饮, 京东 under 数码, 张三 under 红包.
    File again = decided(fixture("wechat.csv"));
    // The undo removes the bookings but keeps the rules learned from the categories chosen before
    // storing.
    EXPECT_EQ(count(again).line(), QStringLiteral("2|3|1|1|0"));
    EXPECT_EQ(again.rows[0].category, QStringLiteral("餐饮"));
    EXPECT_EQ(again.rows[1].category, QStringLiteral("餐饮"));
    EXPECT_EQ(again.rows[2].category, QStringLiteral("数码"));
    EXPECT_EQ(again.rows[3].category, QStringLiteral("红包"));
    EXPECT_EQ(again.rows[5].category, Uncategorised);
    // An income rule does not touch expenses of the same name.
    EXPECT_EQ(matchRule(rules(db()), 1, QStringLiteral("张三"), QString()), QString());
    // A rule naming a category that no longer exists gives 未分类.
    QList<Rule> edited = rules(db());
    // The appended rule names a category missing from the category tree.
    edited << Rule{0, 1, QStringLiteral("早餐"), QStringLiteral("不存在的类别")};
    saveRules(db(), edited);
    EXPECT_EQ(decided(fixture("wechat.csv")).rows[5].category, Uncategorised);
}

TEST_F(BillImportTest, AFailedImportStoresNothing)
{
    File stale = decided(fixture("wechat.csv"));
    // Row counts of every table a store can touch, including rules and categories.
    auto snapshot = [&] {
        return QStringList{QString::number(rowsOf("InMoneyAccount")), QString::number(rowsOf("OutMoneyAccount")),
                           QString::number(rowsOf("BillImport")), QString::number(rowsOf("BillBatch")),
                           QString::number(rowsOf("BillRule")), QString::number(rowsOf("InOutClass"))};
    };
    const QStringList empty = snapshot();
    // Stopped through the progress callback.
    EXPECT_THROW(store(db(), stale, QStringLiteral("admin"), [](int, int) { return false; }), DbError);
    // The progress callback returning false stops the store with DbError and leaves every table as
    // it was, including the categories it would have created.
    EXPECT_EQ(snapshot(), empty);
    // The same rows booked meanwhile: the stale preview is refused as a whole.
    store(db(), decided(fixture("wechat.csv")), QStringLiteral("admin"));
    const QStringList booked = snapshot();
    // The preview decided before the booking still calls its rows new; store refuses it whole and
    // books none of it.
    EXPECT_THROW(store(db(), stale, QStringLiteral("admin")), DbError);
    EXPECT_EQ(snapshot(), booked);
    // Neither failure leaves a transaction open on the connection.
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(BillImportTest, HbtoolImportsAndRefusesWhatIsNoBill)
{
    const QString hbtool = QDir(ProgramFolder()).filePath(QStringLiteral("hbtool"));
    // Runs hbtool's import-bill on the test database and waits up to 60 seconds; exit code and
    // trimmed stderr come back through the pointers, trimmed stdout as the result.
    auto run = [&](const QStringList &args, int *code, QString *err) {
        QProcess p;
        p.start(hbtool, QStringList{QStringLiteral("import-bill"), db().path()} + args);
        p.waitForFinished(60000);
        *code = p.exitCode();
        *err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    // An operator named 妈妈 so that member=妈妈 resolves while member=nobody does not.
    db().exec(QStringLiteral("INSERT INTO Operator (UserName, UserPw) VALUES ('妈妈', '')"));
    const QString notBill = dataPath(QStringLiteral("notes.csv"));
    {
        QFile f(notBill);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("日期,金额\n2024-05-01,10\n");
    }
    struct Case
    {
        QStringList args;
        int code;
        const char *out;
        const char *err;
    };
    // Cases share one database and run in order: the refusals come before any import, so BillBatch
    // is still empty when each is checked; Alipay is booked next, then the workbook, after which
    // the csv finds only duplicates.
    const Case cases[] = {
        {{notBill}, 1, "", "找不到"},
        {{fixture("alipay.csv"), "member=nobody"}, 1, "", "nobody"},
        {{fixture("alipay.csv"), "member=妈妈"}, 0, "1|2|1|2|0", ""},
        {{fixture("wechat.xlsx")}, 0, "2|3|1|1|0", ""},
        {{fixture("wechat.csv")}, 0, "0|0|0|1|6", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        int code = -1;
        QString err;
        EXPECT_EQ(run(c.args, &code, &err), QString::fromUtf8(c.out));
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << err.toStdString();
        if (c.code != 0) {
            EXPECT_EQ(rowsOf("BillBatch"), 0);
        }
    }
    // The Alipay rows imported with member=妈妈 carry 妈妈 as the one who paid.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ZCMan FROM OutMoneyAccount WHERE OutNote LIKE ?"), {QStringLiteral("%海底捞%")}).toString(),
              QStringLiteral("妈妈"));
    // Without member= the first member by name books the rows.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SRMan FROM InMoneyAccount WHERE InNote = '张三'")).toString(),
              QStringLiteral("admin"));
}
