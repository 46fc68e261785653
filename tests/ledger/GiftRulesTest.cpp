/*
 * Covers GiftRules' list and card checks, the cleaning and carrying over of list rows, and
 * GiftStore's income record, kept in InMoneyAccount. That record points back by LSInID, and the
 * gift points to it by SZInID. Every case starts from goodGift and changes only what it needs.
 * Each check returns the message of the first rule that fails, or an empty string when all pass.
 * Failures are forced with SQLite triggers, to show that a gift and its income are stored or
 * removed together or not at all.
 */
#include "TestSupport.h"

#include "core/db/RecordSet.h"
#include "ledger/base/GiftStore.h"

namespace {

// Money holds whole units at Money::Scale per yuan, so yuan(200) is 200 × Scale units.
Money yuan(qint64 n) { return Money::fromUnits(n * Money::Scale); }

// All fields the list checks are filled. With no present value set, the "all good" case (value
// zero, default option) passes.
GiftRecord goodGift()
{
    GiftRecord g;
    g.enterName = QStringLiteral("张三");
    g.occasion = QStringLiteral("婚宴");
    g.relation = QStringLiteral("亲戚");
    g.date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    g.amount = yuan(200);
    g.receiver = QStringLiteral("admin");
    return g;
}

class GiftStoreTest : public DbTest
{
protected:
    qint64 count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }
    // Incomes are found through LSInID, the gift's id stored on the income row.
    RecordSet incomeOf(qint64 inId)
    {
        return db().query(QStringLiteral("SELECT * FROM InMoneyAccount WHERE LSInID = ?"), {inId});
    }
};

} // namespace

// Most cases break two rules at once, so the expected message shows which check runs first. A
// missing amount beats a missing name, and a name beats a receiver. The receiver is checked before
// a value without a present, which beats a missing category. An empty optional amount and a blank
// present count as no money, as does zero.
TEST(GiftRules, ListChecksRunInTheirOrder)
{
    struct Case
    {
        const char *what;
        std::function<void(GiftRecord &, IncomeOption &)> change;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no money, no present", [](GiftRecord &g, IncomeOption &) { g.amount = Money(); g.enterName.clear(); },
         QStringLiteral("没有录入礼金！")},
        {"empty money, no present", [](GiftRecord &g, IncomeOption &) { g.amount.reset(); g.present = QStringLiteral("  "); },
         QStringLiteral("没有录入礼金！")},
        {"present only is fine until the name", [](GiftRecord &g, IncomeOption &) { g.amount.reset(); g.present = QStringLiteral("毛毯"); g.enterName = QStringLiteral(" "); g.receiver.clear(); },
         QStringLiteral("没有录入姓名！")},
        {"no receiver", [](GiftRecord &g, IncomeOption &) { g.receiver.clear(); g.presentValue = yuan(5); },
         QStringLiteral("没有录入收礼人！")},
        {"value without present", [](GiftRecord &g, IncomeOption &o) { g.presentValue = yuan(5); o.generate = true; },
         QStringLiteral("您录入了礼品价值，但没有录入礼品！")},
        {"income without category", [](GiftRecord &, IncomeOption &o) { o.generate = true; o.category = QStringLiteral(" "); },
         QStringLiteral("您选择了自动生成收入，但没有选择收入类别，无法保存！")},
        {"all good", [](GiftRecord &g, IncomeOption &) { g.presentValue = Money(); }, QString()},
    };
    for (const Case &c : cases) {
        GiftRecord g = goodGift();
        // A fresh gift and option for every case, so changes don't leak between cases.
        IncomeOption o;
        c.change(g, o);
        EXPECT_EQ(GiftRules::checkListRow(g, o), c.message) << c.what;
    }
}

TEST(GiftRules, NormaliseAndCarryOver)
{
    GiftRecord g = goodGift();
    g.enterName = QStringLiteral(" 王\u3000小 明 ");
    g.present = QStringLiteral("   ");
    g.note = QStringLiteral(" 备注 ");
    GiftRules::normaliseListRow(g);
    EXPECT_EQ(g.enterName, QStringLiteral("王小明"));
    EXPECT_EQ(g.present, QString());
    EXPECT_EQ(g.note, QStringLiteral(" 备注 ")); // kept as typed when not blank
    ASSERT_TRUE(g.presentValue.has_value());
    EXPECT_TRUE(g.presentValue->isZero());

    g.note = QStringLiteral("x");
    // For all four flag combinations, occasion, date and receiver always carry over. Relation and
    // amount carry only when their flag is set. Name, note and present are always cleared, which
    // is why the note is first made non-empty.
    for (bool amount : {true, false})
        for (bool relation : {true, false}) {
            const GiftRecord n = GiftRules::carryOver(g, amount, relation);
            EXPECT_EQ(n.occasion, g.occasion);
            EXPECT_EQ(n.date, g.date);
            EXPECT_EQ(n.receiver, g.receiver);
            EXPECT_EQ(n.relation, relation ? g.relation : QString());
            EXPECT_EQ(n.amount, amount ? g.amount : std::nullopt);
            EXPECT_TRUE(n.enterName.isEmpty() && n.note.isEmpty() && n.present.isEmpty());
        }
    // A zero amount carries over as zero, not as no amount.
    g.amount = Money();
    EXPECT_EQ(GiftRules::carryOver(g, true, true).amount, std::optional<Money>(Money()));
}

TEST(GiftRules, CardChecksRunInTheirOrder)
{
    using F = GiftRules::CardFields;
    // The fields in this order are name, amount text, present, receiver, present value text,
    // generate and category. Together they pass every card check.
    const F ok{QStringLiteral("张三"), QStringLiteral("100"), QString(), QStringLiteral("admin"), QString(), false, QString()};
    struct Case
    {
        std::function<void(F &)> change;
        QString message;
    };
    // The order shown is: name, then amount. Generating income without an amount is reported
    // before a missing receiver, the receiver before the category, and the category before a value
    // without a present. An amount of only spaces is refused even with a present, while an empty
    // amount with a present and its value passes.
    const std::vector<Case> cases = {
        {[](F &f) { f.name = QStringLiteral(" "); f.amountText.clear(); }, QStringLiteral("请输入姓名！")},
        {[](F &f) { f.amountText = QStringLiteral(" "); f.present = QStringLiteral("毛毯"); }, QStringLiteral("请输入礼金！")},
        {[](F &f) { f.amountText.clear(); f.presentValueText = QStringLiteral("50"); f.generate = true; f.receiver.clear(); },
         QStringLiteral("你选择了自动生成收入，但没有录入礼金，请输入礼金！")},
        {[](F &f) { f.receiver.clear(); f.generate = true; }, QStringLiteral("请选择收礼人！")},
        {[](F &f) { f.generate = true; f.presentValueText = QStringLiteral("5"); }, QStringLiteral("请选择收入类别！")},
        {[](F &f) { f.presentValueText = QStringLiteral("5"); }, QStringLiteral("您录入了礼品价值，但没有录入礼品，请录入礼品！")},
        {[](F &f) { f.amountText.clear(); f.presentValueText = QStringLiteral("50"); f.present = QStringLiteral("毛毯"); }, QString()},
    };
    for (const Case &c : cases) {
        F f = ok;
        c.change(f);
        EXPECT_EQ(GiftRules::checkCard(f), c.message);
    }
}

TEST_F(GiftStoreTest, IncomeIsCreatedUpdatedAndDeletedWithTheGift)
{
    GiftRecord g = goodGift();
    // The apostrophe, percent sign, full-width comma and quotes must come back unchanged from
    // InMoney and in the income note.
    g.enterName = QStringLiteral("O'Brien 100%，“老李”");
    // The padded category " 礼金收入 " is stored trimmed.
    ASSERT_EQ(GiftStore(db()).store(g, {true, QStringLiteral(" 礼金收入 ")}), IncomeOutcome::Created);
    ASSERT_GT(g.inId, 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT EnterName FROM InMoney WHERE InID = ?"), {g.inId}).toString(), g.enterName);

    RecordSet income = incomeOf(g.inId);
    ASSERT_EQ(income.recordCount(), 1);
    EXPECT_EQ(income.text(QStringLiteral("InType")), QStringLiteral("礼金收入"));
    EXPECT_EQ(income.money(QStringLiteral("InMoney")), yuan(200));
    EXPECT_EQ(income.text(QStringLiteral("SRMan")), QStringLiteral("admin"));
    EXPECT_EQ(income.text(QStringLiteral("InDate")).left(10), QStringLiteral("2026-05-01"));
    EXPECT_EQ(income.text(QStringLiteral("InNote")), QStringLiteral("收礼生成收入，收：") + g.enterName);
    // The link runs both ways: the gift's SZInID holds the income's InID.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SZInID FROM InMoney WHERE InID = ?"), {g.inId}).toLongLong(),
              income.integer(QStringLiteral("InID")));

    // An edit overwrites date, amount, category and receiver and keeps the note.
    g.enterName = QStringLiteral("李四");
    g.amount = yuan(300);
    g.receiver = QStringLiteral("妈妈");
    g.date = QDateTime(QDate(2026, 6, 2), QTime(0, 0));
    // The same gift stored again updates its one income rather than adding a second.
    ASSERT_EQ(GiftStore(db()).store(g, {true, QStringLiteral("其他")}), IncomeOutcome::Updated);
    RecordSet updated = incomeOf(g.inId);
    ASSERT_EQ(updated.recordCount(), 1);
    EXPECT_EQ(updated.money(QStringLiteral("InMoney")), yuan(300));
    EXPECT_EQ(updated.text(QStringLiteral("InType")), QStringLiteral("其他"));
    EXPECT_EQ(updated.text(QStringLiteral("SRMan")), QStringLiteral("妈妈"));
    EXPECT_EQ(updated.text(QStringLiteral("InDate")).left(10), QStringLiteral("2026-06-02"));
    // The note still ends with the first name's text even though the name is now 李四, since an edit
    // keeps the note.
    EXPECT_TRUE(updated.text(QStringLiteral("InNote")).endsWith(QStringLiteral("老李”")));

    // Removing the gift also removes its income.
    GiftStore(db()).remove(g.inId);
    EXPECT_EQ(count(QStringLiteral("InMoney")), 0);
    EXPECT_EQ(count(QStringLiteral("InMoneyAccount")), 0);
}

TEST_F(GiftStoreTest, EditedGiftWithoutIncomeGetsOneAndMissingPartsGenerateNone)
{
    GiftRecord g = goodGift();
    // With the default option no income is made. A later store of the same gift with generation on
    // creates one.
    ASSERT_EQ(GiftStore(db()).store(g, {}), IncomeOutcome::None);
    EXPECT_EQ(GiftStore(db()).store(g, {true, QStringLiteral("礼金")}), IncomeOutcome::Created);
    EXPECT_EQ(incomeOf(g.inId).recordCount(), 1);

    GiftRecord present = goodGift();
    present.amount.reset();
    present.present = QStringLiteral("毛毯");
    // A present with no amount is still stored, with InMoney NULL, but reports NoAmount and gets
    // no income.
    EXPECT_EQ(GiftStore(db()).store(present, {true, QStringLiteral("礼金")}), IncomeOutcome::NoAmount);
    EXPECT_GT(present.inId, 0);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT InMoney IS NULL FROM InMoney WHERE InID = ?"), {present.inId}).toBool());
    EXPECT_EQ(incomeOf(present.inId).recordCount(), 0);
}

TEST_F(GiftStoreTest, AnEditBringsTheIncomeToTheGiftsNewState)
{
    struct Case
    {
        const char *what;
        std::optional<Money> amount;
        QString present;
        IncomeOutcome outcome;
        std::optional<Money> income; // none: no income record and no link left
    };
    // Each case edits a gift that already has income. NoAmount must delete the income and clear
    // SZInID, while a changed amount updates it in place.
    const std::vector<Case> cases = {
        {"present instead of money", std::nullopt, QStringLiteral("毛毯"), IncomeOutcome::NoAmount, std::nullopt},
        {"other amount", yuan(350), QString(), IncomeOutcome::Updated, yuan(350)},
        // 0 is no money: a present alone keeps no income of 0.00.
        {"zero with a present", Money(), QStringLiteral("花瓶"), IncomeOutcome::NoAmount, std::nullopt},
    };
    for (const Case &c : cases) {
        GiftRecord g = goodGift();
        // A second gift with its own income shows that an edit touches only the edited gift's
        // income.
        ASSERT_EQ(GiftStore(db()).store(g, {true, QStringLiteral("礼金")}), IncomeOutcome::Created) << c.what;
        GiftRecord other = goodGift();
        ASSERT_EQ(GiftStore(db()).store(other, {true, QStringLiteral("礼金")}), IncomeOutcome::Created) << c.what;

        g.amount = c.amount;
        g.present = c.present;
        EXPECT_EQ(GiftStore(db()).store(g, {true, QStringLiteral("礼金")}), c.outcome) << c.what;
        RecordSet income = incomeOf(g.inId);
        const QVariant link = db().scalar(QStringLiteral("SELECT SZInID FROM InMoney WHERE InID = ?"), {g.inId});
        if (c.income) {
            ASSERT_EQ(income.recordCount(), 1) << c.what;
            EXPECT_EQ(income.money(QStringLiteral("InMoney")), *c.income) << c.what;
            EXPECT_EQ(link.toLongLong(), income.integer(QStringLiteral("InID"))) << c.what;
        } else {
            EXPECT_EQ(income.recordCount(), 0) << c.what;
            EXPECT_TRUE(link.isNull()) << c.what;
        }
        // The other gift's income is not touched.
        EXPECT_EQ(incomeOf(other.inId).money(QStringLiteral("InMoney")), yuan(200)) << c.what;

        // A later edit with money again generates a fresh, linked income.
        g.amount = yuan(120);
        GiftStore(db()).store(g, {true, QStringLiteral("礼金")});
        RecordSet again = incomeOf(g.inId);
        ASSERT_EQ(again.recordCount(), 1) << c.what;
        EXPECT_EQ(again.money(QStringLiteral("InMoney")), yuan(120)) << c.what;
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT SZInID FROM InMoney WHERE InID = ?"), {g.inId}).toLongLong(),
                  again.integer(QStringLiteral("InID"))) << c.what;
    }
}

TEST_F(GiftStoreTest, AFailedIncomeLeavesNoGiftBehind)
{
    // The trigger makes every income insert fail. Since generation is on, the gift insert must be
    // rolled back too, and inId is returned to 0.
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON InMoneyAccount BEGIN SELECT RAISE(ABORT, 'full'); END"));
    GiftRecord g = goodGift();
    EXPECT_THROW(GiftStore(db()).store(g, {true, QStringLiteral("礼金")}), DbError);
    EXPECT_EQ(g.inId, 0);
    EXPECT_EQ(count(QStringLiteral("InMoney")), 0);

    // An edit whose income fails keeps the gift as it was.
    db().exec(QStringLiteral("DROP TRIGGER refuse"));
    // Without income the store succeeds, giving g an inId and an amount of 200 for the edit below.
    ASSERT_EQ(GiftStore(db()).store(g, {}), IncomeOutcome::None);
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON InMoneyAccount BEGIN SELECT RAISE(ABORT, 'full'); END"));
    GiftRecord changed = g;
    changed.amount = yuan(999);
    EXPECT_THROW(GiftStore(db()).store(changed, {true, QStringLiteral("礼金")}), DbError);
    // The failed edit leaves the stored amount at 200, not 999.
    EXPECT_EQ(GiftStore(db()).read(g.inId)->amount, yuan(200));

    // Deleting is all or nothing as well.
    db().exec(QStringLiteral("DROP TRIGGER refuse"));
    ASSERT_EQ(GiftStore(db()).store(g, {true, QStringLiteral("礼金")}), IncomeOutcome::Created);
    // With gift deletion refused, remove throws, and the gift's income row must still be there.
    db().exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON InMoney BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_THROW(GiftStore(db()).remove(g.inId), DbError);
    EXPECT_EQ(count(QStringLiteral("InMoneyAccount")), 1);
}
