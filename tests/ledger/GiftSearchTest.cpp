/*
 * Tests the received and given gift searches end to end: the criteria and the SQL built from them,
 * the search windows driven as a user would, printing and gift-book padding, the Excel workbook
 * read back through Python, and the hbtool command line. GiftSearchTest installs a fixed clock, a
 * fake printer and a fake shell around each test, so times are known and prints and opened files
 * are recorded rather than carried out. addBook seeds five received gifts whose notes hold LIKE
 * wildcards, quotes and a backslash. Other helpers answer modal gift cards from a timer and check
 * that a delete takes the gift's account record with it or takes nothing.
 */
#include "TestSupport.h"

#include "core/settings/AppPaths.h"
#include "core/db/RecordSet.h"
#include "core/platform/base/Clock.h"
#include "core/platform/Printer.h"
#include "core/platform/Shell.h"
#include "core/widgets/AmountEdit.h"
#include "core/search/ExportGrid.h"
#include "ledger/base/GiftStore.h"
#include "ledger/base/GiftSearch.h"
#include "GiftWindowWidgets.h"
#include "SearchModelCheck.h"
#include "core/search/base/SearchRows.h"
#include "ledger/ReceivedGiftSearchWindow.h"
#include "ledger/GivenGiftSearchWindow.h"
#include "ledger/ReportTemplate.h"
#include "core/search/SearchGrid.h"
#include "core/search/base/SheetExport.h"
#include "core/search/base/PrintLimit.h"
#include "core/widgets/SearchWaitingDialog.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QInputMethodEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QLabel>
#include <QTimer>
#include <csignal>
#include <sys/resource.h>

namespace {

// Builds a QStringList from UTF-8 literals, so expected lists of Chinese names can be written as
// plain string lists.
QStringList L(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out << QString::fromUtf8(s);
    return out;
}

// One InMoney row for add. The defaults make a friend's gift with no note and no present, received
// by admin.
struct Gift
{
    const char *name;
    const char *date;
    const char *amount; // nullptr: NULL
    const char *relation = "朋友";
    const char *note = "";
    const char *present = "";
    const char *receiver = "admin";
};

// Database test fixture that also swaps in the fakes and provides helpers that seed gifts, run
// searches and count rows.
class GiftSearchTest : public DbTest
{
protected:
    // The base setup runs first and the fakes are installed after it, so code under test reads the
    // fixed clock and sends its prints and opened files to the fakes.
    void SetUp() override
    {
        DbTest::SetUp();
        SetAppClock(&clock);
        SetAppPrinter(&printer);
        SetAppShell(&shell);
    }
    // Unhooks the fakes in the reverse order of SetUp and clears any export or report-template
    // folder a test set, before the base tears down the database, so none of it carries into the
    // next test.
    void TearDown() override
    {
        SetAppShell(nullptr);
        SetAppPrinter(nullptr);
        SetAppClock(nullptr);
        SetExportFolder(QString());
        SetReportTemplateFolder(QString());
        DbTest::TearDown();
    }
    // Inserts one received gift straight into InMoney without GiftStore, so no account record is
    // made, and returns the new row's id. The amount goes through Money::parse and is stored as
    // its variant, or as NULL when the amount is null. The banquet kind is always 婚宴.
    qint64 add(const Gift &g)
    {
        db().exec(QStringLiteral("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLP, "
                                 "SLMan, InNote) VALUES (?, '婚宴', ?, ?, ?, ?, ?, ?)"),
                  {QString::fromUtf8(g.name), QString::fromUtf8(g.relation), QString::fromUtf8(g.date),
                   g.amount ? Money::parse(QString::fromUtf8(g.amount))->toVariant() : QVariant(),
                   QString::fromUtf8(g.present), QString::fromUtf8(g.receiver), QString::fromUtf8(g.note)});
        return db().lastInsertId();
    }
    void addBook()
    {
        // Chosen for the criteria cases: two names share 张, one gift falls on the last second of 3
        // March, the notes hold %, _, a backslash and both kinds of quote, one receiver is in
        // mixed case, and 王五 has no amount. The amounts total 200 + 500 + 1000.5 + 50 = 1750.50.
        const Gift gifts[] = {
            {"张三", "2024-03-01 00:00:00", "200", "同学", "婚礼 100%", "红酒"},
            {"张三丰", "2024-03-03 23:59:59", "500", "亲戚", "满月_酒", "", "Mary"},
            {"李四", "2024-03-04 00:00:00", "1000.5", "朋友", "back\\slash"},
            {"zhang", "2024-02-28 10:00:00", "50", "同事", "O'Brien \"q\""},
            {"王五", "2024-03-02 08:00:00", nullptr, "朋友", "", "花篮"},
        };
        for (const Gift &g : gifts)
            add(g);
    }
    // Runs the received search for c and returns each row's EnterName in the order RunSearch
    // gives. When GiftSearchStatement refuses the criteria, it returns the single marker <refused>
    // and leaves the statement's message in error.
    QStringList names(const GiftCriteria &c, QString *error = nullptr)
    {
        const auto s = GiftSearchStatement(GiftSearchKind::received(), c, error);
        if (!s)
            return {QStringLiteral("<refused>")};
        // The third argument names the column to total. Here it is the InMoney amount column, not
        // the table.
        const SearchResult r = RunSearch(db(), *s, QStringLiteral("InMoney"));
        QStringList out;
        for (int row = 0; row < r.count(); ++row)
            out << r.rows->valueAt(row, QStringLiteral("EnterName")).toString();
        return out;
    }
    // Gifts (name, amount) of 1 May 2024 stored with their generated record.
    void storeWithRecord(const GiftKind &kind, const QString &category,
                         std::initializer_list<std::pair<const char *, const char *>> gifts)
    {
        GiftStore store(db(), kind);
        for (const auto &[name, amount] : gifts) {
            GiftRecord g;
            g.enterName = QString::fromUtf8(name);
            g.date = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
            g.amount = Money::parse(QString::fromUtf8(amount));
            g.receiver = QStringLiteral("admin");
            // IncomeOption{true, category} has the store write the generated account record as
            // well, filed under category. The tests add that InOutClass row first.
            store.store(g, IncomeOption{true, category});
        }
    }
    // Deletes the window's current gift three times: refused by the database
    // (nothing goes, "删除失败！"), answered No (nothing goes), then for real (the
    // gift goes with its generated record).
    void expectDeleteTakesItsRecordOrNothing(GiftSearchWindow &w, const GiftKind &kind)
    {
        // Both counts are taken before the trigger goes in, so every step below is measured
        // against the same starting point.
        const qint64 gifts = count(kind.table);
        const qint64 records = count(kind.account);
        recorder.clear();
        // A BEFORE DELETE trigger that raises ABORT makes the database refuse the gift's delete.
        // The account count staying the same shows that the record's delete does not survive on
        // its own.
        db().exec(QStringLiteral("CREATE TRIGGER no_delete BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'locked'); END")
                      .arg(kind.table));
        w.deleteCurrent();
        EXPECT_EQ(recorder.texts(), L({"确定要删除吗？", "删除失败！"}));
        EXPECT_EQ(count(kind.table), gifts);
        EXPECT_EQ(count(kind.account), records);

        // The trigger is dropped first, so in the next step only the No answer can stop the
        // delete.
        db().exec(QStringLiteral("DROP TRIGGER no_delete"));
        recorder.clear();
        // The first confirmation is answered No. With no answers left, the next confirmation is
        // accepted, as the third call's delete shows.
        recorder.answers = {MsgResult::No};
        w.deleteCurrent();
        EXPECT_EQ(count(kind.table), gifts);

        w.deleteCurrent();
        // Only the two confirmations appear: neither the refused confirmation nor the successful
        // delete adds a message.
        EXPECT_EQ(recorder.texts(), L({"确定要删除吗？", "确定要删除吗？"}));
        EXPECT_EQ(count(kind.table), gifts - 1);
        EXPECT_EQ(count(kind.account), records - 1);
    }
    qint64 count(const QString &table)
    {
        // Row count of the named table, read as a single scalar.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // The fixed time that every test sees. The window's default dates and the export file's time
    // stamp come from it, which is why a workbook's full path can be compared.
    FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 30, 15))};
    FakePrinter printer;
    FakeShell shell;
};

// Chinese text arrives as an input method's commit, as it does from fcitx or IBus.
void typeChinese(QWidget *field, const QString &text)
{
    field->setFocus();
    QInputMethodEvent e;
    // Only a commit string is set, so the text goes in at once with no preedit, as when an input
    // method finishes composing.
    e.setCommitString(text);
    QApplication::sendEvent(field, &e);
}

// Answers the modal card of the kind that the next call opens: act on it once it shows.
// The flag tells whether a card showed at all.
std::shared_ptr<bool> answerCard(const GiftKind &kind, std::function<void(GiftCardWidgets)> act)
{
    // Shared so the timer's callback can still set it after answerCard returns. The caller reads
    // it once the call that opened the card has come back.
    auto answered = std::make_shared<bool>(false);
    // The timer can only fire while events are being processed, and the modal card's own loop does
    // that once the next call opens it. kind is captured by reference, so the kind passed must
    // still exist when the timer fires. If no matching card is visible then, the flag stays false.
    QTimer::singleShot(50, [answered, act, &kind] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *c = GiftWindowOfKind<GiftCardWindow>(t, kind); c && c->isVisible()) {
                act(GiftCardWidgets(*c));
                *answered = true;
                return;
            }
    });
    return answered;
}

// Double-clicks the row of the key, gives the gift the amount on the card and
// expects the result back on that gift, now first in the sort by amount.
void expectEditReturnsToGift(GiftSearchWindow &w, const GiftKind &kind, qint64 key, const QString &amount)
{
    // Sorting first makes the move observable: the amount given is larger than every other, so the
    // edited gift must end up at row 0.
    w.sortByColumn(4); // 礼金, largest first
    const int row = w.model()->rowOfKey(key);
    // A gift already at row 0 would prove nothing. A later row shows that the window moved the
    // selection with the gift rather than keeping the row number.
    ASSERT_GT(row, 0);
    const QString name = w.model()->index(row, 0).data().toString();
    w.grid()->selectRow(row);
    const auto edited = answerCard(kind, [amount](GiftCardWidgets card) {
        card.edMoney1->setText(amount);
        card.BtnSaveClose->click();
    });
    // Emitting the view's doubleClicked signal runs the window's handler directly. The call
    // returns once the modal card it opened has been saved and closed by answerCard's timer.
    emit w.resultView()->doubleClicked(w.model()->index(row, 0));
    ASSERT_TRUE(*edited);
    // The name and current row 0 together show that the result was read again in the same sort and
    // that the selection followed the gift's key.
    EXPECT_EQ(w.model()->index(0, 0).data().toString(), name);
    EXPECT_EQ(w.grid()->currentRow(), 0);
}

// The popup menu's action texts in order, with separators left out, so a test can compare the menu
// with a plain list.
QStringList menuTexts(const GiftSearchWindow &w)
{
    QStringList items;
    for (QAction *a : w.popupMenu()->actions())
        if (!a->isSeparator())
            items << a->text();
    return items;
}


} // namespace

TEST_F(GiftSearchTest, CriteriaFindWhatTheySayAndTypedTextIsOnlyEverAValue)
{
    addBook();
    // Builds a GiftCriteria from its defaults plus one change, so each case states only the fields
    // it sets.
    auto with = [](auto change) {
        GiftCriteria c;
        change(c);
        return c;
    };
    // Ten thousand characters. Its first thousand are the longest criterion taken, and the whole
    // string is past that limit.
    const QString longText(10000, QLatin1Char('x'));
    // Each case lists the names expected in the order the search gives for addBook's rows, which
    // is the order they were added. <refused> stands for GiftSearchStatement returning nothing.
    // Because %, _ and the backslash are matched literally, a lone % finds only 张三's "100%" rather
    // than every note, and _ finds only 满月_酒.
    const struct
    {
        const char *what;
        // The name loses all its blanks before comparing, so " 张 三 " is 张三. Exact matching ignores
        // Latin letter case, so ZHANG finds zhang. The receiver is trimmed and case-blind, so "
        // mary " finds Mary.
        GiftCriteria criteria;
        // Dates include the whole end day: 1 to 3 March takes 张三丰 at 23:59:59 and 王五 on the 2nd,
        // but not zhang on 28 February or 李四 on 4 March. Amount bounds include their own value: at
        // most 200 finds 200 and 50, at least 500 finds 500 and 1000.5. 王五's NULL amount falls in
        // no amount range.
        QStringList found;
    } cases[] = {
        {"nothing set lists every gift", {}, L({"张三", "张三丰", "李四", "zhang", "王五"})},
        {"partial name", with([](GiftCriteria &c) { c.name = "张"; }), L({"张三", "张三丰"})},
        {"exact name", with([](GiftCriteria &c) { c.name = "张三"; c.exact = true; }), L({"张三"})},
        {"exact ignores letter case", with([](GiftCriteria &c) { c.name = "ZHANG"; c.exact = true; }), L({"zhang"})},
        {"name blanks removed", with([](GiftCriteria &c) { c.name = " 张 三 "; c.exact = true; }), L({"张三"})},
        {"percent is literal", with([](GiftCriteria &c) { c.note = "100%"; }), L({"张三"})},
        {"lone percent finds only a percent", with([](GiftCriteria &c) { c.note = "%"; }), L({"张三"})},
        {"underscore is literal", with([](GiftCriteria &c) { c.note = "_"; }), L({"张三丰"})},
        {"backslash is literal", with([](GiftCriteria &c) { c.note = "\\"; }), L({"李四"})},
        {"quotes are text", with([](GiftCriteria &c) { c.note = "O'Brien \"q\""; c.exact = true; }), L({"zhang"})},
        {"injection attempt is text", with([](GiftCriteria &c) { c.name = "' OR 1=1 --"; }), L({})},
        {"emoji", with([](GiftCriteria &c) { c.present = "🎁"; }), L({})},
        {"a thousand characters", with([&](GiftCriteria &c) { c.note = longText.left(1000); }), L({})},
        {"present", with([](GiftCriteria &c) { c.present = "花"; }), L({"王五"})},
        {"relation", with([](GiftCriteria &c) { c.relation = "朋友"; }), L({"李四", "王五"})},
        {"receiver ignores case", with([](GiftCriteria &c) { c.receiver = " mary "; }), L({"张三丰"})},
        {"date range keeps the whole last day",
         with([](GiftCriteria &c) { c.from = QDate(2024, 3, 1); c.to = QDate(2024, 3, 3); }), L({"张三", "张三丰", "王五"})},
        {"reversed date range finds nothing",
         with([](GiftCriteria &c) { c.from = QDate(2024, 3, 3); c.to = QDate(2024, 3, 1); }), L({})},
        {"upper amount only", with([](GiftCriteria &c) { c.amountTo = "200"; }), L({"张三", "zhang"})},
        {"lower amount only", with([](GiftCriteria &c) { c.amountFrom = "500"; }), L({"张三丰", "李四"})},
        {"amount range", with([](GiftCriteria &c) { c.amountFrom = "100"; c.amountTo = "600"; }), L({"张三", "张三丰"})},
        {"amount not a number", with([](GiftCriteria &c) { c.amountFrom = "1 or 1=1"; }), L({"<refused>"})},
        {"second amount not a number", with([](GiftCriteria &c) { c.amountTo = "abc"; }), L({"<refused>"})},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_EQ(names(c.criteria, &error), c.found) << c.what;
        // A refused case must also leave the amount-error message in error, not only return
        // nothing.
        if (c.found == L({"<refused>"})) {
            EXPECT_EQ(error, QStringLiteral("金额录入有误！")) << c.what;
        }
    }
    // Past a thousand characters a criterion is refused with a message, never
    // handed to the engine as a pattern.
    QString error;
    EXPECT_EQ(names(with([&](GiftCriteria &c) { c.note = longText; }), &error), L({"<refused>"}));
    EXPECT_EQ(error, QStringLiteral("查询条件太长，每项最多1000个字！"));
}

TEST_F(GiftSearchTest, TotalCountsEveryAmountAndSortTakesOnlyTheWindowsColumns)
{
    addBook();
    const GiftSearchKind &k = GiftSearchKind::received();
    // The start statement with no conditions added, meaning every received gift.
    const SearchStatement all{k.startStatement(), {}};
    const SearchResult r = RunSearch(db(), all, k.amount);
    EXPECT_EQ(r.count(), 5);
    // 1750.50 is 200 + 500 + 1000.5 + 50. 王五's NULL amount adds nothing to the total, yet the row
    // still counts among the five.
    EXPECT_EQ(r.total.toString(2), QStringLiteral("1750.50"));
    EXPECT_EQ(k.countCaption(5), QStringLiteral("收礼查询 共有 5 条数据"));

    // Column 4 descending puts 李四's 1000.5 first.
    const SearchResult sorted = RunSearch(db(), all.orderedBy(k.columns(), 4, true), k.amount);
    EXPECT_EQ(sorted.rows->valueAt(0, QStringLiteral("EnterName")).toString(), QStringLiteral("李四"));
    // An index outside the list adds nothing to the statement.
    EXPECT_EQ(all.orderedBy(k.columns(), 99, true).sql, all.sql);
    // A negative index is ignored the same way as one past the end.
    EXPECT_EQ(all.orderedBy(k.columns(), -1, false).sql, all.sql);

    HeaderSort sort;
    EXPECT_TRUE(sort.click(2));
    EXPECT_FALSE(sort.click(2));
    EXPECT_TRUE(sort.click(2));
    EXPECT_TRUE(sort.click(4));
}

TEST(GiftBookTest, PadsToWholePagesOfTwelve)
{
    // Pairs of rows given and rows printed. The output is rounded up to a multiple of twelve, so
    // 13 becomes 24 and exactly 12 stays 12.
    for (const auto &[rows, printed] : std::vector<std::pair<int, int>>{{1, 12}, {12, 12}, {13, 24}, {24, 24}, {25, 36}}) {
        QVariantList in;
        for (int i = 0; i < rows; ++i)
            in << QVariantMap{{QStringLiteral("EnterName"), QStringLiteral("客%1").arg(i)}};
        const QVariantList out = PadToPages(in);
        EXPECT_EQ(out.size(), printed) << rows;
        // The given rows come first and unchanged. Each padding row after them has an empty
        // EnterName.
        EXPECT_EQ(out.mid(0, rows), in);
        for (int i = rows; i < out.size(); ++i)
            EXPECT_TRUE(out[i].toMap().value(QStringLiteral("EnterName")).toString().isEmpty());
    }
    // fromUnits(12345000) shows as 1234.50, so one unit is a ten-thousandth of the amount. The
    // book's total line is 累计： followed by that amount.
    EXPECT_EQ(GiftBookTotal(Money::fromUnits(12345000)), QStringLiteral("累计：1234.50"));
}

TEST(ExcelColumnNameTest, NamesColumnsLikeASpreadsheet)
{
    // Column numbers start at 1: 27 wraps to AA, 52 is AZ, 53 BA and 702 ZZ. Zero, negatives and
    // anything past ZZ give an empty name.
    const std::pair<int, const char *> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"}, {30, "AD"}, {52, "AZ"},
                                                  {53, "BA"}, {78, "BZ"},  {79, "CA"}, {702, "ZZ"},
                                                  {0, ""},    {703, ""},   {-1, ""}};
    for (const auto &[n, name] : cases)
        EXPECT_EQ(ExcelColumnName(n), QString::fromLatin1(name)) << n;
}

TEST(ParseGiftCriteriaTest, ReadsWordsAndRefusesWhatItDoesNotKnow)
{
    QString error;
    // Words are key=value and only the first = splits them, so note=a=b gives the note a=b. max
    // sets amountTo.
    const auto c = ParseGiftCriteria(L({"name=张", "exact=1", "from=2024-03-01", "max=200", "note=a=b"}), &error);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, QStringLiteral("张"));
    EXPECT_TRUE(c->exact);
    EXPECT_EQ(c->from, QDate(2024, 3, 1));
    // A from without a to leaves to at 9999-12-30, later than any gift.
    EXPECT_EQ(c->to, QDate(9999, 12, 30));
    EXPECT_EQ(c->amountTo, QStringLiteral("200"));
    EXPECT_EQ(c->note, QStringLiteral("a=b"));
    // An unknown key, an impossible month and a word with no = each refuse the whole list.
    for (const char *bad : {"colour=red", "from=2024-13-01", "nonsense"})
        EXPECT_FALSE(ParseGiftCriteria(L({bad}), &error)) << bad;
}

TEST_F(GiftSearchTest, EveryCriterionListStartsWithABlankThatMeansAny)
{
    addBook();
    for (const bool received : {true, false}) {
        // The cast gives both branches of the conditional one pointer type, so both windows go
        // through the same checks.
        std::unique_ptr<GiftSearchWindow> w(received ? static_cast<GiftSearchWindow *>(new ReceivedGiftSearchWindow)
                                                     : new GivenGiftSearchWindow);
        for (QComboBox *c : {Child<QComboBox>(w.get(), QStringLiteral("cmbClientStye")),
                             Child<QComboBox>(w.get(), QStringLiteral("cmbClientName")),
                             Child<QComboBox>(w.get(), QStringLiteral("SLMan"))}) {
            // Each list has choices taken from the data beyond the blank, and starts on the blank,
            // so a fresh window filters on none of them.
            ASSERT_GT(c->count(), 1) << c->objectName().toStdString();
            EXPECT_EQ(c->itemText(0), QString()) << c->objectName().toStdString();
            EXPECT_EQ(c->currentIndex(), 0) << c->objectName().toStdString();
        }
    }
    ReceivedGiftSearchWindow w;
    w.show();
    const int friends = Child<QComboBox>(&w, QStringLiteral("cmbClientStye"))->findText(QStringLiteral("朋友"));
    ASSERT_GT(friends, 0);
    Child<QComboBox>(&w, QStringLiteral("cmbClientStye"))->setCurrentIndex(friends);
    w.searchButton()->click();
    // 朋友 finds 李四 and 王五. Going back to index 0 then lists all five, so the blank really means
    // any.
    EXPECT_EQ(w.model()->rowCount(), 2);
    // Chosen once, the relation can be cleared again.
    Child<QComboBox>(&w, QStringLiteral("cmbClientStye"))->setCurrentIndex(0);
    w.searchButton()->click();
    EXPECT_EQ(w.model()->rowCount(), 5);
}

// Amounts in words bound the search as their digits do.
TEST_F(GiftSearchTest, AmountBoxesTakeAmountsInWords)
{
    addBook();
    ReceivedGiftSearchWindow w;
    w.show();
    // 两百 reads as 200 and 伍佰元整 as 500, so the range finds 张三 and 张三丰 just as digits would, with no
    // message shown.
    w.amountFrom()->setText(QStringLiteral("两百"));
    w.amountTo()->setText(QStringLiteral("伍佰元整"));
    w.searchButton()->click();
    EXPECT_EQ(w.model()->rowCount(), 2);
    EXPECT_TRUE(recorder.texts().isEmpty());
    w.amountTo()->setText(QStringLiteral("两两"));
    // 两两 is no amount, so search returns false and shows exactly one message.
    EXPECT_FALSE(w.search());
    EXPECT_EQ(recorder.texts().size(), 1);
}

// The window, typed into as a user does.
TEST_F(GiftSearchTest, WindowSearchesShowsCountFooterAndSortsByHeader)
{
    addBook();
    ReceivedGiftSearchWindow w;
    // The tester checks the model's signals and indexes on every change and aborts the test at the
    // first breach.
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    w.show();
    // Before any search, print is off, the date range is off but set to the clock's day, every
    // list sits on its blank and fuzzy matching is chosen.
    EXPECT_FALSE(w.printButton()->isEnabled());
    EXPECT_FALSE(w.dateFrom()->isEnabled());
    EXPECT_EQ(w.dateFrom()->date(), QDate(2026, 3, 4));
    EXPECT_EQ(Child<QComboBox>(&w, QStringLiteral("cmbClientStye"))->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(&w, QStringLiteral("cmbClientStye"))->currentText(), QString());
    EXPECT_EQ(Child<QComboBox>(&w, QStringLiteral("SLMan"))->itemText(0), QString());
    EXPECT_TRUE(w.fuzzyButton()->isChecked());

    typeChinese(Child<QLineEdit>(&w, QStringLiteral("edEnterName")), QStringLiteral("张"));
    w.searchButton()->click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收礼查询 共有 2 条数据"));
    EXPECT_EQ(w.model()->rowCount(), 2);
    // Footer column 4 sums the amounts found: 200 + 500 = 700.00.
    EXPECT_EQ(w.footer()->texts().value(4), QStringLiteral("700.00"));
    EXPECT_TRUE(w.printButton()->isEnabled());
    // The print carries the rows and the footer's total under them.
    w.printButton()->click();
    ASSERT_EQ(printer.previewed.size(), 1);
    EXPECT_EQ(printer.previewed[0].title, QStringLiteral("收礼查询 共有 2 条数据"));
    EXPECT_TRUE(printer.previewed[0].text.contains(QStringLiteral("合计")));
    EXPECT_TRUE(printer.previewed[0].html.contains(QStringLiteral("700.00")));
    // Cells are shown formatted: amounts with two decimals, and dates without their time.
    EXPECT_EQ(w.model()->index(0, 4).data().toString(), QStringLiteral("200.00"));
    EXPECT_EQ(w.model()->index(0, 3).data().toString(), QStringLiteral("2024-03-01"));

    // First click on 礼金 sorts descending, the second ascending.
    const int moneyX = w.resultView()->horizontalHeader()->sectionViewportPosition(4) + 5;
    // The click lands 5 pixels inside the 礼金 section and goes through the header's viewport, as a
    // mouse click would.
    QTest::mouseClick(w.resultView()->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(moneyX, 5));
    // Descending puts 张三丰's 500 above 张三's 200, and the second click reverses them. Sorting leaves
    // the count in the title as it was.
    EXPECT_EQ(w.model()->index(0, 0).data().toString(), QStringLiteral("张三丰"));
    QTest::mouseClick(w.resultView()->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(moneyX, 5));
    EXPECT_EQ(w.model()->index(0, 0).data().toString(), QStringLiteral("张三"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收礼查询 共有 2 条数据"));

    // Exact match, then the date range with the whole end day.
    typeChinese(Child<QLineEdit>(&w, QStringLiteral("edEnterName")), QStringLiteral("三"));
    // The commit added 三 to the 张 already in the box, so the exact search is for 张三 and finds one
    // row.
    w.exactButton()->setChecked(true);
    w.searchButton()->click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收礼查询 共有 1 条数据"));
    Child<QLineEdit>(&w, QStringLiteral("edEnterName"))->clear();
    w.fuzzyButton()->setChecked(true);
    w.dateCheck()->setChecked(true);
    EXPECT_TRUE(w.dateTo()->isEnabled());
    w.dateFrom()->setDate(QDate(2024, 3, 1));
    w.dateTo()->setDate(QDate(2024, 3, 3));
    w.searchButton()->click();
    // With the name cleared and fuzzy matching back on, 1 to 3 March finds 张三, 张三丰 and 王五. 王五's
    // missing amount keeps the footer at 700.00.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收礼查询 共有 3 条数据"));
    EXPECT_EQ(w.footer()->texts().value(4), QStringLiteral("700.00"));
    w.dateCheck()->setChecked(false);

    // Quotes and percent signs typed into the boxes are only searched for.
    QTest::keyClicks(Child<QLineEdit>(&w, QStringLiteral("edNote")), QStringLiteral("' or '1'='1 %"));
    // keyClicks types the ASCII text one key at a time. The quotes and % are searched only as
    // text, so no note matches, print turns off again and no message appears.
    w.searchButton()->click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收礼查询 共有 0 条数据"));
    EXPECT_FALSE(w.printButton()->isEnabled());
    EXPECT_TRUE(recorder.texts().isEmpty());
}

// Names, gift descriptions and notes are written in the preferred input method;
// the amounts and the other boxes leave it as it is.
TEST_F(GiftSearchTest, NamesGiftsAndNotesSwitchThePreferredInputMethodOn)
{
    // The expected object names, in the order FieldsThatSwitchImeOn gives them. They are the same
    // for both search windows and both cards.
    const QStringList texts{QStringLiteral("SLP"), QStringLiteral("edEnterName"), QStringLiteral("edNote")};
    ReceivedGiftSearchWindow received;
    GivenGiftSearchWindow given;
    // The cards are built but never shown; only their fields are inspected.
    GiftCardWindow receivedCard(GiftKind::received(), 0, QString(), QString());
    GiftCardWindow givenCard(GiftKind::given(), 0, QString(), QString());
    for (QWidget *w : std::initializer_list<QWidget *>{&received, &given, &receivedCard, &givenCard})
        EXPECT_EQ(FieldsThatSwitchImeOn(w), texts) << w->metaObject()->className();
}

TEST_F(GiftSearchTest, AmountThatIsNotANumberRunsNothing)
{
    addBook();
    ReceivedGiftSearchWindow w;
    // A first search fills the result, so the failed search can be seen to leave it alone.
    w.searchButton()->click();
    ASSERT_EQ(w.model()->rowCount(), 5);
    // 12-3 is refused as an amount; it is not read as 12 or worked out as arithmetic.
    w.amountTo()->setText(QStringLiteral("12-3"));
    EXPECT_FALSE(w.search());
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("金额录入有误！")});
    // The last result stays as it was.
    EXPECT_EQ(w.model()->rowCount(), 5);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收礼查询 共有 5 条数据"));
}

TEST_F(GiftSearchTest, DeleteRemovesTheGiftWithItsIncomeOrNothingAtAll)
{
    // The 礼金收入 category that the stored gifts' income records are filed under.
    db().exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (0, '礼金收入', 1, ',1,3,', 1)"));
    storeWithRecord(GiftKind::received(), QStringLiteral("礼金收入"), {{"甲", "100"}, {"乙", "100"}});
    ASSERT_EQ(count(QStringLiteral("InMoneyAccount")), 2);

    ReceivedGiftSearchWindow w;
    w.searchButton()->click();
    // Row 0 is 甲, the first stored, so a completed delete must leave 乙.
    w.grid()->selectRow(0);
    expectDeleteTakesItsRecordOrNothing(w, GiftKind::received());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT EnterName FROM InMoney")).toString(), QStringLiteral("乙"));
    EXPECT_EQ(count(QStringLiteral("InMoneyAccount")), 1);
    // The one remaining record still joins to a remaining gift, so the delete took the deleted
    // gift's own record and not just any record.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM InMoneyAccount a JOIN InMoney g ON a.LSInID = g.InID"))
                  .toInt(),
              1);
    // The window reads the result again after the delete, so its count drops to 1.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收礼查询 共有 1 条数据"));
}

TEST_F(GiftSearchTest, GiftBookPrintsWholePagesAndStoresNothing)
{
    const QString templates = dataPath(QStringLiteral("PReport"));
    QDir().mkpath(templates);
    QFile t(QDir(templates).filePath(QStringLiteral("礼薄.html")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // Each row prints as [EnterName], so counting "[" counts printed rows and counting "[]" counts
    // padding rows. Memo6 carries the total line.
    t.write("<html><body>{{#rows}}<p>[{{EnterName}}]</p>{{/rows}}<p>{{Memo6}}</p></body></html>");
    t.close();
    SetReportTemplateFolder(templates);

    // 13 stored rows fill two pages of twelve, 24 lines. Twelve rows fill exactly one page.
    for (const auto &[stored, printed] : std::vector<std::pair<int, int>>{{13, 24}, {12, 12}}) {
        // Each round starts from an empty InMoney, so only its own rows are counted.
        db().exec(QStringLiteral("DELETE FROM InMoney"));
        for (int i = 0; i < stored; ++i)
            add({"客", "2024-05-01 00:00:00", "10"});
        ReceivedGiftSearchWindow w;
        w.searchButton()->click();
        printer.printed.clear();
        w.printGiftBook(ReportAction::Print);
        ASSERT_EQ(printer.printed.size(), 1);
        const QString text = printer.printed[0].text;
        EXPECT_EQ(text.count(QStringLiteral("[")), printed) << stored;
        EXPECT_EQ(text.count(QStringLiteral("[]")), printed - stored) << stored;
        // At ten each, 13 rows give 累计：130.00.
        EXPECT_TRUE(text.contains(QStringLiteral("累计：%1.00").arg(stored * 10))) << stored;
        // The padding exists only in the print: InMoney and the window's result keep the stored
        // count.
        EXPECT_EQ(count(QStringLiteral("InMoney")), stored);
        EXPECT_EQ(w.model()->rowCount(), stored);
    }
}

namespace {

// Reads a workbook back with openpyxl and prints what the test compares.
QString readWorkbook(const QString &path)
{
    // Prints the merged ranges of Sheet1 first, then one line per row. Each cell is "-" when
    // empty, or a type letter (D date, N number, S string), its value, "@" and its number format,
    // with cells joined by "|".
    static const char *script = R"(
import sys, openpyxl, datetime
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['Sheet1']
print('merged', ' '.join(sorted(str(r) for r in ws.merged_cells.ranges)))
for row in ws.iter_rows(min_row=1, max_row=ws.max_row):
    cells = []
    for c in row:
        v = c.value
        if v is None: cells.append('-')
        elif isinstance(v, datetime.datetime): cells.append('D:' + v.strftime('%Y-%m-%d %H:%M') + '@' + c.number_format)
        elif isinstance(v, (int, float)): cells.append('N:' + repr(float(v)) + '@' + c.number_format)
        else: cells.append('S:' + str(v) + '@' + c.number_format)
    print('|'.join(cells))
)";
    // Debian's own python, which python3-openpyxl goes with.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // Waits up to a minute. A non-zero exit returns Python's error text, so a missing module shows
    // up as the reason a comparison failed.
    p.waitForFinished(60000);
    if (p.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_F(GiftSearchTest, ExportedWorkbookReadsBackWithTitleHeadersNumbersAndDates)
{
    // One gift with every field and a time of day, and one with no amount and an empty note and
    // present, so that empty cells can be seen.
    add({"张三", "2024-03-01 08:05:00", "1234.5", "同学", "说明", "红酒"});
    add({"李四", "2024-03-02 00:00:00", nullptr, "亲戚", "", ""});
    const QString docs = dataPath(QStringLiteral("Documents"));
    SetExportFolder(docs);

    ReceivedGiftSearchWindow w;
    w.searchButton()->click();
    // The hidden 礼品 column is left out of the export: the workbook has eight columns, A to H,
    // where hbtool's export has nine.
    w.resultView()->setColumnHidden(5, true); // 礼品
    // The wait window is up while the rows are written, and gone after.
    QString waiting;
    // A zero-time timer fires at the export's first event processing, while the wait dialog is up,
    // and keeps the dialog's hint text.
    QTimer::singleShot(0, &w, [&waiting] {
        if (SearchWaitingDialog *wait = SearchWaitingWindow())
            waiting = wait->findChild<QLabel *>(QStringLiteral("lblHint"))->text();
    });
    const QString path = w.exportToExcel();
    EXPECT_EQ(waiting, ExportWaitText);
    EXPECT_FALSE(SearchWaitingWindow());
    // The file name is the window's caption followed by the fixed clock's time, with dashes
    // between the time's parts.
    EXPECT_EQ(path, QDir(docs).filePath(QStringLiteral("收礼查询 2026-03-04 09-30-15.xlsx")));
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].toLocalFile(), path);
    // Neither the group nor other users may read the workbook.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // Nothing but the workbook is left behind.
    EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});

    const QStringList lines = readWorkbook(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << readWorkbook(path).toStdString();
    // The title row is merged across all eight columns.
    EXPECT_EQ(lines[0], QStringLiteral("merged A1:H1"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("S:收礼查询@"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("S:姓名@General|S:酒席类型@General|S:往来关系@General|S:收礼日期@General|"
                                       "S:礼金@General|S:礼品价值@General|S:收礼人@General|S:说明@General"));
    // Text cells use the @ text format, dates yyyy-mm-dd hh:mm, and money two decimals with
    // negatives in red. The gift value, never set, reads 0.0.
    EXPECT_EQ(lines[3].toStdString(), "S:张三@@|S:婚宴@@|S:同学@@|D:2024-03-01 08:05@yyyy-mm-dd hh:mm;@|"
                                      "N:1234.5@#,##0.00;[Red]-#,##0.00|N:0.0@#,##0.00;[Red]-#,##0.00|S:admin@@|S:说明@@");
    // A NULL amount and an empty note stay empty cells rather than becoming 0 or empty text.
    EXPECT_EQ(lines[4].toStdString(), "S:李四@@|S:婚宴@@|S:亲戚@@|D:2024-03-02 00:00@yyyy-mm-dd hh:mm;@|-|N:0.0@#,##0.00;[Red]-#,##0.00|S:admin@@|-");
}

TEST_F(GiftSearchTest, WorkbookKeepsQuantitiesGeneralAndZeroRowsStillHaveTitleAndHeaders)
{
    const QString path = dataPath(QStringLiteral("q.xlsx"));
    // Both columns are declared Money, yet the one headed 数量 comes back General while 金额 gets the
    // money format.
    const QVector<SheetColumn> columns{{QStringLiteral("数量"), ColumnKind::Money}, {QStringLiteral("金额"), ColumnKind::Money}};
    // An empty string back means the workbook was written. The callback is asked for each row and
    // column's value.
    EXPECT_EQ(WriteSheetWorkbook(path, QStringLiteral("清单"), columns, 1,
                                 [](int, int c) { return QVariant(c == 0 ? 3.0 : 7.25); }),
              QString());
    EXPECT_EQ(readWorkbook(path), QStringLiteral("merged A1:B1\nS:清单@General|-\nS:数量@General|S:金额@General\n"
                                                 "N:3.0@General|N:7.25@#,##0.00;[Red]-#,##0.00\n"));

    // With zero rows, the title and header rows are still written.
    EXPECT_EQ(WriteSheetWorkbook(path, QStringLiteral("空"), columns, 0, [](int, int) { return QVariant(); }), QString());
    EXPECT_EQ(readWorkbook(path), QStringLiteral("merged A1:B1\nS:空@General|-\nS:数量@General|S:金额@General\n"));
}

TEST_F(GiftSearchTest, ExportThatCannotBeWrittenSaysSoAndLeavesNothing)
{
    // Notes that do not compress, so the workbook is larger than the limit below.
    Transaction t(db());
    // The transaction makes the 3000 inserts a single commit.
    for (int i = 0; i < 3000; ++i) {
        const QByteArray note = QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256).toHex();
        add({"张三", "2024-03-01 00:00:00", "10", "朋友", note.constData()});
    }
    t.commit();
    ReceivedGiftSearchWindow w;
    w.searchButton()->click();

    // A Documents folder that cannot be made.
    const QString blocker = dataPath(QStringLiteral("blocker"));
    // A plain file named blocker stands where a folder would need to be, so Documents cannot be
    // made beneath it. The export returns empty and shows one 导出失败 message.
    QFile(blocker).open(QIODevice::WriteOnly);
    SetExportFolder(blocker + QStringLiteral("/Documents"));
    EXPECT_TRUE(w.exportToExcel().isEmpty());
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.last().startsWith(QStringLiteral("导出失败"))) << recorder.last().toStdString();

    // A disk that fills up while the workbook is written: the file size limit
    // stands in for it.
    const QString docs = dataPath(QStringLiteral("Documents"));
    QDir().mkpath(docs);
    SetExportFolder(docs);
    recorder.clear();
    // A process that writes past RLIMIT_FSIZE gets SIGXFSZ, which would end the test run. With the
    // signal ignored, the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 20000;
    // Only the soft limit is lowered, so the old limits can be put back afterwards.
    setrlimit(RLIMIT_FSIZE, &small);
    const QString written = w.exportToExcel();
    // The limit and the handler are restored before any check, so an ASSERT that returns early
    // cannot leave them in place.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(written.isEmpty()) << QFileInfo(written).size();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.last().startsWith(QStringLiteral("导出失败"))) << recorder.last().toStdString();
    // Neither the partial workbook nor any other file is left behind, and nothing is opened.
    EXPECT_TRUE(QDir(docs).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(shell.opened.isEmpty());

    // With room again the same export works.
    EXPECT_FALSE(w.exportToExcel().isEmpty());
}

// The workbook library prints its own "[ERROR] ..." lines before it returns an
// error; hbtool's user gets the program's message alone. Too few file handles
// make the library fail at each of its steps in turn.
TEST_F(GiftSearchTest, HbtoolExportThatFailsSaysSoWithoutTheLibrarysLines)
{
    addBook();
    const QString docs = dataPath(QStringLiteral("out"));
    QDir().mkpath(docs);
    // Counts runs that failed inside the workbook library's writing. At least one must, or the
    // handle limit never reached the library.
    int libraryFailures = 0;
    // Each run gets one more handle than the last, so the failure moves step by step through the
    // program's start and the library's steps. The loop stops at the first run that succeeds.
    for (int handles = 6; handles <= 40; ++handles) {
        QProcess p;
        // The modifier runs in the child between fork and exec, so only hbtool gets the low handle
        // limit.
        p.setChildProcessModifier([handles] {
            const rlimit few{rlim_t(handles), rlim_t(handles)};
            setrlimit(RLIMIT_NOFILE, &few);
        });
        p.start(QDir(ProgramFolder()).filePath(QStringLiteral("hbtool")),
                {QStringLiteral("export-gifts"), db().path(), QStringLiteral("received"),
                 docs + QStringLiteral("/all.xlsx")});
        ASSERT_TRUE(p.waitForFinished(60000)) << handles;
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Whatever the failure, none of the library's own [ERROR] lines may reach stderr.
        EXPECT_FALSE(err.contains(QStringLiteral("[ERROR]"))) << handles << ": " << err.toStdString();
        if (p.exitCode() != 0 && err.contains(QStringLiteral("工作簿写入失败")))
            ++libraryFailures;
        if (p.exitCode() == 0)
            break;
    }
    EXPECT_GT(libraryFailures, 0);
    EXPECT_TRUE(QFileInfo::exists(docs + QStringLiteral("/all.xlsx")));
}

TEST_F(GiftSearchTest, HbtoolSearchesAndExportsAsTheWindowDoes)
{
    addBook();
    const QString hbtool = QDir(ProgramFolder()).filePath(QStringLiteral("hbtool"));
    // Runs hbtool, stores its exit code in code and its stderr in err when err is given, and
    // returns its stdout.
    auto run = [&](const QStringList &args, int *code, QString *err = nullptr) {
        QProcess p;
        p.start(hbtool, args);
        p.waitForFinished(60000);
        *code = p.exitCode();
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    int code = -1;
    // One line per gift holds its row number, name, date and amount, then a last line holds the
    // count and the total.
    EXPECT_EQ(run({QStringLiteral("search"), db().path(), QStringLiteral("received"), QStringLiteral("name=张")}, &code),
              QStringLiteral("1|张三|2024-03-01|200.00\n2|张三丰|2024-03-03|500.00\n2|700.00\n"));
    EXPECT_EQ(code, 0);
    // note=% is a literal percent, so of 1 to 3 March only 张三's "100%" note matches.
    EXPECT_EQ(run({QStringLiteral("search"), db().path(), QStringLiteral("received"), QStringLiteral("from=2024-03-01"),
                   QStringLiteral("to=2024-03-03"), QStringLiteral("note=%")},
                  &code),
              QStringLiteral("1|张三|2024-03-01|200.00\n1|200.00\n"));
    QString err;
    // An amount with a quote is refused: nothing is written to stdout, the exit code is 1, and
    // stderr carries the window's message.
    EXPECT_EQ(run({QStringLiteral("search"), db().path(), QStringLiteral("received"), QStringLiteral("min=1'")}, &code, &err),
              QString());
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err.trimmed(), QStringLiteral("金额录入有误！"));

    const QString out = dataPath(QStringLiteral("all.xlsx"));
    run({QStringLiteral("export-gifts"), db().path(), QStringLiteral("received"), out}, &code);
    EXPECT_EQ(code, 0);
    const QStringList lines = readWorkbook(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("merged A1:I1"));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("S:李四@@|"))) << lines[5].toStdString();
    EXPECT_TRUE(lines[5].contains(QStringLiteral("N:1000.5@#,##0.00;[Red]-#,##0.00")));
}

TEST_F(GiftSearchTest, GivenSearchFindsGiftsGivenAndOffersItsActions)
{
    db().exec(QStringLiteral("INSERT INTO OutMoney (EnterName, OutClientName, OutClientStye, OutDate, OutMoney, SLP, SLMan, "
                             "OutNote) VALUES ('周到', '满月', '同事', '2024-06-01 00:00:00', 300, '', 'admin', '')"));
    // A received gift under the same name. The given search must find only the OutMoney row, 300
    // and not 999.
    add({"周到", "2024-06-01 00:00:00", "999"});
    GivenGiftSearchWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("送礼查询"));
    EXPECT_EQ(w.dateCheck()->text(), QStringLiteral("送礼日期"));
    // The given window labels its receiver column 送礼人.
    EXPECT_EQ(w.model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("送礼人"));
    typeChinese(Child<QLineEdit>(&w, QStringLiteral("edEnterName")), QStringLiteral("周"));
    w.searchButton()->click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("送礼查询 共有 1 条数据"));
    EXPECT_EQ(w.footer()->texts().value(4), QStringLiteral("300.00"));
    // The fourth action adds a received gift for this person, the counterpart of the received
    // window's.
    EXPECT_EQ(menuTexts(w), L({"送礼录入", "修改送礼", "删除送礼", "添加此人收礼信息", "导出到Excel"}));
}

TEST_F(GiftSearchTest, EditFromTheResultReturnsToTheSameGiftAndReceiptsPrintTheCurrentRow)
{
    addBook();
    ReceivedGiftSearchWindow w;
    w.show();
    w.searchButton()->click();
    // The card raises 张三's gift (200) above every other; the result follows it there.
    expectEditReturnsToGift(w, GiftKind::received(), 1, QStringLiteral("5000"));
    // The edit was made on 张三's gift, found by its key, and it now tops the sort at 5000.
    EXPECT_EQ(w.model()->index(0, 0).data().toString(), QStringLiteral("张三"));
    // The footer grows by the 4800 added: 1750.50 + 4800 = 6550.50.
    EXPECT_EQ(w.footer()->texts().value(4), QStringLiteral("6550.50"));

    // The receipt of the current row goes to the printer as it is.
    SetReportTemplateFolder(QDir(ProgramFolder()).filePath(QStringLiteral("PReport")));
    // Uses the program's own report templates, so the receipt has its real layout.
    w.printReceipt(ReportAction::Print);
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_TRUE(printer.printed[0].text.contains(QStringLiteral("张三")));
    // The receipt writes the new amount in capital-form words, 伍仟元整 for 5000.
    EXPECT_TRUE(printer.printed[0].text.contains(QStringLiteral("伍仟元整")));
}

TEST_F(GiftSearchTest, GivenSearchEditsEntersAndDeletesWithTheExpense)
{
    // The 人情支出 category that the given gifts' expense records are filed under.
    db().exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (1, '人情支出', 2, ',2,4,', 1)"));
    storeWithRecord(GiftKind::given(), QStringLiteral("人情支出"), {{"甲", "100"}, {"乙", "300"}, {"丙", "200"}});
    ASSERT_EQ(count(QStringLiteral("OutMoneyAccount")), 3);
    // 甲's key is looked up by name, since its grid row changes with the sort.
    const qint64 jia = db().scalar(QStringLiteral("SELECT OutID FROM OutMoney WHERE EnterName = '甲'")).toLongLong();

    GivenGiftSearchWindow w;
    w.show();
    w.searchButton()->click();
    // The card raises 甲's gift (the smallest) above the others; the result follows
    // it there, in the same sort, and the expense follows the gift.
    expectEditReturnsToGift(w, GiftKind::given(), jia, QStringLiteral("900"));
    // 甲 was the smallest gift at 100 and now leads at 900.
    EXPECT_EQ(w.model()->index(0, 0).data().toString(), QStringLiteral("甲"));
    // 300 + 200 + 900 = 1400.00 once 甲's 100 becomes 900.
    EXPECT_EQ(w.footer()->texts().value(4), QStringLiteral("1400.00"));
    // The expense record tied to 甲 now holds 900 as well.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT OutMoney FROM OutMoneyAccount WHERE LSOutID = ?"), {jia}).toDouble(),
              900.0);

    // A new gift from the card shows in the result read again, the current gift kept.
    const auto entered = answerCard(GiftKind::given(), [](GiftCardWidgets card) {
        // A new gift of 50 for 丁, saved and closed from the empty entry card.
        card.edEnterName->setText(QStringLiteral("丁"));
        card.edMoney1->setText(QStringLiteral("50"));
        card.BtnSaveClose->click();
    });
    // openEntry opens the modal card, which answerCard's timer fills and saves. The result is then
    // read again.
    w.openEntry();
    ASSERT_TRUE(*entered);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("送礼查询 共有 4 条数据"));
    // 丁's 50 is the smallest amount, so in the descending amount sort it lands last, at row 3,
    // while the current row stays on 甲 at 0.
    EXPECT_EQ(w.model()->index(3, 0).data().toString(), QStringLiteral("丁"));
    EXPECT_EQ(w.grid()->currentRow(), 0);

    // The current row is still 甲, so the delete checks act on 甲 and its expense.
    expectDeleteTakesItsRecordOrNothing(w, GiftKind::given());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM OutMoney WHERE OutID = ?"), {jia}).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("OutMoneyAccount")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM OutMoneyAccount WHERE LSOutID = ?"), {jia}).toInt(), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("送礼查询 共有 3 条数据"));
    // After the delete, the current row is 乙, now first at 300.
    EXPECT_EQ(w.model()->index(w.grid()->currentRow(), 0).data().toString(), QStringLiteral("乙"));
}

// Opens the other kind's card from the search's current row and reads the name
// and relation it was given; an empty pair when no card showed.
template <class Search>
std::pair<QString, QString> otherCardFor(const GiftKind &cardKind, const QString &name)
{
    Search w;
    w.show();
    // The name is set directly. A result of anything but exactly one row gives the empty pair, so
    // the caller's comparison fails.
    Child<QLineEdit>(&w, QStringLiteral("edEnterName"))->setText(name);
    w.searchButton()->click();
    if (w.model()->rowCount() != 1)
        return {};
    w.grid()->selectRow(0);
    std::pair<QString, QString> seen;
    const auto shown = answerCard(cardKind, [&seen](GiftCardWidgets card) {
        seen = {card.edEnterName->text(), card.cmbClientStye->currentText()};
        // The card is closed with its exit button, so nothing is stored.
        card.rBtnExit->click();
    });
    // Opens the modal card; answerCard's timer reads it and closes it before this returns.
    w.addForThisPerson();
    return *shown ? seen : std::pair<QString, QString>{};
}

TEST_F(GiftSearchTest, AddingForThisPersonOpensTheOtherCardWithNameAndRelation)
{
    // Stored names and relations with blanks around them come out trimmed.
    db().exec(QStringLiteral("INSERT INTO OutMoney (EnterName, OutClientName, OutClientStye, OutDate, OutMoney, SLP, SLMan, "
                             "OutNote) VALUES (' 周到 ', '满月', ' 同事 ', '2024-06-01 00:00:00', 300, '', 'admin', '')"));
    add({"吴用", "2024-06-01 00:00:00", "999", "同学"});
    ReceivedGiftSearchWindow received;
    // The received window's fourth action is the counterpart, for a gift given.
    EXPECT_EQ(menuTexts(received).value(3), QStringLiteral("添加此人送礼信息"));

    const std::pair<QString, QString> expected[] = {{QStringLiteral("吴用"), QStringLiteral("同学")},
                                                    {QStringLiteral("周到"), QStringLiteral("同事")}};
    // The extra parentheses keep the template's comma out of the macro's arguments.
    EXPECT_EQ((otherCardFor<ReceivedGiftSearchWindow>(GiftKind::given(), QStringLiteral("吴用"))), expected[0]);
    EXPECT_EQ((otherCardFor<GivenGiftSearchWindow>(GiftKind::received(), QStringLiteral("周到"))), expected[1]);
    // Opening a card for a new gift stores nothing by itself.
    EXPECT_EQ(count(QStringLiteral("InMoney")), 1);
    // Both tables still hold just their one seeded row.
    EXPECT_EQ(count(QStringLiteral("OutMoney")), 1);
}

namespace {

// 1,500 gifts more than the small book: names, days and amounts repeat, so
// that every sort has ties, and some amounts are missing.
void addManyGifts(Database &db)
{
    const char *const names[] = {"张三", "李四", "王五", "zhang", "赵六", "钱七"};
    const char *const relations[] = {"朋友", "同学", "亲戚"};
    // One transaction makes the 1500 inserts a single commit.
    Transaction t(db);
    // Gift i takes name i mod 6, relation i mod 3, day i mod 28 + 1 and table number i mod 40.
    // Every eleventh amount is NULL and the others are 50·(i mod 7) + 0.25, so 0.25 also occurs.
    // Every fifth gift has 花篮 and every fourth a value of (i mod 9)·10. The last one, i = 1499, is
    // 钱七.
    for (int i = 0; i < 1500; ++i)
        db.exec(QStringLiteral("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLP, LPJZ, "
                               "SLMan, InNote) VALUES (?, '婚宴', ?, ?, ?, ?, ?, 'admin', ?)"),
                {QString::fromUtf8(names[i % 6]), QString::fromUtf8(relations[i % 3]),
                 QStringLiteral("2024-03-%1 00:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                 i % 11 == 0 ? QVariant() : Money::parse(QString::number(50 * (i % 7)) + QStringLiteral(".25"))->toVariant(),
                 i % 5 == 0 ? QStringLiteral("花篮") : QString(), i % 4 == 0 ? QVariant(i % 9 * 10) : QVariant(),
                 QStringLiteral("第%1桌").arg(i % 40)});
    t.commit();
}

} // namespace

// The grid's rows come a page at a time as the view scrolls; they are the rows
// the search read whole gives, in every sort a header click asks for.
TEST_F(GiftSearchTest, OnDemandModelGivesTheRowsCountAndTotalOfTheWholeSearch)
{
    addBook();
    addManyGifts(db());
    auto with = [](auto change) {
        GiftCriteria c;
        change(c);
        return c;
    };
    const struct
    {
        const char *what;
        GiftCriteria criteria;
    } cases[] = {
        {"nothing set", {}},
        {"partial name", with([](GiftCriteria &c) { c.name = "张"; })},
        {"exact name", with([](GiftCriteria &c) { c.name = "zhang"; c.exact = true; })},
        {"relation", with([](GiftCriteria &c) { c.relation = "朋友"; })},
        {"date range", with([](GiftCriteria &c) { c.from = QDate(2024, 3, 1); c.to = QDate(2024, 3, 3); })},
        {"amount range", with([](GiftCriteria &c) { c.amountFrom = "100"; c.amountTo = "250.25"; })},
        {"note", with([](GiftCriteria &c) { c.note = "第1"; })},
        {"nothing found", with([](GiftCriteria &c) { c.name = "没有这个人"; })},
    };
    const GiftSearchKind &k = GiftSearchKind::received();
    for (const auto &c : cases) {
        // No error string is passed: none of these criteria may be refused.
        const auto statement = GiftSearchStatement(k, c.criteria, nullptr);
        ASSERT_TRUE(statement) << c.what;
        // Checks the model as it reads on demand against the statement's whole result, first in
        // the statement's own order.
        ExpectModelGivesTheSearch(db(), *statement, k.columns(), k.key, k.amount, c.what);
        // Then every column, in both directions. The repeated names, days and amounts give every
        // sort ties to page through.
        for (int column = 0; column < k.columns().size(); ++column)
            for (const bool descending : {true, false})
                ExpectModelGivesTheSearch(db(), statement->orderedBy(k.columns(), column, descending), k.columns(),
                                          k.key, k.amount,
                                          std::string(c.what) + ", sorted by " + std::to_string(column)
                                              + (descending ? " descending" : ""));
    }
}

// The statement a half-read result keeps open lets the connection write, and
// goes when the window does; the rows read on after a write or a release are
// the rows of the statement.
TEST_F(GiftSearchTest, HalfReadResultLetsTheBookBeWrittenAndLetsGoWhenHidden)
{
    addManyGifts(db());
    const GiftSearchKind &k = GiftSearchKind::received();
    // Amount descending over 1500 rows, which is more than the first page, so the model stops
    // partway and keeps its statement open.
    const SearchStatement byAmount = SearchStatement{k.startStatement(), {}}.orderedBy(k.columns(), 4, true);
    SearchResultModel model(k.columns(), k.key);
    model.setQuery(db(), byAmount, k.amount);
    // The rest of the test depends on the model having stopped partway.
    ASSERT_LT(model.rowsRead(), model.count());
    const qint64 first = model.keyAt(0);

    // Writes of the same connection pass the open statement, in and out of a transaction.
    add({"新来的", "2024-05-01 00:00:00", "9"});
    {
        Transaction t(db());
        db().exec(QStringLiteral("UPDATE InMoney SET InNote = '改过' WHERE InID = ?"), {first});
        t.commit();
    }
    // Deletes one gift with a NULL amount, so one added and one deleted leave the row count as it
    // was.
    db().exec(QStringLiteral("DELETE FROM InMoney WHERE InID = (SELECT max(InID) FROM InMoney WHERE InMoney IS NULL)"));
    // The cells shown are read again by key: the change shows.
    EXPECT_EQ(model.rowFields(0).value(QStringLiteral("InNote")).toString(), QStringLiteral("改过"));

    // Let go and read on: the rest of the rows follow the rows already read,
    // as the statement gives them now.
    model.release();
    RecordSet now(db());
    // The expected rows as they are now: the same select, amount descending, with InID breaking
    // ties. Rows before FirstPage were read before the writes, so only the rows after them are
    // compared.
    now.open(SplitSearchOrder(byAmount.sql).select + QStringLiteral(" ORDER BY \"InMoney\" DESC, InID"));
    ASSERT_EQ(model.rowCount(), now.recordCount()); // one added, one deleted
    for (int row = SearchResultModel::FirstPage; row < model.rowCount(); ++row)
        ASSERT_EQ(model.keyAt(row), now.valueAt(row, k.key).toLongLong()) << row;
    EXPECT_EQ(model.rowsRead(), model.count());

    // The window's grid holds the statement while it shows a half-read
    // result; hidden, it lets go, and the log can be folded into the book.
    ReceivedGiftSearchWindow w;
    w.show();
    w.searchButton()->click();
    ASSERT_LT(w.model()->rowsRead(), w.model()->count());
    // The checkpoint throws DbError while the window's grid still holds its open statement, and
    // succeeds once the hidden window has let go of it.
    EXPECT_THROW(db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")), DbError);
    w.hide();
    EXPECT_NO_THROW(db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    // Shown again, it reads on from where it was, to the last row.
    w.show();
    // Waits until the window is on screen and its events are handled before scrolling. The repaint
    // then makes the view ask the model for the last rows at once.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    w.resultView()->scrollToBottom();
    QApplication::processEvents();
    w.resultView()->viewport()->repaint();
    EXPECT_EQ(w.model()->rowsRead(), int(count(QStringLiteral("InMoney"))));
    EXPECT_EQ(w.model()->keyAt(w.model()->rowCount() - 1),
              db().scalar(QStringLiteral("SELECT max(InID) FROM InMoney")).toLongLong());
}

// A result longer than a page: the caption, the footer, the print, the gift
// book and the workbook carry every row, read into the grid or not, and the
// view reads on to the last row as it scrolls.
TEST_F(GiftSearchTest, WindowShowsAPageAndPrintsAndExportsEveryRow)
{
    addManyGifts(db());
    // The expected total, taken from the whole search read at once.
    const QString total = RunSearch(db(), {GiftSearchKind::received().startStatement(), {}}, QStringLiteral("InMoney"))
                              .total.toString(2);
    ReceivedGiftSearchWindow w;
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    w.resize(1280, 800);
    w.show();
    w.searchButton()->click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收礼查询 共有 1500 条数据"));
    EXPECT_EQ(w.footer()->texts().value(4), total);
    EXPECT_EQ(w.model()->rowCount(), 1500);
    // The grid counts all 1500 rows yet has read only some of them.
    EXPECT_LT(w.model()->rowsRead(), 1500);

    w.printButton()->click();
    ASSERT_EQ(printer.previewed.size(), 1);
    // One header row, 1500 gift rows and one total row.
    EXPECT_EQ(printer.previewed[0].html.count(QStringLiteral("<tr>")), 1 + 1500 + 1);
    // Printing took every row without making the grid read on.
    EXPECT_LT(w.model()->rowsRead(), 1500);

    const QString templates = dataPath(QStringLiteral("PReport"));
    QDir().mkpath(templates);
    QFile t(QDir(templates).filePath(QStringLiteral("礼薄.html")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("<html><body>{{#rows}}<p>[{{EnterName}}]</p>{{/rows}}<p>{{Memo6}}</p></body></html>");
    t.close();
    SetReportTemplateFolder(templates);
    w.printGiftBook(ReportAction::Print);
    ASSERT_EQ(printer.printed.size(), 1);
    // All 1500 rows and no padding, since 1500 is a whole number of pages of twelve.
    EXPECT_EQ(printer.printed[0].text.count(QStringLiteral("[")), 1500);
    EXPECT_TRUE(printer.printed[0].text.contains(QStringLiteral("累计：") + total));

    const QString docs = dataPath(QStringLiteral("Documents"));
    SetExportFolder(docs);
    const QString path = w.exportToExcel();
    ASSERT_FALSE(path.isEmpty());
    const QStringList lines = readWorkbook(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The title row, the header row and 1500 gift rows. The last gift, i = 1499, is 钱七.
    EXPECT_EQ(lines.size(), 1 + 2 + 1500);
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("S:钱七@@|"))) << lines.last().toStdString();
    EXPECT_LT(w.model()->rowsRead(), 1500);

    // Scrolling to the end reads the rows on to the last one, the last gift.
    w.resultView()->scrollToBottom();
    // Repainting right after the scroll makes the view fetch the rows at the bottom.
    w.resultView()->viewport()->repaint();
    EXPECT_EQ(w.model()->rowsRead(), 1500);
    // The row under the viewport's bottom edge is the last one.
    const QModelIndex last = w.resultView()->indexAt(QPoint(5, w.resultView()->viewport()->height() - 5));
    EXPECT_EQ(last.row(), 1499);
    EXPECT_EQ(w.model()->index(1499, 0).data().toString(), QStringLiteral("钱七"));
}

// A result too long to lay out for printing is not printed: the family is
// told how many rows there are and what to do; the workbook still takes them.
TEST_F(GiftSearchTest, AResultBeyondThePrintLimitIsRefusedWithACountNotLaidOut)
{
    // At exactly the limit there is no message; one row more brings it.
    EXPECT_EQ(PrintLimitMessage(MaxPrintedRows), QString());
    // A recursive CTE inserts MaxPrintedRows + 1 gifts in a single statement.
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO InMoney (EnterName, InDate, InMoney, SLMan) "
                             "SELECT '宾客' || i, '2026-05-01 00:00:00', 100, 'admin' FROM n")
                  .arg(MaxPrintedRows + 1));
    ReceivedGiftSearchWindow w;
    w.searchButton()->click();
    ASSERT_EQ(w.model()->count(), MaxPrintedRows + 1);
    // The message for 5001 rows against a limit of 5000.
    const QString tooMany = QStringLiteral("共有 5001 条数据，一次最多打印 5000 条。请缩小查询范围后再打印，或“导出到Excel”后打印。");
    EXPECT_EQ(PrintLimitMessage(MaxPrintedRows + 1), tooMany);
    recorder.clear();
    w.printButton()->click();
    w.printGiftBook(ReportAction::Preview);
    w.printGiftBook(ReportAction::Print);
    // The grid print, the gift-book preview and the gift-book print each show the message once,
    // and none of them gives the printer anything.
    EXPECT_EQ(recorder.texts(), QStringList(3, tooMany));
    EXPECT_TRUE(printer.previewed.isEmpty());
    EXPECT_TRUE(printer.printed.isEmpty());
}
