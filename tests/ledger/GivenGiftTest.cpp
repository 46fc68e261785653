/*
 * Tests the gifts-given side of the ledger, from the message texts of both kinds down to the
 * windows a user opens. The store test calls GiftStore directly, while the list, card and command
 * tests drive the real windows through their widgets, looked up by object name. Every check reads
 * results from the test database: the gift rows in OutMoney and their generated expenses in
 * OutMoneyAccount, fetched with expenseOf. Triggers that raise an abort are added and dropped
 * around single steps, so that a failing write can be checked for leaving both tables as they
 * were.
 */
#include "MdiHost.h"

#include "core/db/RecordSet.h"
#include "core/platform/base/Clock.h"
#include "core/platform/Printer.h"
#include "core/platform/SoundPlayer.h"
#include "core/widgets/AmountEdit.h"
#include "core/widgets/EntryGrid.h"
#include "GiftWindowWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Shown when a gift given that already has a generated expense is edited or saved while the
// generate option is off. The text table and the list test both compare against this one value.
const QString LockedGiven =
    QStringLiteral("你此条送礼已自动生成了支出，你在修改前，必须先选中“自动生成支出”，才能进行修改。");

// A book with an expense category (and an income one, which the gifts given
// must not offer) and a second family member.
void addCategoriesAndMember(Database &db)
{
    // A type 0 (income) row and a type 1 (expense) row. Because the given windows later show
    // exactly one category, this also proves they filter out the income type.
    db.exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (0, '礼金收入', 1, ',1,3,', 1)"));
    db.exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (1, '人情支出', 2, ',2,4,', 1)"));
    // A second person for the giver combo, picked by name in the tests next to admin.
    db.exec(QStringLiteral("INSERT INTO Operator (UserName, UserPw) VALUES ('爸爸', '')"));
}

// The table name is pasted into the SQL text, so only the fixed table names written in these tests
// are passed.
qint64 countOf(Database &db, const char *table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toLongLong();
}

// The expense generated for a gift given, and the gift's link to it.
struct Expense
{
    int records = 0;
    QString type, man, note, day;
    Money amount;
    bool linked = false; // SZOutID holds the expense's key
};

// Finds the expense by LSOutID, the gift's key stored on the expense row. records counts every
// match, so a duplicated expense shows as 2. With no match the defaults are returned and linked
// stays false.
Expense expenseOf(Database &db, qint64 outId)
{
    Expense e;
    RecordSet rs = db.query(QStringLiteral("SELECT * FROM OutMoneyAccount WHERE LSOutID = ?"), {outId});
    e.records = rs.recordCount();
    if (rs.eof())
        return e;
    e.type = rs.text(QStringLiteral("OutType"));
    e.man = rs.text(QStringLiteral("ZCMan"));
    e.note = rs.text(QStringLiteral("OutNote"));
    // Only the first ten characters, the date part, are kept, so days compare without the stored
    // time.
    e.day = rs.text(QStringLiteral("OutDate")).left(10);
    e.amount = rs.money(QStringLiteral("OutMoney"));
    // linked is true only when the gift's SZOutID equals this expense's OutID. A gift whose link
    // was cleared therefore reads as unlinked.
    e.linked = db.scalar(QStringLiteral("SELECT SZOutID FROM OutMoney WHERE OutID = ?"), {outId}).toLongLong()
               == rs.integer(QStringLiteral("OutID"));
    return e;
}

// Money counts units scaled by Money::Scale, so yuan(500) is 500 * Scale units and compares
// exactly with amounts read back from the store.
Money yuan(qint64 n) { return Money::fromUnits(n * Money::Scale); }

} // namespace

// Every text the rules speak, for each kind: the given one says 送礼, 送礼人
// and 支出 where the received one says 收礼, 收礼人 and 收入.
TEST(GiftKindTexts, RulesSpeakOfTheirKind)
{
    const GiftKind &in = GiftKind::received();
    const GiftKind &out = GiftKind::given();
    // Has a name and an amount but no receiver. noCategory adds the receiver, so the next rule it
    // fails on is the missing category.
    GiftRecord noReceiver;
    noReceiver.enterName = QStringLiteral("张三");
    noReceiver.amount = yuan(100);
    GiftRecord noCategory = noReceiver;
    noCategory.receiver = QStringLiteral("admin");
    // The generate option is on but its category is a single space, which the category rule
    // reports as none chosen.
    const IncomeOption generate{true, QStringLiteral(" ")};
    GiftRules::CardFields cardNoAmount{QStringLiteral("张三"), {}, QStringLiteral("5"), {}, QStringLiteral("花"), true, {}};
    GiftRules::CardFields cardNoMan{QStringLiteral("张三"), QStringLiteral("5"), {}, {}, {}, true, {}};
    // A copy of cardNoMan with the receiver filled, so checkCard gets past the person check and
    // stops at the category.
    GiftRules::CardFields cardNoCategory = cardNoMan;
    cardNoCategory.receiver = QStringLiteral("admin");

    struct Case
    {
        QString received, given;
        QString expectedReceived, expectedGiven;
    };
    // Each row holds the received and the given result of the same call, so a rule that ignores
    // the kind fails on exactly one side.
    const std::vector<Case> cases = {
        {GiftRules::checkListRow(noReceiver, {}, in), GiftRules::checkListRow(noReceiver, {}, out),
         QStringLiteral("没有录入收礼人！"), QStringLiteral("没有录入送礼人！")},
        {GiftRules::checkListRow(noCategory, generate, in), GiftRules::checkListRow(noCategory, generate, out),
         QStringLiteral("您选择了自动生成收入，但没有选择收入类别，无法保存！"),
         QStringLiteral("您选择了自动生成支出，但没有选择支出类别，无法保存！")},
        {GiftRules::lockedEditMessage(in), GiftRules::lockedEditMessage(out),
         QStringLiteral("你此条收礼已自动生成了收入，你在修改前，必须先选中“自动生成收入”，才能进行修改。"), LockedGiven},
        {GiftRules::noCategoryMessage(in), GiftRules::noCategoryMessage(out),
         QStringLiteral("您选择了自动生成收入，但没有选择收入类别，无法生成收入！"),
         QStringLiteral("您选择了自动生成支出，但没有选择支出类别，无法生成支出！")},
        {GiftRules::noAmountMessage(in), GiftRules::noAmountMessage(out),
         QStringLiteral("您选择了自动生成收入，但没有输入礼金，无法生成收入！"),
         QStringLiteral("您选择了自动生成支出，但没有输入礼金，无法生成支出！")},
        {GiftRules::checkCard(cardNoAmount, nullptr, in), GiftRules::checkCard(cardNoAmount, nullptr, out),
         QStringLiteral("你选择了自动生成收入，但没有录入礼金，请输入礼金！"),
         QStringLiteral("你选择了自动生成支出，但没有录入礼金，请输入礼金！")},
        {GiftRules::checkCard(cardNoMan, nullptr, in), GiftRules::checkCard(cardNoMan, nullptr, out),
         QStringLiteral("请选择收礼人！"), QStringLiteral("请选择送礼人！")},
        {GiftRules::checkCard(cardNoCategory, nullptr, in), GiftRules::checkCard(cardNoCategory, nullptr, out),
         QStringLiteral("请选择收入类别！"), QStringLiteral("请选择支出类别！")},
        {GiftRules::incomeNote(QStringLiteral("李四"), in), GiftRules::incomeNote(QStringLiteral("李四"), out),
         QStringLiteral("收礼生成收入，收：李四"), QStringLiteral("送礼生成支出，送：李四")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.received, c.expectedReceived);
        EXPECT_EQ(c.given, c.expectedGiven);
    }
}

using GivenGiftStoreTest = DbTest;

// The store the search windows share with the entry windows: a gift given and
// its expense are written and deleted together, and never touch the gifts
// received.
TEST_F(GivenGiftStoreTest, GiftAndExpenseAreWrittenAndDeletedTogether)
{
    GiftStore store(db(), GiftKind::given());
    GiftRecord g;
    // The name holds a single quote, curly quotes and a percent sign. Reading it back unchanged,
    // and finding it inside the expense note, would fail if it were pasted into SQL text.
    g.enterName = QStringLiteral("O'Brien “老李” 100%");
    g.occasion = QStringLiteral("婚宴");
    g.relation = QStringLiteral("朋友");
    g.date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    g.amount = yuan(500);
    g.receiver = QStringLiteral("admin");
    // The category is passed with spaces around it, and generatedCategory returns it trimmed.
    ASSERT_EQ(store.store(g, {true, QStringLiteral(" 人情支出 ")}), IncomeOutcome::Created);
    ASSERT_GT(g.inId, 0);
    EXPECT_TRUE(store.hasGenerated(g.inId));
    EXPECT_EQ(store.generatedCategory(g.inId), QStringLiteral("人情支出"));
    EXPECT_EQ(store.read(g.inId)->enterName, g.enterName);
    Expense e = expenseOf(db(), g.inId);
    EXPECT_EQ(e.records, 1);
    EXPECT_TRUE(e.linked);
    EXPECT_EQ(e.note, QStringLiteral("送礼生成支出，送：") + g.enterName);
    // A gift given writes nothing to the income tables.
    EXPECT_EQ(countOf(db(), "InMoney") + countOf(db(), "InMoneyAccount"), 0);

    // A failing step leaves both as they were.
    db().exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON OutMoney BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_THROW(store.remove(g.inId), DbError);
    EXPECT_EQ(countOf(db(), "OutMoneyAccount"), 1);
    db().exec(QStringLiteral("DROP TRIGGER keep"));
    // Updates of the expense now abort, so storing the changed gift throws. The gift still reads
    // 500, so its own update was rolled back as well.
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON OutMoneyAccount BEGIN SELECT RAISE(ABORT, 'full'); END"));
    GiftRecord changed = g;
    changed.amount = yuan(999);
    EXPECT_THROW(store.store(changed, {true, QStringLiteral("人情支出")}), DbError);
    EXPECT_EQ(store.read(g.inId)->amount, yuan(500));
    db().exec(QStringLiteral("DROP TRIGGER refuse"));

    store.remove(g.inId);
    EXPECT_EQ(countOf(db(), "OutMoney"), 0);
    EXPECT_EQ(countOf(db(), "OutMoneyAccount"), 0);
}

namespace {

// The list of gifts given as a user meets it: shown, active, typing into the grid.
class GivenGiftListTest : public DbTest
{
protected:
    // The sound and printer recorders are installed before the window is created. The wait for
    // activation matters because typed keys go to the focus widget.
    void SetUp() override
    {
        DbTest::SetUp();
        addCategoriesAndMember(db());
        SetAppSound(&sound);
        SetAppPrinter(&printer);
        w = new GiftListWindow(GiftKind::given());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        // If the window was already destroyed, the QPointer is null and the delete does nothing.
        delete w.data();
        // The globals are cleared after the window is gone, so nothing keeps pointing at members
        // of this fixture.
        SetAppSound(nullptr);
        SetAppPrinter(nullptr);
        DbTest::TearDown();
    }
    // Types the cells from the current one on, each followed by Enter.
    void typeCells(const QStringList &cells)
    {
        for (const QString &c : cells) {
            TypeText(c);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    }
    // Columns are found by field name, so the tests do not depend on where a column sits.
    int col(const char *field) { return w->model()->columnOf(QString::fromLatin1(field)); }
    // Built anew on each call, so every use looks the widgets up again.
    GiftListWidgets ui() const { return GiftListWidgets(*w); }

    RecordingSoundPlayer sound;
    FakePrinter printer;
    QPointer<GiftListWindow> w;
};

} // namespace

TEST_F(GivenGiftListTest, TypedGiftsAreStoredWithTheirExpenseAndNothingPrints)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("送礼录入"));
    // The given list has no receipt option.
    EXPECT_EQ(w->findChild<QCheckBox *>(QStringLiteral("cbSJ")), nullptr);
    EXPECT_EQ(ui().CDSCSR->text(), QStringLiteral("自动生成支出"));
    EXPECT_EQ(w->model()->headerData(col("SLMan"), Qt::Horizontal).toString(), QStringLiteral("送礼人"));
    EXPECT_EQ(w->model()->headerData(col("OutDate"), Qt::Horizontal).toString(), QStringLiteral("送礼日期"));
    ui().CDSCSR->setChecked(true);
    // Only the expense category is offered, even though the book also holds an income one.
    ASSERT_EQ(ui().cmbInType->count(), 1); // expense categories only
    EXPECT_EQ(ui().cmbInType->currentText(), QStringLiteral("人情支出"));

    //         姓名            酒席类型   往来关系  日期           礼金   礼品  礼品价值 送礼人  说明
    typeCells({QStringLiteral("张 三"), QStringLiteral("婚宴"), QStringLiteral("朋友"), QStringLiteral("2026-05-01"),
               QStringLiteral("200"), {}, {}, QStringLiteral("爸爸"), QStringLiteral("O'Neil 说“100%”")});
    // The next row came over with the banquet, relation, date, amount and giver.
    typeCells({QStringLiteral("李四"), {}, {}, {}, {}, {}, {}, {}, {}});
    // No message box came up while typing. Any texts that did come up are printed with the
    // failure.
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join(' ').toStdString();
    ASSERT_EQ(countOf(db(), "OutMoney"), 2);

    RecordSet rs = db().query(QStringLiteral("SELECT * FROM OutMoney ORDER BY OutID"));
    // Both rows are checked alike: the first was typed in full, the second gets its values carried
    // over and only its name typed. The first name was typed with a space, and it is expected back
    // without one.
    for (const QString &name : {QStringLiteral("张三"), QStringLiteral("李四")}) {
        EXPECT_EQ(rs.text(QStringLiteral("EnterName")), name);
        EXPECT_EQ(rs.text(QStringLiteral("OutClientName")), QStringLiteral("婚宴"));
        EXPECT_EQ(rs.text(QStringLiteral("OutClientStye")), QStringLiteral("朋友"));
        EXPECT_EQ(rs.text(QStringLiteral("OutDate")), QStringLiteral("2026-05-01 00:00:00"));
        EXPECT_EQ(rs.money(QStringLiteral("OutMoney")), yuan(200));
        // The gift value cell was left empty in the grid, and it is stored as zero, not null.
        EXPECT_TRUE(rs.money(QStringLiteral("LPJZ")).isZero());
        EXPECT_EQ(rs.text(QStringLiteral("SLMan")), QStringLiteral("爸爸"));
        const Expense e = expenseOf(db(), rs.integer(QStringLiteral("OutID")));
        EXPECT_EQ(e.records, 1) << name.toStdString();
        EXPECT_TRUE(e.linked);
        EXPECT_EQ(e.type, QStringLiteral("人情支出"));
        EXPECT_EQ(e.man, QStringLiteral("爸爸"));
        EXPECT_EQ(e.day, QStringLiteral("2026-05-01"));
        EXPECT_EQ(e.amount, yuan(200));
        EXPECT_EQ(e.note, QStringLiteral("送礼生成支出，送：") + name);
        rs.next();
    }
    // The note with quotes and a percent sign is stored as typed.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT OutNote FROM OutMoney ORDER BY OutID")).toString(),
              QStringLiteral("O'Neil 说“100%”"));
    EXPECT_EQ(countOf(db(), "InMoney") + countOf(db(), "InMoneyAccount"), 0);
    EXPECT_TRUE(printer.printed.isEmpty());
}

TEST_F(GivenGiftListTest, EditAndDeleteKeepTheExpenseInStep)
{
    ui().CDSCSR->setChecked(true);
    typeCells({QStringLiteral("孙七"), QStringLiteral("寿宴"), QStringLiteral("亲戚"), QStringLiteral("2026-05-01"),
               QStringLiteral("600"), {}, {}, QStringLiteral("admin"), {}});
    // Cancelling leaves entry mode, so the grid holds only the stored row, whose key is read next.
    w->cancelButton()->click();
    const qint64 gift = w->model()->rowKey(0);
    ASSERT_EQ(expenseOf(db(), gift).records, 1);

    // With the option off the gift cannot be changed, neither by 修改 nor by storing.
    ui().CDSCSR->setChecked(false);
    w->grid()->setCurrentIndex(w->model()->index(0, col("OutMoney")));
    // With the option off, 修改 is refused with LockedGiven and the list stays in browse mode, where
    // 新增 is still enabled.
    w->editButton()->click();
    EXPECT_EQ(recorder.texts(), QStringList{LockedGiven});
    EXPECT_TRUE(w->addButton()->isEnabled());
    ui().CDSCSR->setChecked(true);
    w->editButton()->click();
    ASSERT_TRUE(w->saveButton()->isEnabled());
    w->grid()->goToCell(0, col("OutMoney"));
    TypeText(QStringLiteral("888"));
    w->grid()->goToCell(0, col("OutDate"));
    TypeText(QStringLiteral("2026-06-02"));
    // The option is turned off after the new values were typed. Saving is refused and the expense
    // keeps the 600 written first.
    ui().CDSCSR->setChecked(false);
    recorder.clear();
    w->saveButton()->click();
    EXPECT_EQ(recorder.texts(), QStringList{LockedGiven});
    EXPECT_EQ(expenseOf(db(), gift).amount, yuan(600));

    // With it on the expense follows the gift and keeps its note.
    ui().CDSCSR->setChecked(true);
    recorder.clear();
    // With the option back on, the same save goes through. The expense follows to 888 and the new
    // day, and its note is not rewritten.
    w->saveButton()->click();
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join(' ').toStdString();
    Expense e = expenseOf(db(), gift);
    EXPECT_EQ(e.records, 1);
    EXPECT_EQ(e.amount, yuan(888));
    EXPECT_EQ(e.day, QStringLiteral("2026-06-02"));
    EXPECT_EQ(e.note, QStringLiteral("送礼生成支出，送：孙七"));

    // A present instead of money: the expense goes, and so does the link.
    w->editButton()->click();
    w->grid()->goToCell(0, col("OutMoney"));
    // Clears the amount cell, so the gift carries only a present.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    w->grid()->goToCell(0, col("SLP"));
    TypeText(QStringLiteral("花瓶"));
    recorder.clear();
    w->saveButton()->click();
    // The message still appears, but the gift is saved. The expense row is deleted and SZOutID is
    // set to null, so no dangling link remains.
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("您选择了自动生成支出，但没有输入礼金，无法生成支出！")});
    EXPECT_EQ(expenseOf(db(), gift).records, 0);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SZOutID FROM OutMoney WHERE OutID = ?"), {gift}).isNull());

    // Money again, then a delete that fails keeps both; one that works removes both.
    w->editButton()->click();
    w->grid()->goToCell(0, col("OutMoney"));
    TypeText(QStringLiteral("300"));
    w->saveButton()->click();
    ASSERT_EQ(expenseOf(db(), gift).records, 1);
    // Deletes from OutMoney abort. Both messages appear, and the gift, its expense and the grid
    // row all remain.
    db().exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON OutMoney BEGIN SELECT RAISE(ABORT, 'no'); END"));
    recorder.clear();
    w->deleteButton()->click();
    EXPECT_EQ(recorder.texts(), (QStringList{QStringLiteral("确定要删除吗？"), QStringLiteral("删除失败！")}));
    EXPECT_EQ(countOf(db(), "OutMoney"), 1);
    EXPECT_EQ(countOf(db(), "OutMoneyAccount"), 1);
    EXPECT_EQ(w->model()->rowCount(), 1);
    db().exec(QStringLiteral("DROP TRIGGER keep"));
    // With the trigger gone, a single delete removes the gift, its expense and the grid row.
    w->deleteButton()->click();
    EXPECT_EQ(countOf(db(), "OutMoney"), 0);
    EXPECT_EQ(countOf(db(), "OutMoneyAccount"), 0);
    EXPECT_EQ(w->model()->rowCount(), 0);
}

TEST_F(GivenGiftListTest, SaveShowsTheGivenChecks)
{
    // Any open cell editor is closed first, so the values set straight into the model below are
    // the ones the save sees.
    w->grid()->commitEditor();
    auto set = [&](const char *f, const QVariant &v) { w->model()->setValue(0, QString::fromLatin1(f), v); };
    set("EnterName", QStringLiteral("赵六"));
    set("OutMoney", yuan(50).toVariant());
    // The changes build on each other: each step keeps the earlier ones and clears only the check
    // that refused before. A current index of -1 leaves no category chosen.
    const std::vector<std::pair<std::function<void()>, QString>> steps = {
        {[] {}, QStringLiteral("没有录入送礼人！")},
        {[&] { set("SLMan", QStringLiteral("admin")); ui().CDSCSR->setChecked(true); ui().cmbInType->setCurrentIndex(-1); },
         QStringLiteral("您选择了自动生成支出，但没有选择支出类别，无法保存！")},
    };
    for (const auto &[change, message] : steps) {
        change();
        recorder.clear();
        w->saveButton()->click();
        EXPECT_EQ(recorder.texts(), QStringList{message});
        // A refused save writes no gift at any step.
        EXPECT_EQ(countOf(db(), "OutMoney"), 0);
    }
}

namespace {

class GivenGiftCardTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        addCategoriesAndMember(db());
        // With a fixed clock, the date a new card starts with is known, and the stored gift time
        // is checked against it.
        SetAppClock(&clock);
        SetAppSound(&sound);
    }
    void TearDown() override
    {
        SetAppClock(nullptr);
        SetAppSound(nullptr);
        DbTest::TearDown();
    }
    // Reads the label the card's first QFormLayout holds for the field. It returns an empty string
    // when that label is not a QLabel.
    static QString labelOf(GiftCardWindow &card, QWidget *field)
    {
        auto *label = qobject_cast<QLabel *>(card.findChild<QFormLayout *>()->labelForField(field));
        return label ? label->text() : QString();
    }

    FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 30, 15))};
    RecordingSoundPlayer sound;
};

} // namespace

TEST_F(GivenGiftCardTest, NewGiftGivenKeepsItsCaptionAndGeneratesAnExpense)
{
    // Id 0 opens the card for a new gift, with the name and relation given here filled in.
    GiftCardWindow card(GiftKind::given(), 0, QStringLiteral("王五"), QStringLiteral("同学"));
    GiftCardWidgets f(card);
    EXPECT_EQ(card.windowTitle(), QStringLiteral("送礼录入"));
    EXPECT_EQ(labelOf(card, f.DateBegin), QStringLiteral("送礼日期"));
    EXPECT_EQ(labelOf(card, f.SLMan), QStringLiteral("送 礼 人"));
    EXPECT_EQ(f.generate->objectName(), QStringLiteral("CDSCZR"));
    EXPECT_EQ(f.generate->text(), QStringLiteral("自动生成支出"));
    EXPECT_EQ(f.category->objectName(), QStringLiteral("cmbOutType"));
    EXPECT_EQ(f.BtnSaveClose->text(), QStringLiteral("保存退出"));
    EXPECT_EQ(f.edEnterName->text(), QStringLiteral("王五"));
    EXPECT_EQ(f.cmbClientStye->currentText(), QStringLiteral("同学"));
    // The category list stays disabled until the generate option is checked.
    EXPECT_FALSE(f.category->isEnabled());

    f.edMoney1->setText(QStringLiteral("300"));
    f.generate->setChecked(true);
    ASSERT_EQ(f.category->count(), 1);
    f.category->setCurrentIndex(0);
    f.SLMan->setCurrentIndex(f.SLMan->findText(QStringLiteral("爸爸")));
    f.BtnSaveClose->click();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(card.result(), QDialog::Accepted);
    ASSERT_GT(card.giftId(), 0);
    RecordSet rs = db().query(QStringLiteral("SELECT * FROM OutMoney"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("EnterName")), QStringLiteral("王五"));
    EXPECT_EQ(rs.text(QStringLiteral("OutClientStye")), QStringLiteral("同学"));
    EXPECT_EQ(rs.text(QStringLiteral("OutDate")), QStringLiteral("2026-03-04 09:30:15"));
    // On the card, an empty gift value is stored as null, while the list stores zero.
    EXPECT_TRUE(rs.isNull(QStringLiteral("LPJZ")));
    const Expense e = expenseOf(db(), card.giftId());
    EXPECT_EQ(e.records, 1);
    EXPECT_TRUE(e.linked);
    EXPECT_EQ(e.note, QStringLiteral("送礼生成支出，送：王五"));
    EXPECT_EQ(e.man, QStringLiteral("爸爸"));
    EXPECT_EQ(e.amount, yuan(300));
}

TEST_F(GivenGiftCardTest, ChecksRefuseInOrderWithTheGivenTexts)
{
    GiftCardWindow card(GiftKind::given(), 0, {}, {});
    GiftCardWidgets f(card);
    // Each step fixes the complaint of the step before it, so the order of the messages is the
    // order of the card's checks. A gift value with no present is refused last.
    const std::vector<std::pair<std::function<void()>, QString>> steps = {
        {[] {}, QStringLiteral("请输入姓名！")},
        {[&] { f.edEnterName->setText(QStringLiteral("钱 八")); }, QStringLiteral("请输入礼金！")},
        {[&] { f.LPJZ->setText(QStringLiteral("50")); f.generate->setChecked(true); },
         QStringLiteral("你选择了自动生成支出，但没有录入礼金，请输入礼金！")},
        {[&] { f.edMoney1->setText(QStringLiteral("100")); f.SLMan->setCurrentIndex(-1); },
         QStringLiteral("请选择送礼人！")},
        {[&] { f.SLMan->setCurrentIndex(0); }, QStringLiteral("请选择支出类别！")},
        {[&] { f.category->setCurrentIndex(0); }, QStringLiteral("您录入了礼品价值，但没有录入礼品，请录入礼品！")},
    };
    for (const auto &[change, message] : steps) {
        change();
        recorder.clear();
        f.rBtnSaveNew->click();
        EXPECT_EQ(recorder.texts(), QStringList{message});
        // Nothing is stored while any check refuses.
        EXPECT_EQ(countOf(db(), "OutMoney"), 0);
    }
}

// After 保存新添 the category list keeps the enabled state it had, with no
// category chosen, while the option is off; the next gift generates nothing.
TEST_F(GivenGiftCardTest, SaveNewLeavesTheCategoryListAsItWas)
{
    GiftCardWindow card(GiftKind::given(), 0, QStringLiteral("孙七"), {});
    GiftCardWidgets f(card);
    f.edMoney1->setText(QStringLiteral("100"));
    f.SLP->setText(QStringLiteral("茶叶"));
    f.generate->setChecked(true);
    f.category->setCurrentIndex(0);
    // 保存新添 stores the gift and resets the card for the next one: giftId goes back to 0, and the
    // option is cleared but left enabled. The category list stays enabled with no category chosen,
    // and the present text is kept.
    f.rBtnSaveNew->click();
    EXPECT_EQ(card.windowTitle(), QStringLiteral("送礼录入"));
    EXPECT_EQ(card.giftId(), 0);
    EXPECT_FALSE(f.generate->isChecked());
    EXPECT_TRUE(f.generate->isEnabled());
    EXPECT_TRUE(f.category->isEnabled());
    EXPECT_EQ(f.category->currentIndex(), -1);
    EXPECT_EQ(f.SLP->text(), QStringLiteral("茶叶"));

    f.edMoney1->setText(QStringLiteral("20"));
    // The second gift is saved with the option off: two gifts but only one expense.
    f.rBtnSaveNew->click();
    EXPECT_EQ(countOf(db(), "OutMoney"), 2);
    EXPECT_EQ(countOf(db(), "OutMoneyAccount"), 1);
    EXPECT_TRUE(f.category->isEnabled());
}

TEST_F(GivenGiftCardTest, ExistingGiftWithExpenseLocksTheOptionAndUpdatesTheExpense)
{
    GiftRecord g;
    g.enterName = QStringLiteral("周八");
    g.occasion = QStringLiteral("婚宴");
    g.date = QDateTime(QDate(2026, 1, 2), QTime(10, 0));
    g.amount = yuan(500);
    g.receiver = QStringLiteral("admin");
    // The gift and its expense are written through the store, not the card, so the card only has
    // to load them.
    ASSERT_EQ(GiftStore(db(), GiftKind::given()).store(g, {true, QStringLiteral("人情支出")}), IncomeOutcome::Created);

    GiftCardWindow card(GiftKind::given(), g.inId, {}, {});
    GiftCardWidgets f(card);
    EXPECT_EQ(card.windowTitle(), QStringLiteral("送礼录入"));
    EXPECT_EQ(f.edEnterName->text(), QStringLiteral("周八"));
    EXPECT_EQ(f.edMoney1->text(), QStringLiteral("500.00"));
    // The date is shown without its time.
    EXPECT_EQ(f.DateBegin->dateTime(), QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
    EXPECT_TRUE(f.generate->isChecked());
    // An existing expense checks the option and disables it, so the link cannot be dropped from
    // the card.
    EXPECT_FALSE(f.generate->isEnabled());
    EXPECT_EQ(f.category->currentText(), QStringLiteral("人情支出"));
    f.edMoney1->setText(QStringLiteral("520"));
    f.SLMan->setCurrentIndex(f.SLMan->findText(QStringLiteral("爸爸")));
    f.DateBegin->setDate(QDate(2026, 4, 1));
    f.BtnSaveClose->click();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("保存成功！")});
    // Saving updates the same gift and its one expense in place: the new amount, giver and day are
    // written there and the note stays.
    EXPECT_EQ(countOf(db(), "OutMoney"), 1);
    const Expense e = expenseOf(db(), g.inId);
    EXPECT_EQ(e.records, 1);
    EXPECT_EQ(e.amount, yuan(520));
    EXPECT_EQ(e.man, QStringLiteral("爸爸"));
    EXPECT_EQ(e.day, QStringLiteral("2026-04-01"));
    EXPECT_EQ(e.note, QStringLiteral("送礼生成支出，送：周八"));
}

// A gift whose expense cannot be written is not stored either.
TEST_F(GivenGiftCardTest, AFailedExpenseStoresNoGift)
{
    // Inserting an expense aborts. The save fails, the dialog is not accepted and giftId stays 0.
    // No gift row is left behind, so the gift insert was rolled back too.
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON OutMoneyAccount BEGIN SELECT RAISE(ABORT, 'full'); END"));
    GiftCardWindow card(GiftKind::given(), 0, QStringLiteral("吴九"), {});
    GiftCardWidgets f(card);
    f.edMoney1->setText(QStringLiteral("100"));
    f.generate->setChecked(true);
    f.category->setCurrentIndex(0);
    f.BtnSaveClose->click();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("保存失败！")});
    EXPECT_NE(card.result(), QDialog::Accepted);
    EXPECT_EQ(card.giftId(), 0);
    EXPECT_EQ(countOf(db(), "OutMoney"), 0);
}

using GivenGiftCommandsTest = MdiHostTest;

// 送礼录入(列表) opens the list as a child of the main window; 送礼录入(卡片) and
// the page button 送礼录入 open the card modally.
TEST_F(GivenGiftCommandsTest, MenuItemsAndPageButtonOpenTheGivenWindows)
{
    // The list opens as the only MDI child, titled for gifts given.
    run("N98");
    ASSERT_EQ(subs().size(), 1);
    EXPECT_NE(GiftWindowOfKind<GiftListWindow>(subs().first()->widget(), GiftKind::given()), nullptr);
    EXPECT_EQ(subs().first()->windowTitle(), QStringLiteral("送礼录入"));

    // Each way of opening the card is tried in turn: the menu command and the page button.
    for (const std::function<void()> &open : std::vector<std::function<void()>>{
             [&] { run("N3"); }, [&] { main->pageButton(QStringLiteral("btnN3"))->click(); }}) {
        QString seen;
        // The card is modal, so open() blocks. The timer set beforehand fires inside the modal
        // loop, records the title and closes the card with 退出. Any other modal window is closed so
        // the test cannot hang.
        QTimer::singleShot(50, [&seen] {
            if (auto *card = GiftWindowOfKind<GiftCardWindow>(QApplication::activeModalWidget(), GiftKind::given())) {
                seen = card->windowTitle();
                GiftCardWidgets(*card).rBtnExit->click();
            } else if (QApplication::activeModalWidget()) {
                QApplication::activeModalWidget()->close();
            }
        });
        open();
        // The title stays empty if no given card came up.
        EXPECT_EQ(seen, QStringLiteral("送礼录入"));
    }
    // The cards opened modally, not as MDI children, and closing them with 退出 stored nothing.
    EXPECT_EQ(subs().size(), 1);
    EXPECT_EQ(countOf(db(), "OutMoney"), 0);
}
