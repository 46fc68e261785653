/*
 * Builds the calculator window by hand and keeps its layout proportional to the window's size. The
 * constructor creates menus, a two-line display and keys made by newKey, groups the keys into five
 * row panes with newRow, then shows the engine's state and lays everything out. Every key click
 * and mapped keystroke goes through pressKey, which forwards it to the engine and refreshes the
 * display with showState. placeWidgets recomputes every geometry and caption font from rowUnit and
 * columnUnit, and runs again on each resize and show.
 */
#include "calculator/CalculatorWindow.h"

#include "calculator/CalcHelpBrowser.h"
#include "calculator/CalcMessageBox.h"
#include "calculator/base/CalcHelp.h"
#include "calculator/NumdeckAboutDialog.h"
#include "calculator/NumdeckIcon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>

namespace {

// Selectors match the object names and keyKind properties set below: PaneRow1 is the display
// frame, edDisplay1 the expression line, edDisplay the result line, PenM the memory mark; keys of
// kind digit keep the default caption colour.
const char *const keypadStyle = R"(
QFrame#PaneRow1 { background: white; border: 1px solid #7f9db9; }
QLineEdit { border: none; background: transparent; padding: 0px; }
QLineEdit#edDisplay1 { color: blue; }
QLineEdit#edDisplay { color: palette(window-text); }
QLabel#PenM { background: white; border: 1px solid #7f9db9; border-radius: 4px; color: #c02020; }
QPushButton {
  border: 1px solid #8aa8d0; border-radius: 5px; padding: 0px; color: #1a3d7c;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:0.48 #eaf2fd,
                              stop:0.52 #d4e4f9, stop:1 #e9f2fd);
}
QPushButton:hover {
  border: 1px solid #e39b2a; color: #0c2a60;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffbea, stop:0.48 #ffefc2,
                              stop:0.52 #ffdf8c, stop:1 #fff2cc);
}
QPushButton:pressed {
  border: 1px solid #c07a10;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffd27a, stop:1 #f5b23c);
}
QPushButton[keyKind="op"], QPushButton[keyKind="mem"], QPushButton[keyKind="clear"] { color: #c02020; }
QPushButton[keyKind="fn"] { color: #176438; }
)";

// Turns a negative computed size into 0, so placeWidgets never passes a negative size to
// setGeometry.
int clampSize(int v)
{
    return v < 0 ? 0 : v;
}

} // namespace

CalculatorWindow::CalculatorWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // Both installers keep a function-local static, so a second window reinstalls the same
    // objects.
    numdeck::InstallMessageBoxSink();
    numdeck::InstallDesktopHelpOpener();
    setWindowTitle(QStringLiteral("Orvelle"));
    setWindowIcon(NumdeckIcon());
    setFocusPolicy(Qt::StrongFocus);
    engine.setMessageParent(this);

    // The installed subset keeps this order and becomes the caption font's family list; if none is
    // installed, captionFont keeps the window's own family.
    const QStringList wanted = {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                QStringLiteral("NSimSun"), QStringLiteral("Noto Serif CJK SC"),
                                QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC")};
    const QStringList installed = QFontDatabase::families();
    for (const QString &f : wanted)
        if (installed.contains(f))
            m_families << f;

    // Menus.
    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    m_copy = edit->addAction(QStringLiteral("复制(&C)"), this, &CalculatorWindow::copyClick);
    m_copy->setObjectName(QStringLiteral("actCopy"));
    m_copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_paste = edit->addAction(QStringLiteral("粘贴(&V)"), this, &CalculatorWindow::pasteClick);
    m_paste->setObjectName(QStringLiteral("actPaste"));
    m_paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    edit->addSeparator();
    m_quit = edit->addAction(QStringLiteral("退出(&Q)"), this, &QWidget::close);
    m_quit->setObjectName(QStringLiteral("actQuit"));
    QMenu *view = menuBar()->addMenu(QStringLiteral("查看(&V)"));
    m_groupDigits = view->addAction(QStringLiteral("数字分组(&I)"), this, &CalculatorWindow::groupDigitsClick);
    m_groupDigits->setObjectName(QStringLiteral("actGroupDigits"));
    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    m_help = help->addAction(QStringLiteral("帮助主题(&H)"), this, &CalculatorWindow::helpClick);
    m_help->setObjectName(QStringLiteral("actHelp"));
    m_help->setShortcut(QKeySequence(Qt::Key_F1));
    m_about = help->addAction(QStringLiteral("关于"), this, &CalculatorWindow::aboutClick);
    m_about->setObjectName(QStringLiteral("actAbout"));

    // Client area.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, QColor(236, 244, 255));
    m_client->setPalette(pal);
    m_client->setAutoFillBackground(true);
    // Set on the client, the sheet also reaches the keys, because newRow reparents them into panes
    // under the client.
    m_client->setStyleSheet(QString::fromUtf8(keypadStyle));
    setCentralWidget(m_client);

    m_displayPanel = new QFrame(m_client);
    m_displayPanel->setObjectName(QStringLiteral("PaneRow1"));
    m_expression = new QLineEdit(m_displayPanel);
    m_expression->setObjectName(QStringLiteral("edDisplay1"));
    m_display = new QLineEdit(m_displayPanel);
    m_display->setObjectName(QStringLiteral("edDisplay"));
    // Both lines are display-only: no focus, mouse or context menu, so typing and clicks stay with
    // the window.
    for (QLineEdit *e : {m_expression, m_display}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setReadOnly(true);
        e->setFrame(false);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAttribute(Qt::WA_TransparentForMouseEvents);
        e->setContextMenuPolicy(Qt::NoContextMenu);
    }
    QFont exprFont = captionFont(9);
    // The pixel size overrides captionFont's point size, and placeWidgets never refits this font,
    // so the expression line keeps one size at every window size.
    exprFont.setPixelSize(12);
    m_expression->setFont(exprFont);

    m_memoryMark = new QLabel;
    m_memoryMark->setObjectName(QStringLiteral("PenM"));
    m_memoryMark->setAlignment(Qt::AlignCenter);

    // Each key is created without a parent and must exist before the newRow calls below reparent
    // it; the kind string selects the style sheet's colour.
    m_back = newKey(CalcKey::Back, "gBtnBack", "clear");
    m_clearEntry = newKey(CalcKey::CE, "gBtnCE", "clear");
    m_clear = newKey(CalcKey::C, "gBtnC", "clear");
    m_memoryClear = newKey(CalcKey::MC, "gBtnMC", "mem");
    m_digit7 = newKey(CalcKey::D7, "gBtn7", "digit");
    m_digit8 = newKey(CalcKey::D8, "gBtn8", "digit");
    m_digit9 = newKey(CalcKey::D9, "gBtn9", "digit");
    m_divide = newKey(CalcKey::Div, "gBtnCH", "op");
    m_sqrt = newKey(CalcKey::Sqrt, "gBtnSqrt", "fn");
    m_ln = newKey(CalcKey::Ln, "gBtnLN", "fn");
    m_memoryRecall = newKey(CalcKey::MR, "gBtnMR", "mem");
    m_digit4 = newKey(CalcKey::D4, "gBtn4", "digit");
    m_digit5 = newKey(CalcKey::D5, "gBtn5", "digit");
    m_digit6 = newKey(CalcKey::D6, "gBtn6", "digit");
    m_multiply = newKey(CalcKey::Mul, "gBtnSH", "op");
    m_square = newKey(CalcKey::Sqr, "gBtnSqr", "fn");
    m_sin = newKey(CalcKey::Sin, "gBtnSin", "fn");
    m_memoryStore = newKey(CalcKey::MS, "gBtnMS", "mem");
    m_digit1 = newKey(CalcKey::D1, "gBtn1", "digit");
    m_digit2 = newKey(CalcKey::D2, "gBtn2", "digit");
    m_digit3 = newKey(CalcKey::D3, "gBtn3", "digit");
    m_subtract = newKey(CalcKey::Sub, "gBtnJH", "op");
    m_reciprocal = newKey(CalcKey::Recip, "gBtnFZ", "fn");
    m_cos = newKey(CalcKey::Cos, "gBtnCos", "fn");
    m_memoryAdd = newKey(CalcKey::MPlus, "gBtnM", "mem");
    m_digit0 = newKey(CalcKey::D0, "gBtn0", "digit");
    m_point = newKey(CalcKey::Point, "gBtnd", "digit");
    m_sign = newKey(CalcKey::Sign, "gBtnZF", "digit");
    m_add = newKey(CalcKey::Add, "gBtnJiaH", "op");
    m_equals = newKey(CalcKey::Equals, "gBtnDY", "op");
    m_percent = newKey(CalcKey::Percent, "gBtnQY", "op");

    // Each call fills the matching m_rows entry, whose order placeWidgets pairs with its widths
    // list: four items in the first row, seven in the others.
    m_keyRow1 = newRow("PaneRow2", {m_memoryMark, m_back, m_clearEntry, m_clear}, m_rows[0]);
    m_keyRow2 = newRow("PaneRow3", {m_memoryClear, m_digit7, m_digit8, m_digit9, m_divide, m_sqrt, m_ln}, m_rows[1]);
    m_keyRow3 = newRow("PaneRow4", {m_memoryRecall, m_digit4, m_digit5, m_digit6, m_multiply, m_square, m_sin}, m_rows[2]);
    m_keyRow4 = newRow("PaneRow5", {m_memoryStore, m_digit1, m_digit2, m_digit3, m_subtract, m_reciprocal, m_cos}, m_rows[3]);
    m_keyRow5 = newRow("PaneRow6", {m_memoryAdd, m_digit0, m_point, m_sign, m_add, m_equals, m_percent}, m_rows[4]);

    // Below this size the captions no longer fit their keys readably.
    setMinimumSize(MinimumWidth, MinimumHeight);
    // At 446 x 395, rowUnit is (395 - 155) / 6 = 40 and columnUnit is (446 - 98) / 7 = 49.
    resize(446, 395);
    // rect() already has the new size, so the window is centred on the screen's available area;
    // without a primary screen it is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // showEvent lays out again once the window is visible.
    showState();
    placeWidgets();
}

// Focus stays off so keyboard input keeps reaching the window; each click presses k through
// pressKey, and the pair is recorded for key().
QPushButton *CalculatorWindow::newKey(CalcKey k, const char *name, const char *kind)
{
    auto *b = new QPushButton(CalcEngine::Caption(k));
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("keyKind", QString::fromLatin1(kind));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, k] { pressKey(k); });
    m_keys.append(qMakePair(k, b));
    return b;
}

// Every item but the last gets its own holder named after it, so placeWidgets can give the holder
// a full column and the item 10 pixels less, leaving the gap; the last item sits directly in the
// pane, flush with its right edge.
QWidget *CalculatorWindow::newRow(const char *name, QList<QWidget *> items, QList<RowItem> &row)
{
    auto *pane = new QWidget(m_client);
    pane->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < items.size(); ++i) {
        QWidget *item = items[i];
        if (i + 1 < items.size()) {
            auto *holder = new QWidget(pane);
            holder->setObjectName(item->objectName() + QStringLiteral("Holder"));
            item->setParent(holder);
            row.append(RowItem{holder, item});
        } else {
            item->setParent(pane);
            row.append(RowItem{nullptr, item});
        }
    }
    return pane;
}

// Linear search of the keys made by newKey; nullptr for a key that was never made.
QPushButton *CalculatorWindow::key(CalcKey k) const
{
    for (const auto &p : m_keys)
        if (p.first == k)
            return p.second;
    return nullptr;
}

void CalculatorWindow::pressKey(CalcKey k)
{
    engine.press(k);
    showState();
}

void CalculatorWindow::showState()
{
    m_display->setText(engine.display());
    m_expression->setText(engine.expression());
    m_memoryMark->setText(engine.memoryMark());
}

QFont CalculatorWindow::captionFont(int pointSize) const
{
    QFont f = font();
    if (!m_families.isEmpty())
        f.setFamilies(m_families);
    f.setBold(true);
    f.setPointSize(pointSize);
    return f;
}

// Tries sizes upward and stops at the first whose width or height overflows, so a larger size
// after that is never tried; each call can build up to 996 font metrics.
int CalculatorWindow::fitFontSize(const QString &text, int maxWidth, int maxHeight) const
{
    int size = 4;
    for (int s = 5; s <= 1000; ++s) {
        const QFontMetrics fm(captionFont(s));
        if (fm.horizontalAdvance(text) > maxWidth || fm.height() > maxHeight)
            break;
        size = s;
    }
    return size;
}

void CalculatorWindow::placeWidgets()
{
    // With the initial 446 x 395 window, r = 40, c = 49, panelW = 426 and panelH = 65.
    const int r = rowUnit();
    const int c = columnUnit();
    const int panelW = width() - 20;
    const int panelH = r + 25;

    m_displayPanel->setGeometry(10, 10, clampSize(panelW), clampSize(panelH));
    // The expression takes the top third and the result line the rest, starting 4 pixels higher so
    // they overlap; with panelH 65, the expression spans 0 to 21 and the result starts at 17, 44
    // tall.
    const int exprH = panelH / 3;
    m_expression->setGeometry(0, 0, clampSize(panelW), clampSize(exprH));
    m_display->setGeometry(0, exprH - 4, clampSize(panelW), clampSize(panelH - exprH));

    QWidget *rows[5] = {m_keyRow1, m_keyRow2, m_keyRow3, m_keyRow4, m_keyRow5};
    // Rows start 10 pixels below the panel and step by r + 10: at the initial size y = 85, 135,
    // 185, 235, 285.
    int y = 10 + panelH + 10;
    for (int i = 0; i < 5; ++i) {
        rows[i]->setGeometry(10, y, clampSize(panelW), clampSize(r));
        y += r + 10;
        QList<int> widths; // of the holders, then of the rightmost key
        // The first width takes what the fixed columns leave, so each row sums to panelW; at
        // panelW 426 and c 49 the first row is 82, 118, 118, 108 and the others 82, five of 59,
        // then 49.
        if (i == 0)
            widths = {panelW - 2 * (2 * c + 20) - (2 * c + 10), 2 * c + 20, 2 * c + 20, 2 * c + 10};
        else
            widths = {panelW - 5 * (c + 10) - c, c + 10, c + 10, c + 10, c + 10, c + 10, c};
        int x = 0;
        for (int j = 0; j < m_rows[i].size(); ++j) {
            const RowItem &it = m_rows[i][j];
            const int w = widths[j];
            if (it.holder) {
                it.holder->setGeometry(x, 0, clampSize(w), clampSize(r));
                it.item->setGeometry(0, 0, clampSize(w - 10), clampSize(r));
            } else {
                it.item->setGeometry(x, 0, clampSize(w), clampSize(r));
            }
            // A negative width never moves x backwards, so later items keep their order.
            x += qMax(0, w);
        }
    }

    // Fits a sample caption into 80% of the measured widget's width and its full height; one
    // measurement sets the font for a whole group of same-sized keys.
    auto fit = [this](const QString &sample, QWidget *measured) {
        return fitFontSize(sample, qRound(measured->width() * 0.8), measured->height());
    };
    auto apply = [this](int size, std::initializer_list<QWidget *> widgets) {
        for (QWidget *w : widgets)
            w->setFont(captionFont(size));
    };
    apply(fit(QStringLiteral("0123456789"), m_display), {m_display});
    apply(fit(QStringLiteral("M"), m_memoryMark), {m_memoryMark});
    // The Back key never goes below 9 points, even when the fit is smaller.
    apply(qMax(9, fit(QStringLiteral("Backspaceqq"), m_back)), {m_back});
    apply(fit(QStringLiteral("MCRDER"), m_clearEntry), {m_clearEntry, m_clear});
    apply(fit(QStringLiteral("MCR"), m_memoryClear), {m_memoryClear, m_memoryRecall, m_memoryStore, m_memoryAdd});
    apply(fit(QStringLiteral("7"), m_digit7),
          {m_digit0, m_digit1, m_digit2, m_digit3, m_digit4, m_digit5, m_digit6, m_digit7, m_digit8, m_digit9, m_point});
    apply(fit(QStringLiteral("/"), m_divide), {m_divide, m_multiply, m_subtract, m_add, m_equals, m_percent});
    apply(fit(QStringLiteral("Sqrt"), m_sqrt), {m_sqrt, m_ln, m_square, m_sin, m_reciprocal, m_cos});
    // m_sign is measured through m_digit9 because both are the fourth item in their rows and so
    // have the same width.
    apply(fit(QStringLiteral("+/-"), m_digit9), {m_sign});
}

void CalculatorWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Every size derives from the window's size, so each resize recomputes all geometry and fonts.
    placeWidgets();
}

void CalculatorWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    placeWidgets();
    // The window takes focus itself, since keys and display lines take none, so keyPressEvent
    // receives typing.
    setFocus();
}

void CalculatorWindow::keyPressEvent(QKeyEvent *event)
{
    // Backspace, Enter and Escape are mapped by key code before the text lookup below.
    switch (event->key()) {
    case Qt::Key_Backspace:
        pressKey(CalcKey::Back);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: // also the keypad's
        pressKey(CalcKey::Equals);
        return;
    case Qt::Key_Escape:
        pressKey(CalcKey::C);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Only one-character text without Ctrl or Alt goes through KeyFromChar; chords and unmapped
    // characters fall through to the base class.
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (const std::optional<CalcKey> k = CalcEngine::KeyFromChar(text[0])) {
            pressKey(*k);
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void CalculatorWindow::copyClick()
{
    QGuiApplication::clipboard()->setText(engine.copyText());
}

void CalculatorWindow::pasteClick()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // An empty clipboard, or one without text, leaves the engine unchanged.
    if (!data || !data->hasText())
        return;
    engine.paste(data->text());
    showState();
}

void CalculatorWindow::groupDigitsClick()
{
    engine.groupDigits();
    showState();
}

void CalculatorWindow::helpClick()
{
    numdeck::OpenCalculatorHelp(this, QCoreApplication::applicationDirPath());
}

void CalculatorWindow::aboutClick()
{
    ShowNumdeckAbout(this);
}
