/*
 * Exercises the list window for received gifts, where a row of the entry grid is one gift, typed
 * cell by cell and stored when Enter leaves its last cell. The fixture shows and activates a
 * GiftListWindow over a database with one income category and one extra member. It also installs a
 * recording sound player and a fake input method named pinyin. Helpers type into whatever holds
 * focus and move on with Enter. The tests then compare the model, the grid cursor, the recorded
 * messages and the InMoney and InMoneyAccount tables. The window is held through a QPointer, so
 * TearDown can delete it and a test can see that closing freed it.
 */
#include "TestSupport.h"

#include "core/platform/InputMethodPolicy.h"
#include "core/settings/Settings.h"
#include "core/db/RecordSet.h"
#include "core/platform/InputMethod.h"
#include "core/platform/SoundPlayer.h"
#include "core/widgets/AmountEdit.h"
#include "core/widgets/EntryGrid.h"
#include "GiftWindowWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The list window as a user meets it: shown, active, typing into the grid.
class ReceivedGiftListTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The only income category; cmbInType index 0 picks it.
        db().exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (0, '礼金收入', 1, ',1,3,', 1)"));
        // A second member besides admin, used as the receiver in the option test.
        db().exec(QStringLiteral("INSERT INTO Operator (UserName, UserPw) VALUES ('妈妈', '')"));
        SetAppSound(&sound);
        // The fake method offers one name and the settings select it, so the window has a method
        // to switch on for text columns.
        im.names = {QStringLiteral("pinyin")};
        SetAppInputMethod(&im);
        AppConfig().setText(Settings::InputMethodName, QStringLiteral("pinyin"));
        // Has no parent; TearDown deletes it.
        w = new GiftListWindow(GiftKind::received());
        w->show();
        w->activateWindow();
        // Key clicks go to the focus widget, which needs the window to be active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        // When the window has already freed itself, the QPointer is null and deleting null does
        // nothing.
        delete w.data();
        SetAppSound(nullptr);
        SetAppInputMethod(nullptr);
        DbTest::TearDown();
    }

    QWidget *focus() { return QApplication::focusWidget(); }
    // QTest types ASCII only; other characters arrive as text of a key event,
    // as an input method hands them over.
    void type(const QString &text)
    {
        for (QChar c : text) {
            // Goes through QTest, so the key code and the text match a real key press.
            if (c.unicode() < 128) {
                QTest::keyClick(focus(), char(c.unicode()));
            } else {
                // A press only, with key code 0 and the character as text.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(focus(), &press);
            }
        }
    }
    void enter() { QTest::keyClick(focus(), Qt::Key_Return); }
    // Types the cells from the current one on, each followed by Enter.
    void typeCells(const QStringList &cells)
    {
        for (const QString &c : cells) {
            // An empty cell is only passed over by Enter, so any value carried into it stays.
            if (!c.isEmpty())
                type(c);
            enter();
        }
    }
    QModelIndex cursor() { return w->grid()->currentIndex(); }
    // Looks the column up by field name, so tests do not depend on column order.
    int col(const char *field) { return w->model()->columnOf(QString::fromLatin1(field)); }
    GiftListWidgets ui() const { return GiftListWidgets(*w); }
    qint64 count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }
    // Ordered by InID, so rows read back in save order.
    RecordSet gifts() { return db().query(QStringLiteral("SELECT * FROM InMoney ORDER BY InID")); }

    RecordingSoundPlayer sound;
    FakeInputMethod im;
    QPointer<GiftListWindow> w;
};

} // namespace

TEST_F(ReceivedGiftListTest, TypingABanquetStoresRowsAndCarriesValuesOver)
{
    // A fresh window opens for adding, with one empty row and the cursor on its first cell.
    EXPECT_FALSE(w->addButton()->isEnabled());
    EXPECT_TRUE(w->saveButton()->isEnabled());
    ASSERT_EQ(w->model()->rowCount(), 1);
    EXPECT_EQ(cursor(), w->model()->index(0, 0));

    //         姓名            酒席类型   往来关系  收礼日期       礼金   礼品  礼品价值 收礼人 说明
    typeCells({QStringLiteral("张 三"), QStringLiteral("婚宴"), QStringLiteral("朋友"), QStringLiteral("2026-05-01"),
               QStringLiteral("200"), QString(), QString(), QStringLiteral("admin"), QStringLiteral("O'Neil 说“100%”")});
    // Enter on the last cell stored the row and appended the next one, with the cursor on its
    // first cell.
    ASSERT_EQ(count(QStringLiteral("InMoney")), 1);
    ASSERT_EQ(w->model()->rowCount(), 2);
    EXPECT_EQ(cursor(), w->model()->index(1, 0));
    // The amount was spoken digit by digit.
    QStringList spoken;
    for (const QString &f : sound.played)
        spoken << QFileInfo(f).completeBaseName();
    EXPECT_EQ(spoken, (QStringList{"2", "0", "0"}));

    // Second row: only the name and Enter to the end; the rest came over.
    typeCells({QStringLiteral("李四"), {}, {}, {}, {}, QStringLiteral("毛毯"), QStringLiteral("80"), {}, {}});
    ASSERT_EQ(count(QStringLiteral("InMoney")), 2);

    RecordSet rs = gifts();
    // The blank typed in the name is removed before storing.
    EXPECT_EQ(rs.text(QStringLiteral("EnterName")), QStringLiteral("张三"));
    EXPECT_EQ(rs.text(QStringLiteral("InClientName")), QStringLiteral("婚宴"));
    EXPECT_EQ(rs.text(QStringLiteral("InClientStye")), QStringLiteral("朋友"));
    EXPECT_EQ(rs.text(QStringLiteral("InDate")), QStringLiteral("2026-05-01 00:00:00"));
    EXPECT_EQ(rs.money(QStringLiteral("InMoney")), Money::fromUnits(2000000));
    EXPECT_EQ(rs.text(QStringLiteral("SLP")), QString());
    // A present value left empty is stored as 0 here, where the card stores NULL.
    EXPECT_FALSE(rs.isNull(QStringLiteral("LPJZ")));
    EXPECT_TRUE(rs.money(QStringLiteral("LPJZ")).isZero());
    EXPECT_EQ(rs.text(QStringLiteral("SLMan")), QStringLiteral("admin"));
    EXPECT_EQ(rs.text(QStringLiteral("InNote")), QStringLiteral("O'Neil 说“100%”"));
    rs.next();
    EXPECT_EQ(rs.text(QStringLiteral("EnterName")), QStringLiteral("李四"));
    EXPECT_EQ(rs.text(QStringLiteral("InClientName")), QStringLiteral("婚宴"));
    EXPECT_EQ(rs.text(QStringLiteral("InClientStye")), QStringLiteral("朋友"));
    EXPECT_EQ(rs.text(QStringLiteral("InDate")), QStringLiteral("2026-05-01 00:00:00"));
    EXPECT_EQ(rs.money(QStringLiteral("InMoney")), Money::fromUnits(2000000));
    EXPECT_EQ(rs.text(QStringLiteral("SLP")), QStringLiteral("毛毯"));
    EXPECT_EQ(rs.text(QStringLiteral("SLMan")), QStringLiteral("admin"));
    // Nothing was asked or refused; on failure the recorded texts are printed.
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join(' ').toStdString();

    // The value 0 of 礼品价值 does not show.
    const QModelIndex zero = w->model()->index(0, col("LPJZ"));
    // The zero is drawn with a fully transparent foreground, so the cell keeps its value but shows
    // nothing. Row 1, holding 80, has no foreground set.
    EXPECT_EQ(w->model()->data(zero, Qt::ForegroundRole).value<QBrush>().color().alpha(), 0);
    EXPECT_FALSE(w->model()->data(w->model()->index(1, col("LPJZ")), Qt::ForegroundRole).isValid());
}

TEST_F(ReceivedGiftListTest, InheritanceOptionsDecideAmountAndRelation)
{
    // The same row is typed twice, first with both carry options ticked and then unticked.
    for (bool on : {true, false}) {
        // With CBJEJC and CBWLGX on, the next row receives the relation and the amount. Banquet,
        // date and receiver carry over either way, and the name does not.
        ui().CBJEJC->setChecked(on);
        ui().CBWLGX->setChecked(on);
        const int row = cursor().row();
        typeCells({QStringLiteral("客人"), QStringLiteral("寿宴"), QStringLiteral("同事"), QStringLiteral("2026-07-08"),
                   QStringLiteral("66"), {}, {}, QStringLiteral("妈妈"), {}});
        // Streams the round's flag, so a failure shows which round it was.
        ASSERT_EQ(cursor().row(), row + 1) << on;
        const int next = row + 1;
        auto cell = [&](const char *f) { return w->model()->value(next, QString::fromLatin1(f)); };
        EXPECT_EQ(cell("InClientName").toString(), QStringLiteral("寿宴"));
        EXPECT_EQ(cell("InDate").toDate(), QDate(2026, 7, 8));
        EXPECT_EQ(cell("SLMan").toString(), QStringLiteral("妈妈"));
        EXPECT_EQ(cell("InClientStye").toString(), on ? QStringLiteral("同事") : QString());
        EXPECT_EQ(cell("InMoney").isValid(), on);
        EXPECT_TRUE(cell("EnterName").toString().isEmpty());
        // Clear the carried cells so the next round types all of them afresh.
        QTest::keyClick(focus(), Qt::Key_Escape);
    }
    // One stored row per round; the Escape only cleared the carried cells of the new row.
    EXPECT_EQ(count(QStringLiteral("InMoney")), 2);
}

TEST_F(ReceivedGiftListTest, EnterAtTheRowEndGoesBackForMissingMoneyOrName)
{
    // Neither money nor present: back to 礼金, silently.
    typeCells({QStringLiteral("王五"), {}, {}, {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(cursor(), w->model()->index(0, col("InMoney")));
    EXPECT_TRUE(w->model()->value(0, QStringLiteral("InMoney")).isValid()); // Enter made it 0
    // Amount typed, name removed: back to 姓名.
    w->model()->setValue(0, QStringLiteral("EnterName"), QString());
    // Typing resumes in the 礼金 cell the cursor was sent back to; five Enters reach the row end.
    typeCells({QStringLiteral("50"), {}, {}, {}, {}});
    // The missing name sends the cursor to column 0.
    EXPECT_EQ(cursor(), w->model()->index(0, 0));
    // Neither return to a cell stored the row or showed a message.
    EXPECT_EQ(count(QStringLiteral("InMoney")), 0);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(ReceivedGiftListTest, SaveShowsEachCheckInItsOrder)
{
    // Closes the open cell editor into the model before values are set directly.
    w->grid()->commitEditor();
    auto set = [&](const char *f, const QVariant &v) { w->model()->setValue(0, QString::fromLatin1(f), v); };
    // A present value of 10000 units, 1 yuan, set up front; with no present, it is refused once
    // money, name and receiver are in.
    w->model()->setValue(0, QStringLiteral("LPJZ"), Money::fromUnits(10000).toVariant());
    // Unlike the card, the list checks money before name; then come receiver, present value
    // without present and generate without category.
    const std::vector<std::pair<std::function<void()>, QString>> steps = {
        {[] {}, QStringLiteral("没有录入礼金！")},
        {[&] { set("InMoney", Money::fromUnits(500000).toVariant()); }, QStringLiteral("没有录入姓名！")},
        {[&] { set("EnterName", QStringLiteral("赵 六")); }, QStringLiteral("没有录入收礼人！")},
        {[&] { set("SLMan", QStringLiteral("admin")); }, QStringLiteral("您录入了礼品价值，但没有录入礼品！")},
        {[&] { set("SLP", QStringLiteral("茶叶")); ui().CDSCSR->setChecked(true); ui().cmbInType->setCurrentIndex(-1); },
         QStringLiteral("您选择了自动生成收入，但没有选择收入类别，无法保存！")},
    };
    for (const auto &[change, message] : steps) {
        change();
        recorder.clear();
        w->saveButton()->click();
        EXPECT_EQ(recorder.texts(), QStringList{message});
        // A refused save leaves the window editing, with save still enabled.
        EXPECT_TRUE(w->saveButton()->isEnabled());
        EXPECT_EQ(count(QStringLiteral("InMoney")), 0);
    }
    ui().cmbInType->setCurrentIndex(0);
    recorder.clear();
    w->saveButton()->click();
    EXPECT_TRUE(recorder.messages.isEmpty());
    // A stored row puts the window back to browsing: save disabled, add enabled.
    EXPECT_FALSE(w->saveButton()->isEnabled());
    EXPECT_TRUE(w->addButton()->isEnabled());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT EnterName FROM InMoney")).toString(), QStringLiteral("赵六"));
    // Generate was ticked during the steps, so the save made one income row.
    EXPECT_EQ(count(QStringLiteral("InMoneyAccount")), 1);
}

TEST_F(ReceivedGiftListTest, GeneratedIncomeOnCreateEditAndDelete)
{
    // The category list is enabled by the option and defaults to the seeded category.
    EXPECT_FALSE(ui().cmbInType->isEnabled());
    ui().CDSCSR->setChecked(true);
    EXPECT_TRUE(ui().cmbInType->isEnabled());
    EXPECT_EQ(ui().cmbInType->currentText(), QStringLiteral("礼金收入"));

    typeCells({QStringLiteral("孙七"), QStringLiteral("婚宴"), QStringLiteral("亲戚"), QStringLiteral("2026-05-01"),
               QStringLiteral("600"), {}, {}, QStringLiteral("admin"), {}});
    // A present without money generates nothing and says why.
    w->model()->setValue(1, QStringLiteral("InMoney"), QVariant());
    w->grid()->goToCell(1, 0);
    typeCells({QStringLiteral("周八")});
    w->grid()->goToCell(1, col("SLP"));
    type(QStringLiteral("花瓶"));
    // The present-only gift is stored, yet the message says no income could be made; the income
    // count stays at 1.
    w->saveButton()->click();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("您选择了自动生成收入，但没有输入礼金，无法生成收入！")});
    ASSERT_EQ(count(QStringLiteral("InMoney")), 2);
    ASSERT_EQ(count(QStringLiteral("InMoneyAccount")), 1);
    // rowKey gives the gift's InID, and the income links back to it through LSInID.
    const qint64 gift = w->model()->rowKey(0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT InNote FROM InMoneyAccount WHERE LSInID = ?"), {gift}).toString(),
              QStringLiteral("收礼生成收入，收：孙七"));

    // With the option off the gift cannot be changed.
    ui().CDSCSR->setChecked(false);
    // An edit of a gift that has an income is refused while the option is off, and the window
    // stays browsing.
    w->grid()->setCurrentIndex(w->model()->index(0, col("InMoney")));
    recorder.clear();
    w->editButton()->click();
    EXPECT_EQ(recorder.last(), GiftRules::lockedEditMessage());
    EXPECT_TRUE(w->addButton()->isEnabled());

    // With it on, an edit updates the income and keeps its note.
    ui().CDSCSR->setChecked(true);
    w->editButton()->click();
    ASSERT_TRUE(w->saveButton()->isEnabled());
    w->grid()->goToCell(0, col("InMoney"));
    type(QStringLiteral("888"));
    enter();
    // Switching the option off before storing refuses the store.
    ui().CDSCSR->setChecked(false);
    recorder.clear();
    w->saveButton()->click();
    EXPECT_EQ(recorder.texts(), QStringList{GiftRules::lockedEditMessage()});
    ui().CDSCSR->setChecked(true);
    recorder.clear();
    w->saveButton()->click();
    EXPECT_TRUE(recorder.messages.isEmpty());
    RecordSet income = db().query(QStringLiteral("SELECT * FROM InMoneyAccount WHERE LSInID = ?"), {gift});
    // 888 yuan is 8880000 units.
    EXPECT_EQ(income.money(QStringLiteral("InMoney")), Money::fromUnits(8880000));
    // The note keeps the name the income was made with.
    EXPECT_EQ(income.text(QStringLiteral("InNote")), QStringLiteral("收礼生成收入，收：孙七"));

    // The first confirmation is answered No, so nothing is removed.
    recorder.answers = {MsgResult::No};
    w->deleteButton()->click();
    EXPECT_EQ(count(QStringLiteral("InMoney")), 2);
    // The second confirmation is not answered No; the gift and its linked income both go.
    w->deleteButton()->click();
    EXPECT_EQ(recorder.last(), QStringLiteral("确定要删除吗？"));
    EXPECT_EQ(count(QStringLiteral("InMoney")), 1);
    EXPECT_EQ(count(QStringLiteral("InMoneyAccount")), 0);
    EXPECT_EQ(w->model()->rowCount(), 1);
}

TEST_F(ReceivedGiftListTest, EditingToAPresentOnlyRemovesTheGeneratedIncome)
{
    ui().CDSCSR->setChecked(true);
    typeCells({QStringLiteral("孙七"), QStringLiteral("婚宴"), QStringLiteral("亲戚"), QStringLiteral("2026-05-01"),
               QStringLiteral("200"), {}, {}, QStringLiteral("admin"), {}});
    // Drops the row appended after the store, leaving the stored gift at row 0.
    w->cancelButton()->click();
    const qint64 gift = w->model()->rowKey(0);
    ASSERT_EQ(count(QStringLiteral("InMoneyAccount")), 1);

    w->grid()->setCurrentIndex(w->model()->index(0, col("InMoney")));
    w->editButton()->click();
    ASSERT_TRUE(w->saveButton()->isEnabled());
    w->grid()->goToCell(0, col("InMoney"));
    // Backspace empties the amount cell.
    QTest::keyClick(focus(), Qt::Key_Backspace);
    w->grid()->goToCell(0, col("SLP"));
    type(QStringLiteral("花瓶"));
    recorder.clear();
    // The save stores the present-only gift and leaves editing, while reporting that no income
    // could be made.
    w->saveButton()->click();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("您选择了自动生成收入，但没有输入礼金，无法生成收入！")});
    EXPECT_FALSE(w->saveButton()->isEnabled());

    RecordSet stored = db().query(QStringLiteral("SELECT * FROM InMoney WHERE InID = ?"), {gift});
    // The amount is stored as NULL, the link in SZInID is cleared and the income row is deleted.
    EXPECT_TRUE(stored.isNull(QStringLiteral("InMoney")));
    EXPECT_EQ(stored.text(QStringLiteral("SLP")), QStringLiteral("花瓶"));
    EXPECT_TRUE(stored.isNull(QStringLiteral("SZInID")));
    EXPECT_EQ(count(QStringLiteral("InMoneyAccount")), 0);
    // With no income left, the gift may be changed with the option off.
    ui().CDSCSR->setChecked(false);
    recorder.clear();
    w->editButton()->click();
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_TRUE(w->saveButton()->isEnabled());
}

TEST_F(ReceivedGiftListTest, CancelAndClosingDropOnlyTheRowBeingTyped)
{
    // The first row is stored; the appended row then gets a name.
    typeCells({QStringLiteral("甲"), QStringLiteral("婚宴"), {}, {}, QStringLiteral("100"), {}, {}, QStringLiteral("admin"), {}});
    type(QStringLiteral("乙"));
    enter();
    w->cancelButton()->click();
    EXPECT_EQ(w->model()->rowCount(), 1);
    EXPECT_TRUE(w->addButton()->isEnabled());
    // pendingRow -1 means no row is being typed.
    EXPECT_EQ(w->pendingRow(), -1);

    // Add gives a fresh row with nothing carried, unlike the row appended after a store.
    w->addButton()->click();
    EXPECT_EQ(w->model()->rowCount(), 2);
    EXPECT_EQ(w->model()->value(1, QStringLiteral("InClientName")).toString(), QString()); // nothing carried
    type(QStringLiteral("丙"));
    enter();
    recorder.answers = {MsgResult::No}; // not to store the row typed: closing asks first
    w->close(); // frees the window
    // Flushes the deferred delete, so the QPointer can show that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(count(QStringLiteral("InMoney")), 1);
    // The one stored row is the first, typed without a date, so its InDate is NULL.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT InDate IS NULL FROM InMoney")).toInt(), 1);
}

TEST_F(ReceivedGiftListTest, InputMethodFollowsTheColumn)
{
    // Entering 姓名 switched it on; 礼金 switches it off, 礼品 on again.
    EXPECT_EQ(im.activated.value(0), QStringLiteral("pinyin"));
    im.activated.clear();
    w->grid()->goToCell(0, col("InMoney"));
    // Moving to the amount switches the method off.
    EXPECT_FALSE(im.on);
    w->grid()->goToCell(0, col("SLP"));
    EXPECT_EQ(im.activated, QStringList{QStringLiteral("pinyin")});
    // The date column leaves it as it is.
    im.activated.clear();
    // Switch-off calls made so far, compared after the move to the date.
    const int offs = im.switchOffCalls;
    w->grid()->goToCell(0, col("InDate"));
    type(QStringLiteral("2"));
    EXPECT_TRUE(im.activated.isEmpty());
    EXPECT_EQ(im.switchOffCalls, offs);
}

// An impossible date is refused with a message whichever way the row is
// stored; the date cell keeps the text and the focus and no gift is stored
// without its date. A two-digit year is of this century.
TEST_F(ReceivedGiftListTest, ADateThatDoesNotReadIsRefusedAndNothingIsStored)
{
    typeCells({QStringLiteral("张三"), QStringLiteral("婚宴"), QStringLiteral("朋友")});
    type(QStringLiteral("2024-13-45"));
    // textProblem gives the message the model uses for this text in this column, so the test holds
    // no copy of it.
    const QString message = EntryGridModel::textProblem(w->model()->columns()[col("InDate")], QStringLiteral("2024-13-45"));
    EXPECT_TRUE(message.startsWith(QStringLiteral("收礼日期录入有误！")));
    // Checks the message, the cursor and the focus in the date editor, and that no row was stored;
    // then it clears the recorder for the next way.
    auto expectRefused = [&](const char *how) {
        EXPECT_EQ(recorder.texts(), QStringList{message}) << how;
        EXPECT_EQ(cursor(), w->model()->index(0, col("InDate"))) << how;
        EXPECT_EQ(focus()->objectName(), QStringLiteral("editor_InDate")) << how;
        EXPECT_EQ(count(QStringLiteral("InMoney")), 0) << how;
        recorder.clear();
    };
    enter();
    expectRefused("Enter");
    QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    expectRefused("保存");
    // The name cell's rectangle in row 0 gives the point to click in the viewport.
    const QRect name = w->grid()->visualRect(w->model()->index(0, col("EnterName")));
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, name.center());
    expectRefused("a click on another cell");

    type(QStringLiteral("24-10-03"));
    enter();
    EXPECT_TRUE(recorder.texts().isEmpty());
    typeCells({QStringLiteral("200"), {}, {}, QStringLiteral("admin"), {}});
    ASSERT_EQ(count(QStringLiteral("InMoney")), 1);
    // The year 24 is stored as 2024, with midnight as the time.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT InDate FROM InMoney")).toString(), QStringLiteral("2024-10-03 00:00:00"));

    // 取消 drops a date that does not read without a word.
    type(QStringLiteral("李四"));
    enter();
    enter();
    // Three Enters after the name pass the carried banquet and relation and reach the date cell of
    // the new row.
    enter();
    // February has no 30th, so this text does not read as a date.
    type(QStringLiteral("2024-02-30"));
    QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(recorder.texts().isEmpty());
    // Cancel removed the pending row entirely, leaving only the stored gift.
    EXPECT_EQ(w->model()->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("InMoney")), 1);
}

// 99999999999.999 never reaches the table: the third decimal is refused with
// the limits' message; the stored amount is shown whole in its column.
TEST_F(ReceivedGiftListTest, AmountsTakeTwoDecimalsAndFitTheirColumn)
{
    typeCells({QStringLiteral("张三"), QStringLiteral("婚宴"), QStringLiteral("朋友"), QStringLiteral("2024-10-03")});
    type(QStringLiteral("99999999999.999"));
    // The last key, the third decimal, is refused; the field keeps 99999999999.99.
    EXPECT_EQ(recorder.texts(), QStringList{AmountLimitMessage()});
    enter();
    typeCells({{}, {}, QStringLiteral("admin"), {}});
    ASSERT_EQ(count(QStringLiteral("InMoney")), 1);
    // 99999999999.99 yuan times 10000 units per yuan is 999999999999900 units.
    EXPECT_EQ(gifts().money(QStringLiteral("InMoney")), Money::fromUnits(999999999999900));
    const QModelIndex amount = w->model()->index(0, col("InMoney"));
    // The cell shows the whole amount, without grouping or rounding.
    EXPECT_EQ(amount.data().toString(), QStringLiteral("99999999999.99"));
    // Both amount columns must be wider than the largest amount text in the grid's font.
    const int needed = w->grid()->fontMetrics().horizontalAdvance(LargestAmountText());
    for (const char *field : {"InMoney", "LPJZ"})
        EXPECT_GT(w->grid()->columnWidth(col(field)), needed) << field;
}

TEST_F(ReceivedGiftListTest, ANameWithAGiftAtTheSameBanquetGetsAQuietNote)
{
    typeCells({QStringLiteral("张三"), QStringLiteral("婚宴"), QStringLiteral("朋友"), QStringLiteral("2026-05-01"),
               QStringLiteral("200"), QString(), QString(), QStringLiteral("admin"), QString()});
    ASSERT_EQ(count(QStringLiteral("InMoney")), 1);
    EXPECT_TRUE(ui().lblSameOccasion->text().isEmpty());

    // The same person again at the carried-over banquet and day, typed with a blank.
    typeCells({QStringLiteral("张 三")});
    // The blank is removed before matching. The count of 1 is the gifts already stored for that
    // name, banquet and day.
    EXPECT_EQ(ui().lblSameOccasion->text(), QStringLiteral("提示：张三 在 2026-05-01 的“婚宴”已有 1 笔记录"));
    EXPECT_EQ(count(QStringLiteral("InMoney")), 1);
    // Only a note: the row is stored as typed, and nothing asked the user.
    typeCells({{}, {}, {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(count(QStringLiteral("InMoney")), 2);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join(' ').toStdString();

    typeCells({QStringLiteral("李四")});
    // A different name clears the note.
    EXPECT_TRUE(ui().lblSameOccasion->text().isEmpty());
}
