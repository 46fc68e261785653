/*
 * Drives the data-entry grid and its amount field through a real window with faked services:
 * RecordingSoundPlayer collects the sounds played, FakeInputMethod stands in for the input method,
 * and MessageRecorder collects message texts. EntryGridModel parses cell text by column kind
 * (text, date, amount, pick) and refuses text that does not read. EntryGrid walks cells with Enter
 * and Tab, reports Enter in the last column by a signal, and holds a cell with refused text until
 * it is corrected. AmountEdit and ClassifyAmountKey filter keys, read amounts written in Chinese
 * words into digits, and complain when a field with bad text is left.
 */
#include "core/platform/InputMethodPolicy.h"
#include "core/db/Money.h"
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"
#include "core/platform/InputMethod.h"
#include "core/platform/MessageBox.h"
#include "core/platform/SoundPlayer.h"
#include "core/widgets/AmountEdit.h"
#include "core/widgets/EntryGrid.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds four columns: a text column taking at most 5 characters with the input method on, a date
// column, and two amount columns. The tests below rely on the Amount column speaking each accepted
// key and the Value column drawing a zero invisibly.
QVector<EntryColumn> sampleColumns()
{
    using C = EntryColumn;
    QVector<EntryColumn> cols(4);
    cols[0] = {QStringLiteral("Name"), QStringLiteral("姓名"), C::Text, 80, 5, C::ImeOn, C::ImeOn};
    cols[1] = {QStringLiteral("Day"), QStringLiteral("日期"), C::Date};
    cols[2] = {QStringLiteral("Amount"), QStringLiteral("金额"), C::Amount, 80, 0, C::ImeOff, C::ImeOff, true, false, true};
    cols[3] = {QStringLiteral("Value"), QStringLiteral("价值"), C::Amount, 80, 0, C::ImeKeep, C::ImeKeep, false, true};
    return cols;
}

QStringList spokenNames(const RecordingSoundPlayer &sound)
{
    QStringList names;
    // Only the base name of each played file is kept, so the keys 1, 2, point and 5 come back as
    // "1", "2", "点", "5".
    for (const QString &f : sound.played)
        names << QFileInfo(f).completeBaseName();
    return names;
}

// Types text an input method would commit a key at a time (QTest::keyClicks
// takes Latin letters only).
void typeWords(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

TEST(EntryGridModel, PassesTheModelTesterAndParsesCells)
{
    EntryGridModel model(sampleColumns());
    // Fatal mode stops the test as soon as the model breaks a QAbstractItemModel rule during the
    // calls below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setEditable(true);
    const int r0 = model.appendRow();
    // The second row is appended with one cell and the key 7, which rowKey returns.
    model.appendRow({QStringLiteral("x")}, 7);
    EXPECT_EQ(model.rowKey(1), 7);

    struct Case
    {
        int column;
        QString text;
        bool accepted;
        QString shown;
    };
    // A refused text leaves the previous value in place, so the expected display repeats it. Empty
    // date text and a blank amount are accepted and clear the cell.
    const std::vector<Case> cases = {
        {1, QStringLiteral("2026-5-1"), true, QStringLiteral("2026-05-01")},
        {1, QStringLiteral("20260502"), true, QStringLiteral("2026-05-02")},
        {1, QStringLiteral("2026-13-40"), false, QStringLiteral("2026-05-02")},
        {1, QString(), true, QString()},
        {2, QStringLiteral("12.5"), true, QStringLiteral("12.50")},
        {2, QStringLiteral("1.2.3"), false, QStringLiteral("12.50")},
        {2, QStringLiteral("12a"), false, QStringLiteral("12.50")},
        {2, QStringLiteral(" "), true, QString()},
    };
    for (const Case &c : cases) {
        const QModelIndex idx = model.index(r0, c.column);
        EXPECT_EQ(model.setData(idx, c.text), c.accepted) << c.text.toStdString();
        EXPECT_EQ(model.data(idx).toString(), c.shown) << c.text.toStdString();
    }
    // The blank amount from the last case left Amount with no value at all, not zero.
    EXPECT_FALSE(model.value(r0, QStringLiteral("Amount")).isValid());

    // A hidden zero: value 0 is drawn in no colour, other values normally.
    model.setValue(r0, QStringLiteral("Value"), Money().toVariant());
    EXPECT_EQ(model.data(model.index(r0, 3), Qt::ForegroundRole).value<QBrush>().color().alpha(), 0);
    // Money counts ten thousand units per whole amount, so fromUnits(10000) is 1.00. A non-zero
    // value gets no foreground role at all.
    model.setValue(r0, QStringLiteral("Value"), Money::fromUnits(10000).toVariant());
    EXPECT_FALSE(model.data(model.index(r0, 3), Qt::ForegroundRole).isValid());
    // Removing row 0 leaves the row with key 7.
    model.removeRowAt(0);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.flags(model.index(0, 0)) & Qt::ItemIsEditable, Qt::ItemIsEditable);
    // Once the model is not editable, no cell reports ItemIsEditable.
    model.setEditable(false);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

class EntryGridTest : public ::testing::Test
{
protected:
    // Order matters here. The fakes and the data folder are installed before the grid exists, and
    // the window must be active before key events are sent. The row is appended before goToCell so
    // that cell (0, 0) exists.
    void SetUp() override
    {
        SetAppSound(&sound);
        im.names = {QStringLiteral("pinyin")};
        SetAppInputMethod(&im);
        // The preferred input method is a setting: a data folder of the test's own holds it.
        SetDataFolderOverride(dataFolder.path());
        // The setting names the same input method the fake offers.
        AppConfig().setText(Settings::InputMethodName, QStringLiteral("pinyin"));
        model = new EntryGridModel(sampleColumns());
        grid = new EntryGrid(model);
        // Parenting the model to the grid makes deleting the grid free the model as well.
        model->setParent(grid);
        grid->show();
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
        model->appendRow();
        grid->setEntering(true);
        grid->setFocus();
        grid->goToCell(0, 0);
    }
    // The grid is deleted while the fakes it uses are still installed. The global pointers are
    // cleared afterwards because sound and im die with the fixture.
    void TearDown() override
    {
        delete grid;
        SetAppSound(nullptr);
        SetAppInputMethod(nullptr);
        SetDataFolderOverride(QString());
    }
    // Key events go to the focused widget, which is the cell's editor while a cell is open.
    QWidget *focus() { return QApplication::focusWidget(); }

    QTemporaryDir dataFolder;
    RecordingSoundPlayer sound;
    FakeInputMethod im;
    EntryGridModel *model;
    EntryGrid *grid;
};

TEST_F(EntryGridTest, EnterAndTabWalkTheRowAndTheLastCellIsHandedOver)
{
    QSignalSpy last(grid, &EntryGrid::lastColumnEnter);
    QTest::keyClicks(focus(), QStringLiteral("abcdefg")); // the column takes 5
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(model->value(0, QStringLiteral("Name")).toString(), QStringLiteral("abcde"));
    EXPECT_EQ(grid->currentIndex().column(), 1);
    QTest::keyClick(focus(), Qt::Key_Return);
    QTest::keyClick(focus(), Qt::Key_Enter, Qt::KeypadModifier); // empty amount becomes 0
    EXPECT_EQ(model->value(0, QStringLiteral("Amount")).value<Money>(), Money());
    EXPECT_TRUE(model->value(0, QStringLiteral("Amount")).isValid());
    // Enter over an empty date leaves no value, unlike the empty amount that became 0.
    EXPECT_FALSE(model->value(0, QStringLiteral("Day")).isValid());
    QTest::keyClick(focus(), Qt::Key_Return);
    // Enter in the last column emits lastColumnEnter once, carrying the row number 0.
    ASSERT_EQ(last.count(), 1);
    EXPECT_EQ(last.at(0).at(0).toInt(), 0);
    // Browsing: the grid takes no typing.
    grid->setEntering(false);
    grid->setCurrentIndex(model->index(0, 0));
    QTest::keyClicks(grid, QStringLiteral("zz"));
    EXPECT_EQ(model->value(0, QStringLiteral("Name")).toString(), QStringLiteral("abcde"));
}

TEST_F(EntryGridTest, AmountCellsFilterKeysEchoAndRefuseMalformedPaste)
{
    // Entering the Amount column turns the input method off, as that column asks.
    grid->goToCell(0, 2);
    EXPECT_FALSE(im.on);
    // x and - are dropped, and only the four accepted keys are spoken.
    QTest::keyClicks(focus(), QStringLiteral("1x2.5-"));
    auto *edit = qobject_cast<QLineEdit *>(focus());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    EXPECT_EQ(spokenNames(sound), (QStringList{"1", "2", "点", "5"}));
    // A paste that would not read as a number is refused whole, leaving the text as it was.
    QApplication::clipboard()->setText(QStringLiteral("3a.4.5"));
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    QTest::keyClick(focus(), Qt::Key_Return);
    // 12.5 is stored as 125000 units.
    EXPECT_EQ(model->value(0, QStringLiteral("Amount")).value<Money>(), Money::fromUnits(125000));

    // The other amount column does not speak.
    sound.played.clear();
    // Return moved the focus on to the Value column, whose keys are silent; 7 is stored as 70000
    // units.
    QTest::keyClicks(focus(), QStringLiteral("7"));
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_EQ(model->value(0, QStringLiteral("Value")).value<Money>(), Money::fromUnits(70000));
}

TEST_F(EntryGridTest, AmountCellsReadSpokenAmountsWhenLeft)
{
    MessageRecorder recorder;
    grid->goToCell(0, 2);
    // 两千五 reads as 2500 when Return leaves the cell, stored as 25000000 units.
    typeWords(focus(), QStringLiteral("两千五"));
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(model->value(0, QStringLiteral("Amount")).value<Money>(), Money::fromUnits(25000000));
    // Pasted words read the same way; words that are no amount are refused.
    auto *edit = qobject_cast<QLineEdit *>(focus());
    ASSERT_TRUE(edit);
    // The paste goes into the Value cell that Return moved to. The words stay as typed in the
    // editor and are read as 1200, or 12000000 units, only when the cell is left.
    QApplication::clipboard()->setText(QStringLiteral("壹仟贰佰元整"));
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("壹仟贰佰元整"));
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(model->value(0, QStringLiteral("Value")).value<Money>(), Money::fromUnits(12000000));
    // Words that are no amount bring a message and leave the stored 2500 unchanged.
    grid->goToCell(0, 2);
    typeWords(focus(), QStringLiteral("两两"));
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_FALSE(recorder.texts().isEmpty());
    EXPECT_EQ(model->value(0, QStringLiteral("Amount")).value<Money>(), Money::fromUnits(25000000));
}

TEST(AmountEdit, KeyFilter)
{
    struct Case
    {
        int key;
        QString text;
        Qt::KeyboardModifiers mods;
        AmountKey expected;
    };
    // Accept lets a key into the text, Drop discards it, and Pass leaves it to the edit's own
    // handling. Digits from either keyboard part, the point and Backspace are accepted, and
    // letters, minus and space are dropped. The number word 五 and the unit 块 are accepted while 钱
    // is not. Ctrl+V, arrows and Return pass.
    const std::vector<Case> cases = {
        {Qt::Key_5, QStringLiteral("5"), Qt::NoModifier, AmountKey::Accept},
        {Qt::Key_5, QStringLiteral("5"), Qt::KeypadModifier, AmountKey::Accept},
        {Qt::Key_Period, QStringLiteral("."), Qt::NoModifier, AmountKey::Accept},
        {Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier, AmountKey::Accept},
        {Qt::Key_A, QStringLiteral("a"), Qt::NoModifier, AmountKey::Drop},
        {Qt::Key_Minus, QStringLiteral("-"), Qt::NoModifier, AmountKey::Drop},
        {Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, AmountKey::Drop},
        {0, QStringLiteral("五"), Qt::NoModifier, AmountKey::Accept},
        {0, QStringLiteral("块"), Qt::NoModifier, AmountKey::Accept},
        {0, QStringLiteral("钱"), Qt::NoModifier, AmountKey::Drop},
        {Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier, AmountKey::Pass},
        {Qt::Key_Left, QString(), Qt::NoModifier, AmountKey::Pass},
        {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, AmountKey::Pass},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyAmountKey(c.key, c.text, c.mods), c.expected) << c.text.toStdString();
}

TEST(AmountEdit, LeavingWithTextThatIsNoNumberComplainsAndReturns)
{
    MessageRecorder recorder;
    QWidget window;
    auto *amount = new AmountEdit(&window);
    amount->setErrorMessage(QStringLiteral("礼金录入有误！"));
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // " 8 " and the empty text are fine, because texts are judged trimmed and blank counts as no
    // value.
    for (const QString &text : {QStringLiteral("12a"), QStringLiteral("1..2"), QStringLiteral(" 8 "), QString(),
                                QStringLiteral("两两")}) {
        recorder.clear();
        amount->setFocus();
        amount->setText(text);
        other->setFocus();
        // The expectation uses only Money::parse, so word amounts that do read are kept out of
        // this loop and checked after it.
        const bool bad = !Money::parse(text.trimmed()) && !text.trimmed().isEmpty();
        EXPECT_EQ(recorder.texts(), bad ? QStringList{QStringLiteral("礼金录入有误！")} : QStringList()) << text.toStdString();
        // On bad text the field takes the focus back and selects all of its text for retyping.
        EXPECT_EQ(QApplication::focusWidget() == amount, bad);
        if (bad) {
            EXPECT_EQ(amount->selectedText(), text);
        }
    }
    // An amount in words is read into digits as the field is left.
    recorder.clear();
    amount->setFocus();
    amount->setText(QStringLiteral("三块五"));
    other->setFocus();
    EXPECT_TRUE(recorder.texts().isEmpty());
    // 三块五 becomes 3.5 with no message.
    EXPECT_EQ(amount->text(), QStringLiteral("3.5"));
}

// Typing into a pick cell opens the completion list; Enter there takes the
// highlighted value and goes on to the next cell in one stroke, as fast typists expect.
TEST(EntryGridPick, EnterInTheCompletionListTakesTheValueAndMovesOn)
{
    using C = EntryColumn;
    QVector<EntryColumn> cols(2);
    cols[0] = {QStringLiteral("Kind"), QStringLiteral("类型"), C::Pick};
    cols[0].pickItems = {QStringLiteral("Wedding"), QStringLiteral("Party"), QStringLiteral("Parade")};
    cols[1] = {QStringLiteral("Note"), QStringLiteral("说明"), C::Text};
    auto *model = new EntryGridModel(cols);
    EntryGrid grid(model);
    model->setParent(&grid);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    model->appendRow();
    grid.setEntering(true);
    grid.setFocus();
    grid.goToCell(0, 0);
    auto *combo = grid.findChild<QComboBox *>(QStringLiteral("editor_Kind"));
    ASSERT_TRUE(combo);
    // "ara" is a prefix of no item but occurs inside "Parade" only, so the list opens with that
    // one match and Down highlights it.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("ara"));
    QAbstractItemView *popup = combo->completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    // A single Return both stores the highlighted value and moves on to the Note column, and the
    // list closes.
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(model->value(0, QStringLiteral("Kind")).toString(), QStringLiteral("Parade"));
    EXPECT_EQ(grid.currentIndex().column(), 1);
    EXPECT_FALSE(popup->isVisible());
}

// What the cells take: two-digit years are of this century, impossible dates
// and amounts beyond two decimals or the columns' range are no values.
TEST(EntryGridModel, DatesAndAmountLimits)
{
    const QVector<EntryColumn> cols = sampleColumns();
    struct Case
    {
        int column;
        QString text;
        QVariant value; // invalid: refused
    };
    // Two-digit years read as 20xx, so 99 gives 2099. February 30, month 13, and a bare six- or
    // four-digit number are refused. Amounts allow twelve digits before the point and two after,
    // and leading zeros do not count. 999999999999.99 is 9999999999999900 units, while thirteen
    // digits or a third decimal are refused.
    const std::vector<Case> cases = {
        {1, QStringLiteral("24-10-03"), QDate(2024, 10, 3)},
        {1, QStringLiteral("99/1/2"), QDate(2099, 1, 2)},
        {1, QStringLiteral("24-2-30"), {}},
        {1, QStringLiteral("2024-13-45"), {}},
        {1, QStringLiteral("241003"), {}},
        {1, QStringLiteral("2024"), {}},
        {2, QStringLiteral("999999999999.99"), Money::fromUnits(9999999999999900).toVariant()},
        {2, QStringLiteral("0000000000001.5"), Money::fromUnits(15000).toVariant()},
        {2, QStringLiteral("1000000000000"), {}},
        {2, QStringLiteral("99999999999.999"), {}},
        {2, QStringLiteral("0.125"), {}},
    };
    for (const Case &c : cases) {
        QVariant v;
        // parseText and textProblem must agree: the problem text is empty exactly when the value
        // is taken.
        const bool taken = EntryGridModel::parseText(cols[c.column], c.text, &v);
        EXPECT_EQ(taken, c.value.isValid()) << c.text.toStdString();
        EXPECT_EQ(EntryGridModel::textProblem(cols[c.column], c.text).isEmpty(), c.value.isValid()) << c.text.toStdString();
        if (taken) {
            EXPECT_EQ(v, c.value) << c.text.toStdString();
        }
    }
    // A third decimal gets the limits message, and a bad date gets a message starting with the
    // date error text.
    EXPECT_EQ(EntryGridModel::textProblem(cols[2], QStringLiteral("0.125")), AmountLimitMessage());
    EXPECT_TRUE(EntryGridModel::textProblem(cols[1], QStringLiteral("2024-13-45")).startsWith(QStringLiteral("日期录入有误！")));
}

class EntryGridRefusalTest : public EntryGridTest
{
protected:
    // editor() returns null when the focused widget is not a line edit.
    QLineEdit *editor() { return qobject_cast<QLineEdit *>(focus()); }
    // Clicks the centre of the cell's rectangle in the viewport, as a user would.
    void clickCell(int row, int column)
    {
        const QRect r = grid->visualRect(model->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    MessageRecorder recorder;
};

// A date that does not read is said so; the cell keeps its text and the
// focus whether Enter, a click elsewhere or a commit tries to leave it.
TEST_F(EntryGridRefusalTest, ADateThatDoesNotReadKeepsTheCell)
{
    // The message comes from the model, so the comparison is with the exact text the grid must
    // show.
    const QString message = EntryGridModel::textProblem(model->columns()[1], QStringLiteral("2024-13-45"));
    grid->goToCell(0, 1);
    QTest::keyClicks(focus(), QStringLiteral("2024-13-45"));
    // Each check clears the recorder, so every way of leaving must bring exactly one message. The
    // cell, its editor, its selected text and its empty value must all stay.
    auto expectHeld = [&](const char *how) {
        EXPECT_EQ(recorder.texts(), QStringList{message}) << how;
        EXPECT_EQ(grid->currentIndex(), model->index(0, 1)) << how;
        ASSERT_TRUE(editor()) << how;
        EXPECT_EQ(editor()->objectName(), QStringLiteral("editor_Day")) << how;
        EXPECT_EQ(editor()->text(), QStringLiteral("2024-13-45")) << how;
        EXPECT_EQ(editor()->selectedText(), QStringLiteral("2024-13-45")) << how;
        EXPECT_FALSE(model->value(0, QStringLiteral("Day")).isValid()) << how;
        recorder.clear();
    };
    QTest::keyClick(focus(), Qt::Key_Return);
    expectHeld("Enter");
    QTest::keyClick(focus(), Qt::Key_Tab);
    expectHeld("Tab");
    // Column 3 is the Value cell, away from the date.
    clickCell(0, 3);
    expectHeld("click on another cell");
    // commitEditor reports false when the editor's text is refused.
    EXPECT_FALSE(grid->commitEditor());
    expectHeld("commit");

    // Typed over (the text is selected), a two-digit year reads as this century.
    QTest::keyClicks(focus(), QStringLiteral("24-10-03"));
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_TRUE(recorder.texts().isEmpty());
    EXPECT_EQ(model->value(0, QStringLiteral("Day")).toDate(), QDate(2024, 10, 3));
    // The good date moves on to the Amount column.
    EXPECT_EQ(grid->currentIndex().column(), 2);
}

// Amount cells take two decimals and twelve digits before the point; a key
// beyond either is refused with the limits' message; the column shows the
// largest amount whole.
TEST_F(EntryGridRefusalTest, AmountsStopAtTwoDecimalsAndTheColumnsRange)
{
    grid->goToCell(0, 2);
    // With eleven digits before the point, the third decimal is the refused key, and the message
    // comes once.
    QTest::keyClicks(focus(), QStringLiteral("99999999999.999"));
    EXPECT_EQ(recorder.texts(), QStringList{AmountLimitMessage()});
    EXPECT_EQ(editor()->objectName(), QStringLiteral("editor_Amount"));
    QTest::keyClick(editor(), Qt::Key_End);
    EXPECT_EQ(editor()->text(), QStringLiteral("99999999999.99"));
    QTest::keyClick(focus(), Qt::Key_Return);
    // 99999999999.99 is stored as 999999999999900 units and displayed whole.
    EXPECT_EQ(model->value(0, QStringLiteral("Amount")).value<Money>(), Money::fromUnits(999999999999900));
    EXPECT_EQ(model->data(model->index(0, 2)).toString(), QStringLiteral("99999999999.99"));

    recorder.clear();
    // Return moved on to the next amount cell, where the thirteenth digit is refused and twelve
    // are kept.
    QTest::keyClicks(focus(), QStringLiteral("1234567890123"));
    EXPECT_EQ(recorder.texts(), QStringList{AmountLimitMessage()});
    QTest::keyClick(editor(), Qt::Key_End);
    EXPECT_EQ(editor()->text(), QStringLiteral("123456789012"));

    // Both amount columns must be at least as wide as the largest amount text plus 8 pixels.
    for (int c : {2, 3})
        EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(LargestAmountText()) + 8);
}

// A grid destroyed with an editor open that holds no value (its window closed
// while the family types): the editor goes with it, nothing is said and the
// grid is not asked about its editor once it is half gone (the sanitizer build
// reports such a call).
TEST_F(EntryGridRefusalTest, DestroyedWithARefusedEditorOpen)
{
    grid->goToCell(0, 1);
    QTest::keyClicks(focus(), QStringLiteral("2024-13-45"));
    ASSERT_TRUE(editor());
    // The QPointer becomes null once the editor is deleted, which shows whether the editor went
    // with the grid.
    QPointer<QLineEdit> open = editor();
    delete grid;
    // Setting grid to null makes TearDown's delete do nothing.
    grid = nullptr;
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(recorder.texts().isEmpty());
}
