/*
 * Drives the single-gift card for received gifts through its widgets and checks what it writes to
 * InMoney and, when the generate option is ticked, to InMoneyAccount. A test builds a
 * GiftCardWindow, reaches its controls through GiftCardWidgets, fills them and clicks a save
 * button. It then compares the messages captured by recorder and the rows read back from the test
 * database. The fixture seeds one income category and installs a fixed clock and a recording sound
 * player, which TearDown removes again. The focus, keyboard and number-pad tests show the card, so
 * key events and focus changes reach real widgets.
 */
#include "TestSupport.h"

#include "core/security/Login.h"
#include "core/db/RecordSet.h"
#include "core/platform/base/Clock.h"
#include "core/platform/SoundPlayer.h"
#include "core/widgets/AmountEdit.h"
#include "GiftWindowWidgets.h"
#include "core/widgets/NumberPad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ReceivedGiftCardTest : public DbTest
{
protected:
    // Runs the base setup first, so the database exists before the category row is inserted into
    // it.
    void SetUp() override
    {
        DbTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (0, '礼金收入', 1, ',1,3,', 1)"));
        // A new gift takes its date from this clock, which is why the first test can expect the
        // stored InDate to the second.
        SetAppClock(&clock);
        SetAppSound(&sound);
    }
    void TearDown() override
    {
        // Reset to null before the base teardown, since both point at members of this fixture that
        // die with it.
        SetAppClock(nullptr);
        SetAppSound(nullptr);
        DbTest::TearDown();
    }
    // The table name is pasted into the SQL, so callers pass only fixed table names.
    qint64 count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }

    // The time a new gift is stamped with; the first test reads it back as InDate text.
    FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 30, 15))};
    // Records the sound files the card plays; the number pad test reads them back by base name.
    RecordingSoundPlayer sound;
};

} // namespace

// A new received gift starts from the name and relation passed in, the first banquet entry, admin
// as receiver and a disabled category list. Saving it with only an amount and a note stores no
// present value and no income.
TEST_F(ReceivedGiftCardTest, NewGiftStartsFromTheDefaultsAndStoresThePresentValueAsNull)
{
    GiftCardWindow card(GiftKind::received(), 0, QStringLiteral("王五"), QStringLiteral("同学"));
    GiftCardWidgets f(card);
    EXPECT_EQ(card.windowTitle(), QStringLiteral("新增收礼"));
    EXPECT_EQ(f.edEnterName->text(), QStringLiteral("王五"));
    EXPECT_EQ(f.cmbClientStye->currentText(), QStringLiteral("同学"));
    EXPECT_EQ(f.cmbClientName->currentIndex(), 0);
    // The receiver starts as admin here; a later test shows the default follows the member logged
    // in.
    EXPECT_EQ(f.SLMan->currentText(), QStringLiteral("admin"));
    EXPECT_FALSE(f.category->isEnabled());
    // A relation that is not among the list's entries leaves the box with no selection, index -1.
    EXPECT_EQ(GiftCardWidgets(GiftCardWindow(GiftKind::received(), 0, {}, QStringLiteral("陌生"))).cmbClientStye->currentIndex(), -1);

    f.edMoney1->setText(QStringLiteral("300"));
    // The quote and the percent sign must come back unchanged from the stored row.
    f.edNote->setText(QStringLiteral("说明 'quoted' 100%"));
    f.BtnSaveClose->click();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(card.result(), QDialog::Accepted);
    RecordSet rs = db().query(QStringLiteral("SELECT * FROM InMoney"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("EnterName")), QStringLiteral("王五"));
    EXPECT_EQ(rs.text(QStringLiteral("InClientStye")), QStringLiteral("同学"));
    EXPECT_EQ(rs.text(QStringLiteral("InDate")), QStringLiteral("2026-03-04 09:30:15"));
    EXPECT_EQ(rs.text(QStringLiteral("InNote")), QStringLiteral("说明 'quoted' 100%"));
    // No present value was typed, so LPJZ is stored as NULL; the list window stores 0 in the same
    // case.
    EXPECT_TRUE(rs.isNull(QStringLiteral("LPJZ")));
    // Generate was left unticked, so no income row is made.
    EXPECT_EQ(count(QStringLiteral("InMoneyAccount")), 0);
}

TEST_F(ReceivedGiftCardTest, AmountsInWordsAreStoredAsTheirDigits)
{
    GiftCardWindow card(GiftKind::received(), 0, QStringLiteral("王五"), QStringLiteral("同学"));
    GiftCardWidgets f(card);
    // Saved straight from the field, before it was left.
    f.edMoney1->setText(QStringLiteral("一千二"));
    f.SLP->setText(QStringLiteral("茶叶"));
    f.LPJZ->setText(QStringLiteral("伍佰元"));
    f.BtnSaveClose->click();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("保存成功！")});
    RecordSet rs = db().query(QStringLiteral("SELECT InMoney, LPJZ FROM InMoney"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.money(QStringLiteral("InMoney")), Money::fromUnits(12000000));
    EXPECT_EQ(rs.money(QStringLiteral("LPJZ")), Money::fromUnits(5000000));
}

TEST_F(ReceivedGiftCardTest, ChecksRefuseInOrderAndStoreNothing)
{
    GiftCardWindow card(GiftKind::received(), 0, {}, {});
    GiftCardWidgets f(card);
    // The steps run in order, because each change clears only the check refused before it. The
    // order is: name, then amount, then generate without amount, then category, then amount
    // format, then present value without present. 1a is not empty, so it passes the generate
    // check, and the category check is refused before the amount is parsed.
    const std::vector<std::pair<std::function<void()>, QString>> steps = {
        {[] {}, QStringLiteral("请输入姓名！")},
        {[&] { f.edEnterName->setText(QStringLiteral("钱 八")); f.SLP->setText(QStringLiteral("花")); }, QStringLiteral("请输入礼金！")},
        {[&] { f.LPJZ->setText(QStringLiteral("50")); f.generate->setChecked(true); },
         QStringLiteral("你选择了自动生成收入，但没有录入礼金，请输入礼金！")},
        {[&] { f.edMoney1->setText(QStringLiteral("1a")); }, QStringLiteral("请选择收入类别！")},
        {[&] { f.category->setCurrentIndex(0); }, QStringLiteral("礼金录入有误！")},
        {[&] { f.edMoney1->setText(QStringLiteral("100")); f.SLP->clear(); },
         QStringLiteral("您录入了礼品价值，但没有录入礼品，请录入礼品！")},
    };
    for (const auto &[change, message] : steps) {
        change();
        // Cleared after the change and before the click, so the comparison sees only this click's
        // messages.
        recorder.clear();
        f.rBtnSaveNew->click();
        EXPECT_EQ(recorder.texts(), QStringList{message});
        // A refused save writes no gift row.
        EXPECT_EQ(count(QStringLiteral("InMoney")), 0);
    }
    // Restoring the present clears the last check, so Save-and-close goes through.
    f.SLP->setText(QStringLiteral("花"));
    recorder.clear();
    f.BtnSaveClose->click();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("保存成功！")});
    // The name was typed with a blank between its characters and is stored without it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT EnterName FROM InMoney")).toString(), QStringLiteral("钱八"));
    RecordSet income = db().query(QStringLiteral("SELECT * FROM InMoneyAccount"));
    ASSERT_EQ(income.recordCount(), 1);
    // The generated income's note is the fixed prefix followed by the gift's name.
    EXPECT_EQ(income.text(QStringLiteral("InNote")), QStringLiteral("收礼生成收入，收：钱八"));
    // The gift row keeps the generated income's InID in SZInID, which links the two rows.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SZInID FROM InMoney")).toLongLong(), income.integer(QStringLiteral("InID")));
}

// Save-and-new turns the card back into a new gift. It keeps the name, the present and its value,
// clears the amount, unticks generate and disables the category list. The relation returns to the
// list's first entry.
TEST_F(ReceivedGiftCardTest, SaveNewKeepsThePresentAndAppendsTheNextGift)
{
    GiftCardWindow card(GiftKind::received(), 0, QStringLiteral("孙七"), QStringLiteral("邻居"));
    GiftCardWidgets f(card);
    f.edMoney1->setText(QStringLiteral("100"));
    f.SLP->setText(QStringLiteral("茶叶"));
    f.LPJZ->setText(QStringLiteral("40"));
    f.generate->setChecked(true);
    f.category->setCurrentIndex(0);
    f.rBtnSaveNew->click();
    EXPECT_EQ(card.giftId(), 0);
    EXPECT_EQ(f.edEnterName->text(), QStringLiteral("孙七"));
    EXPECT_EQ(f.cmbClientStye->currentIndex(), 0); // the first relation, not the given one
    EXPECT_TRUE(f.edMoney1->text().isEmpty());
    EXPECT_EQ(f.SLP->text(), QStringLiteral("茶叶"));
    EXPECT_EQ(f.LPJZ->text(), QStringLiteral("40"));
    EXPECT_FALSE(f.generate->isChecked());
    EXPECT_FALSE(f.category->isEnabled());
    f.edMoney1->setText(QStringLiteral("20"));
    f.rBtnSaveNew->click();
    EXPECT_EQ(count(QStringLiteral("InMoney")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM InMoney WHERE SLP = '茶叶' AND LPJZ = 40")).toInt(), 2);
    // Only the first save had generate ticked, so there is one income row for two gifts.
    EXPECT_EQ(count(QStringLiteral("InMoneyAccount")), 1);
}

TEST_F(ReceivedGiftCardTest, TheMemberLoggedInReceivesAndSaveNewKeepsTheMemberAndDateChosen)
{
    // Two members with empty passwords; the first becomes the login and the second is chosen as
    // receiver.
    db().exec(QStringLiteral("INSERT INTO Operator (UserName, UserPw) VALUES ('妈妈', '')"));
    db().exec(QStringLiteral("INSERT INTO Operator (UserName, UserPw) VALUES ('爸爸', '')"));
    // Logs in by the member's row ID, so the card's receiver default is that member rather than
    // admin.
    CurrentLogin().SetUser(db().scalar(QStringLiteral("SELECT ID FROM Operator WHERE UserName = '妈妈'")).toString(),
                           QStringLiteral("妈妈"), QString());
    GiftCardWindow card(GiftKind::received(), 0, QStringLiteral("孙七"), {});
    GiftCardWidgets f(card);
    EXPECT_EQ(f.SLMan->currentText(), QStringLiteral("妈妈"));

    // The gifts of one banquet: another member receives them, on another day.
    f.SLMan->setCurrentIndex(f.SLMan->findText(QStringLiteral("爸爸")));
    f.DateBegin->setDate(QDate(2026, 2, 14));
    f.edMoney1->setText(QStringLiteral("100"));
    f.rBtnSaveNew->click();
    ASSERT_EQ(recorder.texts(), QStringList{QStringLiteral("保存成功！")});
    // Save-and-new keeps the chosen receiver and date for the next gift of the same banquet.
    EXPECT_EQ(f.SLMan->currentText(), QStringLiteral("爸爸"));
    EXPECT_EQ(f.DateBegin->date(), QDate(2026, 2, 14));
    f.edEnterName->setText(QStringLiteral("周八"));
    f.edMoney1->setText(QStringLiteral("200"));
    f.rBtnSaveNew->click();
    // date(InDate) drops the time, so rows compare by day; ORDER BY InID lists them in save order.
    RecordSet rs = db().query(QStringLiteral("SELECT EnterName, SLMan, date(InDate) AS Day FROM InMoney ORDER BY InID"));
    QStringList rows;
    for (; !rs.eof(); rs.next())
        rows << rs.text(QStringLiteral("EnterName")) + QLatin1Char('|') + rs.text(QStringLiteral("SLMan")) + QLatin1Char('|')
                    + rs.text(QStringLiteral("Day"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("孙七|爸爸|2026-02-14"), QStringLiteral("周八|爸爸|2026-02-14")}));

    // A new card starts from the member logged in again.
    EXPECT_EQ(GiftCardWidgets(GiftCardWindow(GiftKind::received(), 0, {}, {})).SLMan->currentText(), QStringLiteral("妈妈"));
}

TEST_F(ReceivedGiftCardTest, ExistingGiftWithIncomeLocksTheOptionAndUpdatesTheIncome)
{
    qint64 id = 0;
    {
        GiftCardWindow card(GiftKind::received(), 0, QStringLiteral("周八"), {});
        GiftCardWidgets f(card);
        f.edMoney1->setText(QStringLiteral("500"));
        f.generate->setChecked(true);
        f.category->setCurrentIndex(0);
        f.BtnSaveClose->click();
        id = card.giftId();
    }
    // A positive id shows that the save inserted a row and the card took its key.
    ASSERT_GT(id, 0);
    GiftCardWindow card(GiftKind::received(), id, {}, {});
    GiftCardWidgets f(card);
    EXPECT_EQ(card.windowTitle(), QStringLiteral("收礼修改"));
    EXPECT_EQ(f.edEnterName->text(), QStringLiteral("周八"));
    // A stored amount comes back formatted with two decimals.
    EXPECT_EQ(f.edMoney1->text(), QStringLiteral("500.00"));
    // The reopened card's date edit holds midnight as its time.
    EXPECT_EQ(f.DateBegin->time(), QTime(0, 0));
    EXPECT_TRUE(f.generate->isChecked());
    // A gift with a generated income shows the option ticked and disabled, so the card cannot
    // switch it off.
    EXPECT_FALSE(f.generate->isEnabled());
    EXPECT_EQ(f.category->currentText(), QStringLiteral("礼金收入"));
    f.edMoney1->setText(QStringLiteral("520"));
    f.DateBegin->setDate(QDate(2026, 4, 1));
    // The income is updated in place: there is still one gift and one income row, with 520 stored
    // as 5200000 units and the new day.
    f.BtnSaveClose->click();
    EXPECT_EQ(count(QStringLiteral("InMoney")), 1);
    RecordSet income = db().query(QStringLiteral("SELECT * FROM InMoneyAccount"));
    ASSERT_EQ(income.recordCount(), 1);
    EXPECT_EQ(income.money(QStringLiteral("InMoney")), Money::fromUnits(5200000));
    EXPECT_EQ(income.text(QStringLiteral("InDate")).left(10), QStringLiteral("2026-04-01"));
    // The note keeps the name it was made with.
    EXPECT_EQ(income.text(QStringLiteral("InNote")), QStringLiteral("收礼生成收入，收：周八"));
}

TEST_F(ReceivedGiftCardTest, NumberPadTypesThroughTheFieldsFilterAndEcho)
{
    GiftCardWindow card(GiftKind::received(), 0, {}, {});
    GiftCardWidgets f(card);
    // Shown, so that focus and the pad's screen position mean something.
    card.show();
    f.edMoney1->setFocus();
    // padAction opens the number pad for the amount field.
    f.edMoney1->padAction()->trigger();
    NumberPad *pad = nullptr;
    // The pad is found among the top-level widgets by type and visibility; the last match is kept.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<NumberPad *>(w); p && p->isVisible())
            pad = p;
    ASSERT_TRUE(pad);
    // QPointer turns null once the pad is deleted, which the end of the test checks after Escape.
    QPointer<NumberPad> guard(pad);
    // The card runs modally: only a window of its own takes clicks while it is open.
    EXPECT_EQ(pad->parentWidget(), &card);
    EXPECT_TRUE(pad->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(pad->windowFlags() & Qt::WindowStaysOnTopHint);
    // The pad sits right under the amount field, at its bottom-left corner in global coordinates.
    EXPECT_EQ(pad->pos(), f.edMoney1->mapToGlobal(QPoint(0, f.edMoney1->height())));
    // The newline stacks the two characters of the button label.
    EXPECT_EQ(pad->findChild<QPushButton *>(QStringLiteral("btnClear"))->text(), QStringLiteral("清\n除"));
    EXPECT_EQ(pad->findChild<QPushButton *>(QStringLiteral("btnClose"))->text(), QStringLiteral("关\n闭"));

    pad->digitButton(1)->click();
    pad->digitButton(2)->click();
    pad->findChild<QPushButton *>(QStringLiteral("btnDot"))->click();
    QTest::keyClick(pad, Qt::Key_E);        // "e" stands for 5
    QTest::keyClick(pad, Qt::Key_QuoteLeft); // "`" stands for 0
    QTest::keyClick(pad, Qt::Key_X);         // nothing
    // The sounds show five keys taken (1, 2, dot, 5, 0) and none for X. After the clear button,
    // the field reads 12.5.
    pad->findChild<QPushButton *>(QStringLiteral("btnClear"))->click();
    // Delivers events still queued from the pad before the field is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.edMoney1->text(), QStringLiteral("12.5"));
    QStringList spoken;
    for (const QString &f : sound.played)
        spoken << QFileInfo(f).completeBaseName();
    EXPECT_EQ(spoken, (QStringList{"1", "2", "点", "5", "0"}));

    // A letter typed straight into the field is dropped.
    QTest::keyClick(f.edMoney1, Qt::Key_A);
    EXPECT_EQ(f.edMoney1->text(), QStringLiteral("12.5"));

    QTest::keyClick(pad, Qt::Key_Escape);
    // Escape closes the pad; flushing the deferred delete lets the guard show that it was freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// The whole card is filled from the keyboard: Enter walks from field to field,
// through the date picker and the pick lists, to the amount.
TEST_F(ReceivedGiftCardTest, EnterWalksTheFieldsInOrder)
{
    GiftCardWindow card(GiftKind::received(), 0, {}, {});
    GiftCardWidgets f(card);
    card.show();
    card.activateWindow();
    // Return must reach the real focus widget, which needs the card to be the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    f.edEnterName->setFocus();
    QTest::keyClicks(f.edEnterName, QStringLiteral("Sun"));
    // The expected focus after each Return, starting from the name. The category list is disabled
    // while generate is unticked and is passed over.
    const QList<QWidget *> order = {f.DateBegin, f.cmbClientName, f.cmbClientStye, f.edMoney1,
                                    f.SLMan,     f.SLP,           f.LPJZ,          f.generate,
                                    f.edNote,    f.rBtnSaveNew};
    for (QWidget *next : order) {
        // Return goes to whatever widget holds focus, so the walk follows the card's own Enter
        // handling.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // On failure, prints the widget expected and the one that got focus.
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString() << " <- "
                                                     << QApplication::focusWidget()->objectName().toStdString();
    }
    // Enter passed over the check box without switching it.
    EXPECT_FALSE(f.generate->isChecked());
}

// After a refused check the focus is in the field the message speaks of, so
// the next keys typed land there; the date is labelled as a gift received.
TEST_F(ReceivedGiftCardTest, RefusedCheckPutsTheFocusOnItsField)
{
    GiftCardWindow card(GiftKind::received(), 0, {}, {});
    GiftCardWidgets f(card);
    card.show();
    card.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    // labelForField finds the label paired with the date edit in the card's form layout.
    auto *form = card.findChild<QFormLayout *>();
    ASSERT_TRUE(form);
    auto *dateLabel = qobject_cast<QLabel *>(form->labelForField(f.DateBegin));
    ASSERT_TRUE(dateLabel);
    EXPECT_EQ(dateLabel->text(), QStringLiteral("收礼日期"));

    // A step pairs a change with the message it should cause and the widget that should hold focus
    // after the refusal.
    struct Step
    {
        std::function<void()> change;
        QString message;
        QWidget *field;
    };
    // The present value is typed before the present here, so the present check is refused before
    // the generate check. The value 1.255 has three decimals and is refused with the amount-limit
    // message, with focus on the present value field.
    const std::vector<Step> steps = {
        {[] {}, QStringLiteral("请输入姓名！"), f.edEnterName},
        {[&] { f.edEnterName->setText(QStringLiteral("钱八")); }, QStringLiteral("请输入礼金！"), f.edMoney1},
        {[&] { f.LPJZ->setText(QStringLiteral("50")); }, QStringLiteral("您录入了礼品价值，但没有录入礼品，请录入礼品！"), f.SLP},
        {[&] { f.SLP->setText(QStringLiteral("花")); f.generate->setChecked(true); },
         QStringLiteral("你选择了自动生成收入，但没有录入礼金，请输入礼金！"), f.edMoney1},
        {[&] { f.edMoney1->setText(QStringLiteral("100")); }, QStringLiteral("请选择收入类别！"), f.category},
        {[&] { f.category->setCurrentIndex(0); f.LPJZ->setText(QStringLiteral("1.255")); }, AmountLimitMessage(), f.LPJZ},
        {[&] { f.LPJZ->setText(QStringLiteral("50")); f.edMoney1->setText(QStringLiteral("1x")); },
         QStringLiteral("礼金录入有误！"), f.edMoney1},
    };
    for (const Step &s : steps) {
        s.change();
        recorder.clear();
        // Both save buttons must refuse alike and move focus to the same field.
        for (QPushButton *button : {f.rBtnSaveNew, f.BtnSaveClose}) {
            // A mouse click gives the button focus, so the focus check shows the card moved it
            // back to the field.
            QTest::mouseClick(button, Qt::LeftButton);
            // value(0) yields an empty string when nothing was recorded, so a missing message
            // fails the comparison instead of reading past the list.
            EXPECT_EQ(recorder.texts().value(0), s.message);
            EXPECT_EQ(QApplication::focusWidget(), s.field) << s.message.toStdString();
            recorder.clear();
        }
        EXPECT_EQ(count(QStringLiteral("InMoney")), 0);
    }
    // The keys typed next go into the amount the message named.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("300"));
    // The field held 1x before these keys and reads 300 after them, so the typing replaced that
    // text.
    EXPECT_EQ(f.edMoney1->text(), QStringLiteral("300"));
    QTest::mouseClick(f.BtnSaveClose, Qt::LeftButton);
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("保存成功！")});
    // 300 yuan is 3000000 units.
    EXPECT_EQ(Money::fromVariant(db().scalar(QStringLiteral("SELECT InMoney FROM InMoney"))), Money::fromUnits(3000000));
}

// Typing a third decimal into an amount field is refused with the limits'
// message and the typing goes on where it was.
TEST_F(ReceivedGiftCardTest, AmountFieldsRefuseAThirdDecimal)
{
    GiftCardWindow card(GiftKind::received(), 0, {}, {});
    GiftCardWidgets f(card);
    card.show();
    card.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    f.edMoney1->setFocus();
    // The last key, a third decimal, is refused; the four keys before it stand.
    QTest::keyClicks(f.edMoney1, QStringLiteral("12.345"));
    EXPECT_EQ(recorder.texts(), QStringList{AmountLimitMessage()});
    EXPECT_EQ(f.edMoney1->text(), QStringLiteral("12.34"));
    EXPECT_EQ(QApplication::focusWidget(), f.edMoney1);
    // Position 5 is the end of 12.34, so typing goes on where it was.
    EXPECT_EQ(f.edMoney1->cursorPosition(), 5);
}
