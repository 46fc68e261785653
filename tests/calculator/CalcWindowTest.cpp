// The calculator window: its scaling layout at the first size, at twice that
// size and far too small, its fonts, keys, keyboard, menus and about box.
#include "calculator/base/CalcMessage.h"
#include "calculator/CalculatorWindow.h"
#include "calculator/NumdeckAboutDialog.h"
#include "core/platform/QtTranslations.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture that gives each test a newly built, shown window. Because members are destroyed in
// reverse order, the window is freed before the message recorder, so any message raised while the
// window closes still has a recorder to reach.
class CalcWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh window per test keeps typed digits, memory and resized geometry from carrying
        // over between tests.
        w = std::make_unique<CalculatorWindow>();
        w->show();
        // Waiting for exposure lets geometry, fonts and grab() work on a real on-screen window;
        // the ASSERT ends the test early if it never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    // Looks a key up by object name. A missing name is recorded as a failure that includes the
    // name, and nullptr is still returned to the caller.
    QPushButton *button(const char *name) const
    {
        auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    QWidget *widget(const char *name) const
    {
        auto *x = w->findChild<QWidget *>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    // Point size of the named control, used to compare the fitted caption fonts of keys and
    // displays.
    int fontSize(const char *name) const { return widget(name)->font().pointSize(); }
    void resizeTo(int width, int height)
    {
        // The resize only reaches the layout once pending events are processed, so the geometry
        // checks that follow see the new units.
        w->resize(width, height);
        QCoreApplication::processEvents();
        // Asserting the exact size catches a request the minimum size would clamp, which would
        // otherwise make later layout numbers wrong.
        ASSERT_EQ(w->size(), QSize(width, height));
    }
    // Saves a picture of the window when NUMDECK_SHOTS names a folder.
    void shot(const QString &name) const
    {
        // An unset or empty variable means no picture is written, so ordinary runs leave no files.
        const QString dir = qEnvironmentVariable("NUMDECK_SHOTS");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(name));
    }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Receives the window's messages in place of a real box; tests compare its count to show
    // whether an error was raised.
    numdeck::MessageRecorder recorder;
    std::unique_ptr<CalculatorWindow> w;
};

// The keys of rows 3 to 6, left to right.
const char *const keyRows[4][7] = {
    {"gBtnMC", "gBtn7", "gBtn8", "gBtn9", "gBtnCH", "gBtnSqrt", "gBtnLN"},
    {"gBtnMR", "gBtn4", "gBtn5", "gBtn6", "gBtnSH", "gBtnSqr", "gBtnSin"},
    {"gBtnMS", "gBtn1", "gBtn2", "gBtn3", "gBtnJH", "gBtnFZ", "gBtnCos"},
    {"gBtnM", "gBtn0", "gBtnd", "gBtnZF", "gBtnJiaH", "gBtnDY", "gBtnQY"},
};

TEST_F(CalcWindow, Caption)
{
    // 446 by 395 is the size a new window opens at, the same size LayoutAtFirstSize uses.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Orvelle"));
    EXPECT_EQ(w->size(), QSize(446, 395));
}

// Checks every size against the row unit r and column unit c of the window.
void ExpectLayout(const CalcWindow *, CalculatorWindow *w, int r, int c)
{
    // The panels keep a 10 pixel margin on each side; at the first size 446 - 20 gives 426.
    const int panelW = w->width() - 20;
    auto *pane1 = w->findChild<QWidget *>(QStringLiteral("PaneRow1"));
    // Row 1 is r + 25 high, 65 at r = 40, matching the height LayoutAtFirstSize checks directly.
    EXPECT_EQ(pane1->geometry(), QRect(10, 10, panelW, r + 25));
    // Integer division: at r = 40 the expression line is 65 / 3 = 21 high.
    const int exprH = (r + 25) / 3;
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("edDisplay1"))->geometry(), QRect(0, 0, panelW, exprH));
    // The main display starts 4 pixels above the expression line's bottom, at y 17, and fills the
    // rest of row 1, 44 pixels at r = 40.
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("edDisplay"))->geometry(), QRect(0, exprH - 4, panelW, r + 25 - exprH));

    const char *rows[] = {"PaneRow2", "PaneRow3", "PaneRow4", "PaneRow5", "PaneRow6"};
    // Rows 2 to 6 follow row 1 after a 10 pixel gap, each r high with 10 between; at r = 40 they
    // start at y 85, 135, 185, 235 and 285.
    int y = 10 + r + 25 + 10;
    for (const char *row : rows) {
        auto *pane = w->findChild<QWidget *>(QString::fromLatin1(row));
        EXPECT_EQ(pane->geometry(), QRect(10, y, panelW, r)) << row;
        y += r + 10;
    }

    // Row 2: memory mark, "←Backspace", "CE" in holders; "C" last.
    const int memW = panelW - 2 * (2 * c + 20) - (2 * c + 10);
    // The memory mark's holder takes what the three keys leave: at c = 49, memW = 426 - 236 - 108
    // = 82, and the label is 72 wide.
    auto *memoryMark = w->findChild<QLabel *>(QStringLiteral("PenM"));
    EXPECT_EQ(memoryMark->parentWidget()->geometry(), QRect(0, 0, memW, r));
    EXPECT_EQ(memoryMark->geometry(), QRect(0, 0, memW - 10, r));
    auto *back = w->key(CalcKey::Back);
    // Backspace and CE each sit in a holder 2c + 20 wide, 118 at c = 49, with the key 10 narrower
    // so a gap follows it.
    EXPECT_EQ(back->parentWidget()->geometry(), QRect(memW, 0, 2 * c + 20, r));
    EXPECT_EQ(back->size(), QSize(2 * c + 10, r));
    auto *clearEntry = w->key(CalcKey::CE);
    EXPECT_EQ(clearEntry->parentWidget()->geometry(), QRect(memW + 2 * c + 20, 0, 2 * c + 20, r));
    EXPECT_EQ(clearEntry->size(), QSize(2 * c + 10, r));
    auto *clear = w->key(CalcKey::C);
    // C has no holder and sits directly in row 2, at 82 + 236 = 318 with width 108, so it ends
    // exactly at the panel's right edge.
    EXPECT_EQ(clear->geometry(), QRect(memW + 4 * c + 40, 0, 2 * c + 10, r));
    EXPECT_EQ(clear->parentWidget(), w->findChild<QWidget *>(QStringLiteral("PaneRow2")));

    // Rows 3 to 6: the memory key takes the rest, five keys c wide in holders
    // c + 10 wide, the last key c wide.
    const int firstW = panelW - 5 * (c + 10) - c;
    // At c = 49, firstW = 426 - 295 - 49 = 82, so the memory key is 72 wide, as LayoutAtFirstSize
    // expects for MC.
    for (const auto &keys : keyRows) {
        auto *first = w->findChild<QPushButton *>(QString::fromLatin1(keys[0]));
        EXPECT_EQ(first->parentWidget()->geometry(), QRect(0, 0, firstW, r)) << keys[0];
        EXPECT_EQ(first->geometry(), QRect(0, 0, firstW - 10, r)) << keys[0];
        for (int i = 1; i < 6; ++i) {
            auto *k = w->findChild<QPushButton *>(QString::fromLatin1(keys[i]));
            // The five middle keys sit in holders at firstW, firstW + (c + 10), and so on; at c =
            // 49 these are 82, 141, 200, 259 and 318.
            EXPECT_EQ(k->parentWidget()->geometry(), QRect(firstW + (i - 1) * (c + 10), 0, c + 10, r))
                << keys[i];
            EXPECT_EQ(k->geometry(), QRect(0, 0, c, r)) << keys[i];
        }
        auto *last = w->findChild<QPushButton *>(QString::fromLatin1(keys[6]));
        // The last key needs no holder or trailing gap: at c = 49 it starts at 82 + 295 = 377, and
        // its right edge 425 plus one gives the panel width 426.
        EXPECT_EQ(last->geometry(), QRect(firstW + 5 * (c + 10), 0, c, r)) << keys[6];
        EXPECT_EQ(last->geometry().right() + 1, panelW) << keys[6];
    }
}

TEST_F(CalcWindow, LayoutAtFirstSize)
{
    resizeTo(446, 395);
    // The first size yields row unit 40 and column unit 49, the numbers the worked examples in
    // ExpectLayout use.
    EXPECT_EQ(w->rowUnit(), 40);
    EXPECT_EQ(w->columnUnit(), 49);
    EXPECT_EQ(w->findChild<QFrame *>(QStringLiteral("PaneRow1"))->height(), 65);
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("PaneRow2"))->height(), 40);
    EXPECT_EQ(w->key(CalcKey::D7)->size(), QSize(49, 40));
    EXPECT_EQ(w->key(CalcKey::MC)->size(), QSize(72, 40));
    EXPECT_EQ(w->key(CalcKey::C)->size(), QSize(108, 40));
    ExpectLayout(this, w.get(), 40, 49);
    shot(QStringLiteral("numdeck-446x395.png"));
}

TEST_F(CalcWindow, LayoutAtTwiceTheSize)
{
    resizeTo(892, 790);
    // Twice the window gives row unit 105, not twice 40; row 1 is still r + 25, so 130.
    EXPECT_EQ(w->rowUnit(), 105);
    EXPECT_EQ(w->columnUnit(), 113);
    EXPECT_EQ(w->findChild<QFrame *>(QStringLiteral("PaneRow1"))->height(), 130);
    EXPECT_EQ(w->key(CalcKey::D7)->size(), QSize(113, 105));
    ExpectLayout(this, w.get(), 105, 113);
    // The key presses leave a pending sum and a stored memory, so the saved picture shows the
    // expression line and the memory mark at the large size.
    w->pressKey(CalcKey::D1);
    w->pressKey(CalcKey::D2);
    w->pressKey(CalcKey::Add);
    w->pressKey(CalcKey::D3);
    w->pressKey(CalcKey::MS);
    shot(QStringLiteral("numdeck-892x790.png"));
}

TEST_F(CalcWindow, CaptionsGrowWithTheWindow)
{
    resizeTo(446, 395);
    // One control from each font group, plus the display and memory mark, is enough to show every
    // group's caption grows.
    const char *measured[] = {"edDisplay", "PenM", "gBtnBack", "gBtnCE", "gBtnC", "gBtnMC", "gBtnM",
                              "gBtn7", "gBtn0", "gBtnd", "gBtnCH", "gBtnQY", "gBtnSqrt", "gBtnCos",
                              "gBtnZF"};
    std::map<std::string, int> small;
    for (const char *name : measured) {
        small[name] = fontSize(name);
        // More than 4 shows the size was fitted, since 4 is the floor fitFontSize returns for an
        // empty box.
        EXPECT_GT(small[name], 4) << name;
    }
    resizeTo(892, 790);
    // Strictly greater: the same size at twice the window would mean the font ignored the new
    // units.
    for (const char *name : measured)
        EXPECT_GT(fontSize(name), small[name]) << name;
}

TEST_F(CalcWindow, CaptionsFitTheirKeys)
{
    // The third size has proportions unlike the first two, so a caption fitted for one dimension
    // only would overflow.
    for (const QSize s : {QSize(446, 395), QSize(892, 790), QSize(600, 300)}) {
        resizeTo(s.width(), s.height());
        for (QPushButton *b : w->findChildren<QPushButton *>()) {
            const QFontMetrics fm(b->font());
            EXPECT_LE(fm.horizontalAdvance(b->text()), b->width()) << b->objectName().toStdString();
            EXPECT_LE(fm.height(), b->height()) << b->objectName().toStdString();
        }
    }
}

TEST_F(CalcWindow, FontsSharedByKeyGroups)
{
    resizeTo(446, 395);
    // C and CE share one font, as do each of the memory, digit, operator and function groups
    // below.
    EXPECT_EQ(fontSize("gBtnC"), fontSize("gBtnCE"));
    for (const char *k : {"gBtnMR", "gBtnMS", "gBtnM"})
        EXPECT_EQ(fontSize(k), fontSize("gBtnMC")) << k;
    for (const char *k : {"gBtn0", "gBtn1", "gBtn5", "gBtn9", "gBtnd"})
        EXPECT_EQ(fontSize(k), fontSize("gBtn7")) << k;
    for (const char *k : {"gBtnSH", "gBtnJH", "gBtnJiaH", "gBtnDY", "gBtnQY"})
        EXPECT_EQ(fontSize(k), fontSize("gBtnCH")) << k;
    for (const char *k : {"gBtnLN", "gBtnSqr", "gBtnSin", "gBtnFZ", "gBtnCos"})
        EXPECT_EQ(fontSize(k), fontSize("gBtnSqrt")) << k;
    // The sizes come from the samples measured in their controls.
    auto *clearEntry = w->key(CalcKey::CE);
    // The shared row 2 size is fitted to the sample "MCRDER" in 80% of CE's width; at the first
    // size that is qRound(108 * 0.8) = 86 pixels by 40.
    EXPECT_EQ(fontSize("gBtnCE"),
              w->fitFontSize(QStringLiteral("MCRDER"), qRound(clearEntry->width() * 0.8), clearEntry->height()));
    auto *digit9 = w->key(CalcKey::D9);
    // The digit group's size comes from "+/-" fitted into 80% of a digit key, qRound(49 * 0.8) =
    // 39 pixels at the first size.
    EXPECT_EQ(fontSize("gBtnZF"),
              w->fitFontSize(QStringLiteral("+/-"), qRound(digit9->width() * 0.8), digit9->height()));
    auto *display = w->findChild<QLineEdit *>(QStringLiteral("edDisplay"));
    // The display's size is fitted to all ten digits in 80% of its width, qRound(426 * 0.8) = 341
    // pixels by 44 at the first size.
    EXPECT_EQ(fontSize("edDisplay"),
              w->fitFontSize(QStringLiteral("0123456789"), qRound(display->width() * 0.8),
                             display->height()));
    // The expression line keeps its 12 pixels.
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("edDisplay1"))->font().pixelSize(), 12);
}

TEST_F(CalcWindow, FitFontSize)
{
    // A zero or negative width still yields 4, the smallest size returned.
    EXPECT_EQ(w->fitFontSize(QStringLiteral("7"), 0, 0), 4);
    EXPECT_EQ(w->fitFontSize(QStringLiteral("7"), -10, 40), 4);
    // The result must be the largest size that fits: s fits both ways, while s + 1 overflows the
    // width, the height or both.
    const int s = w->fitFontSize(QStringLiteral("MCR"), 60, 40);
    const QFontMetrics fits(w->captionFont(s));
    EXPECT_LE(fits.horizontalAdvance(QStringLiteral("MCR")), 60);
    EXPECT_LE(fits.height(), 40);
    const QFontMetrics over(w->captionFont(s + 1));
    EXPECT_TRUE(over.horizontalAdvance(QStringLiteral("MCR")) > 60 || over.height() > 40);
    // A huge box gives at least 900, so no low ceiling cuts the fit short.
    EXPECT_GE(w->fitFontSize(QStringLiteral("7"), 100000, 100000), 900);
}

// The window cannot be made so small that its keys go unreadable: shrinking
// it far stops at the minimum size, where the layout still follows the units
// and every caption fits its key at a readable size.
TEST_F(CalcWindow, ShrunkFarStopsWhereTheKeysAreReadable)
{
    const QSize minimum(CalculatorWindow::MinimumWidth, CalculatorWindow::MinimumHeight);
    EXPECT_EQ(w->minimumSize(), minimum);
    // Each tried size is below the minimum in one or both dimensions; expandedTo takes the larger
    // value per dimension, so (446, 100) keeps its width and only the height is raised.
    for (const QSize tried : {QSize(150, 160), QSize(60, 100), QSize(446, 100), QSize(100, 395)}) {
        w->resize(tried);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->size(), tried.expandedTo(minimum));
    }
    resizeTo(minimum.width(), minimum.height());
    // At the minimum the units are whatever the window computes, and ExpectLayout checks the same
    // geometry rules against them.
    ExpectLayout(nullptr, w.get(), w->rowUnit(), w->columnUnit());
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        const QFontMetrics fm(b->font());
        // Every key's font stays at 9 points or more even at the smallest size.
        EXPECT_GE(b->font().pointSize(), 9) << b->objectName().toStdString();
        EXPECT_LE(fm.horizontalAdvance(b->text()), b->width()) << b->objectName().toStdString();
        EXPECT_LE(fm.height(), b->height()) << b->objectName().toStdString();
    }
    EXPECT_GE(w->findChild<QLineEdit *>(QStringLiteral("edDisplay"))->font().pointSize(), 9);

    // Shrinking must not leave stale units: returning to the first size gives 40 and 49 again.
    resizeTo(446, 395); // and back
    ExpectLayout(nullptr, w.get(), 40, 49);
}

TEST_F(CalcWindow, KeysDriveTheDisplay)
{
    // Pressing * evaluates the pending 12 + 3, so the display shows 15 while the expression line
    // keeps 12+3*.
    for (const char *k : {"gBtn1", "gBtn2", "gBtnJiaH", "gBtn3", "gBtnSH"})
        click(k);
    auto *display = w->findChild<QLineEdit *>(QStringLiteral("edDisplay"));
    EXPECT_EQ(display->text(), QStringLiteral("15"));
    auto *expression = w->findChild<QLineEdit *>(QStringLiteral("edDisplay1"));
    EXPECT_EQ(expression->text(), QStringLiteral("12+3*"));
    click("gBtn4");
    // = gives 15 * 4 = 60 and empties the expression line.
    click("gBtnDY");
    EXPECT_EQ(display->text(), QStringLiteral("60"));
    EXPECT_EQ(expression->text(), QString());
    // MS shows the M mark and MC removes it again.
    click("gBtnMS");
    auto *memoryMark = w->findChild<QLabel *>(QStringLiteral("PenM"));
    EXPECT_EQ(memoryMark->text(), QStringLiteral("M"));
    click("gBtnMC");
    EXPECT_EQ(memoryMark->text(), QString());
    click("gBtnC");
    EXPECT_EQ(display->text(), QStringLiteral("0"));
}

TEST_F(CalcWindow, DivisionByZeroShowsTheErrorUntilClear)
{
    // Typed characters work like key clicks; dividing by zero puts the error text in the display
    // instead of raising a message.
    QTest::keyClicks(w.get(), QStringLiteral("12/0="));
    auto *display = w->findChild<QLineEdit *>(QStringLiteral("edDisplay"));
    EXPECT_EQ(display->text(), QStringLiteral("除数不能为零"));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("edDisplay1"))->text(), QString());
    // An operator pressed while the error is shown leaves the error in place; only C restores 0.
    click("gBtnJiaH");
    EXPECT_EQ(display->text(), QStringLiteral("除数不能为零"));
    click("gBtnC");
    EXPECT_EQ(display->text(), QStringLiteral("0"));
    EXPECT_EQ(recorder.count(), 0);
}

TEST_F(CalcWindow, EveryKeyHasItsCaption)
{
    // Every one of the 31 keys must map back through its caption to the same button.
    EXPECT_EQ(w->findChildren<QPushButton *>().size(), 31);
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        const auto k = CalcEngine::KeyFromCaption(b->text());
        ASSERT_TRUE(k.has_value()) << b->objectName().toStdString();
        EXPECT_EQ(w->key(*k), b);
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        // With NoFocus no key takes keyboard focus, so typed keys keep reaching the window.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(b->font().bold());
    }
}

TEST_F(CalcWindow, Keyboard)
{
    QTest::keyClicks(w.get(), QStringLiteral("abc"));
    auto *display = w->findChild<QLineEdit *>(QStringLiteral("edDisplay"));
    // Typing abc shows 123 in the display.
    EXPECT_EQ(display->text(), QStringLiteral("123"));
    QTest::keyClick(w.get(), Qt::Key_Backspace);
    EXPECT_EQ(display->text(), QStringLiteral("12"));
    QTest::keyClicks(w.get(), QStringLiteral("+`5="));
    // The sum comes out as 12 + 5 = 17, so the backtick typed between the two does not change the
    // result.
    EXPECT_EQ(display->text(), QStringLiteral("17"));
    // Space returns the display to 0 and also empties the engine's expression.
    QTest::keyClick(w.get(), Qt::Key_Space);
    EXPECT_EQ(display->text(), QStringLiteral("0"));
    EXPECT_EQ(w->engine.expression(), QString());
}

// Enter and the keypad's Enter press "=", Esc presses "C".
TEST_F(CalcWindow, EnterIsEqualsAndEscIsClear)
{
    // One case per key: the typed sum, the key pressed after it with its modifiers, and the
    // display and expression expected.
    struct Case
    {
        QString typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString display;
        QString expression;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("12+5"), Qt::Key_Return, Qt::NoModifier, QStringLiteral("17"), QString()},
        {QStringLiteral("6*7"), Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("42"), QString()},
        {QStringLiteral("9-4"), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("0"), QString()},
    };
    for (const Case &c : cases) {
        // Space clears before each case, so a result left by the previous case is not carried into
        // the next.
        QTest::keyClick(w.get(), Qt::Key_Space);
        QTest::keyClicks(w.get(), c.typed);
        QTest::keyClick(w.get(), c.key, c.modifiers);
        EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("edDisplay"))->text(), c.display) << c.typed.toStdString();
        EXPECT_EQ(w->engine.expression(), c.expression) << c.typed.toStdString();
    }
    EXPECT_EQ(recorder.count(), 0);
}

// With the toolkit's Chinese texts loaded, as both programs do at start, the
// calculator's own error box answers with 确定.
TEST_F(CalcWindow, ErrorBoxButtonReadsQueding)
{
    QTranslator texts;
    // Fails with a hint when the toolkit's translations cannot be loaded, since the button text
    // depends on them.
    ASSERT_TRUE(LoadQtTranslations(texts)) << "qt6-translations-l10n is not installed";
    // With no sink, the window shows a real message box instead of handing the message to the
    // recorder.
    numdeck::SetMessageSink(nullptr);
    QString caption;
    QStringList buttons;
    // Answers the box once it is up.
    QTimer answer;
    // The box blocks the click below until it is answered, so a timer polls every 10 ms for it
    // from inside the box's event loop.
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopping first makes the box be read and accepted only once.
        answer.stop();
        caption = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        box->accept();
    });
    // The same steps as GroupDigitsAndConversionError: the grouped display cannot be taken as a
    // number by the square root, so an error box appears.
    QTest::keyClicks(w.get(), QStringLiteral("1234567="));
    w->findChild<QAction *>(QStringLiteral("actGroupDigits"))->trigger();
    answer.start();
    click("gBtnSqrt");
    answer.stop();
    // Handing the sink back to the recorder lets messages raised later in the test still be
    // recorded.
    numdeck::SetMessageSink(&recorder);
    EXPECT_EQ(caption, QStringLiteral("Orvelle"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("确定")});
}

TEST_F(CalcWindow, CopyAndPaste)
{
    QClipboard *cb = QGuiApplication::clipboard();
    QTest::keyClicks(w.get(), QStringLiteral("42"));
    auto *copy = w->findChild<QAction *>(QStringLiteral("actCopy"));
    copy->trigger();
    EXPECT_EQ(cb->text(), QStringLiteral("42"));
    // Surrounding spaces and the thousands separator are dropped on paste, leaving 1234.5 as a
    // number that later keys can use.
    cb->setText(QStringLiteral(" 1,234.5 "));
    auto *paste = w->findChild<QAction *>(QStringLiteral("actPaste"));
    paste->trigger();
    auto *display = w->findChild<QLineEdit *>(QStringLiteral("edDisplay"));
    EXPECT_EQ(display->text(), QStringLiteral("1234.5"));
    QTest::keyClicks(w.get(), QStringLiteral("+1="));
    EXPECT_EQ(display->text(), QStringLiteral("1235.5"));
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(paste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
}

TEST_F(CalcWindow, GroupDigitsAndConversionError)
{
    QTest::keyClicks(w.get(), QStringLiteral("1234567="));
    w->findChild<QAction *>(QStringLiteral("actGroupDigits"))->trigger();
    auto *display = w->findChild<QLineEdit *>(QStringLiteral("edDisplay"));
    // Grouping reformats the shown result with commas and two decimals, without raising any
    // message.
    EXPECT_EQ(display->text(), QStringLiteral("1,234,567.00"));
    EXPECT_EQ(recorder.count(), 0);
    // The square root of the grouped text raises one message captioned with the window's title and
    // leaves the display as it was.
    click("gBtnSqrt");
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("Orvelle"));
    EXPECT_EQ(display->text(), QStringLiteral("1,234,567.00"));
}

TEST_F(CalcWindow, Menus)
{
    QStringList titles;
    for (QAction *a : w->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({QStringLiteral("编辑(&E)"), QStringLiteral("查看(&V)"),
                                   QStringLiteral("帮助(&H)")}));
    auto *quit = w->findChild<QAction *>(QStringLiteral("actQuit"));
    EXPECT_EQ(quit->text(), QStringLiteral("退出(&Q)"));
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("actGroupDigits"))->text(), QStringLiteral("数字分组(&I)"));
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("actAbout"))->text(), QStringLiteral("关于"));
    // Quit hides the window; the fixture's unique_ptr still owns and frees it.
    quit->trigger();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(CalcWindow, AboutBox)
{
    bool seen = false;
    // The action below blocks until the dialog closes, so this zero-delay callback runs inside the
    // dialog's own event loop. An ASSERT there only leaves the callback, which is why seen is
    // checked afterwards.
    QTimer::singleShot(0, [&] {
        auto *about = qobject_cast<NumdeckAboutDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        seen = true;
        EXPECT_EQ(about->windowTitle(), QStringLiteral("关于"));
        EXPECT_EQ(about->size(), QSize(438, 160));
        EXPECT_EQ(about->parentWidget(), w.get());
        EXPECT_EQ(about->findChild<ReflectionLabel *>(QStringLiteral("lblName"))->text(), QStringLiteral("   Orvelle"));
        EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("V2.10"));
        EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("imgPicture"))->pixmap().size(), QSize(128, 128));
        auto *ok = about->findChild<QPushButton *>(QStringLiteral("btnOK"));
        EXPECT_EQ(ok->text(), QStringLiteral("确定"));
        EXPECT_FALSE(about->windowFlags() & Qt::WindowContextHelpButtonHint);
        EXPECT_FALSE(about->windowFlags() & Qt::WindowMinimizeButtonHint);
        const QString dir = qEnvironmentVariable("NUMDECK_SHOTS");
        if (!dir.isEmpty())
            about->grab().save(QDir(dir).filePath(QStringLiteral("numdeck-about.png")));
        // Clicking OK closes the dialog and returns control to the trigger call.
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    w->findChild<QAction *>(QStringLiteral("actAbout"))->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // No dialog is left among the window's children after it closes.
    EXPECT_TRUE(w->findChildren<NumdeckAboutDialog *>().isEmpty()); // freed when closed
}

} // namespace
