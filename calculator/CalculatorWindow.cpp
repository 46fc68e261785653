#include "calculator/CalculatorWindow.h"

#include "calculator/CalcMessageBox.h"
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

int clampSize(int v)
{
    return v < 0 ? 0 : v;
}

} // namespace

CalculatorWindow::CalculatorWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    numdeck::InstallMessageBoxSink();
    setWindowTitle(QStringLiteral("Orvelle"));
    setWindowIcon(NumdeckIcon());
    setFocusPolicy(Qt::StrongFocus);
    engine.setMessageParent(this);

    const QStringList wanted = {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                QStringLiteral("NSimSun"), QStringLiteral("Noto Serif CJK SC"),
                                QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC")};
    const QStringList installed = QFontDatabase::families();
    for (const QString &f : wanted)
        if (installed.contains(f))
            m_families << f;

    // Menus.
    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    actCopy = edit->addAction(QStringLiteral("复制(&C)"), this, &CalculatorWindow::copyClick);
    actCopy->setObjectName(QStringLiteral("actCopy"));
    actCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actPaste = edit->addAction(QStringLiteral("粘贴(&V)"), this, &CalculatorWindow::pasteClick);
    actPaste->setObjectName(QStringLiteral("actPaste"));
    actPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    edit->addSeparator();
    actQuit = edit->addAction(QStringLiteral("退出(&Q)"), this, &QWidget::close);
    actQuit->setObjectName(QStringLiteral("actQuit"));
    QMenu *view = menuBar()->addMenu(QStringLiteral("查看(&V)"));
    actGroupDigits = view->addAction(QStringLiteral("数字分组(&I)"), this, &CalculatorWindow::groupDigitsClick);
    actGroupDigits->setObjectName(QStringLiteral("actGroupDigits"));
    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    actAbout = help->addAction(QStringLiteral("关于"), this, &CalculatorWindow::aboutClick);
    actAbout->setObjectName(QStringLiteral("actAbout"));

    // Client area.
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, QColor(236, 244, 255));
    client->setPalette(pal);
    client->setAutoFillBackground(true);
    client->setStyleSheet(QString::fromUtf8(keypadStyle));
    setCentralWidget(client);

    PaneRow1 = new QFrame(client);
    PaneRow1->setObjectName(QStringLiteral("PaneRow1"));
    edDisplay1 = new QLineEdit(PaneRow1);
    edDisplay1->setObjectName(QStringLiteral("edDisplay1"));
    edDisplay = new QLineEdit(PaneRow1);
    edDisplay->setObjectName(QStringLiteral("edDisplay"));
    for (QLineEdit *e : {edDisplay1, edDisplay}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setReadOnly(true);
        e->setFrame(false);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAttribute(Qt::WA_TransparentForMouseEvents);
        e->setContextMenuPolicy(Qt::NoContextMenu);
    }
    QFont exprFont = captionFont(9);
    exprFont.setPixelSize(12);
    edDisplay1->setFont(exprFont);

    PenM = new QLabel;
    PenM->setObjectName(QStringLiteral("PenM"));
    PenM->setAlignment(Qt::AlignCenter);

    gBtnBack = newKey(CalcKey::Back, "gBtnBack", "clear");
    gBtnCE = newKey(CalcKey::CE, "gBtnCE", "clear");
    gBtnC = newKey(CalcKey::C, "gBtnC", "clear");
    gBtnMC = newKey(CalcKey::MC, "gBtnMC", "mem");
    gBtn7 = newKey(CalcKey::D7, "gBtn7", "digit");
    gBtn8 = newKey(CalcKey::D8, "gBtn8", "digit");
    gBtn9 = newKey(CalcKey::D9, "gBtn9", "digit");
    gBtnCH = newKey(CalcKey::Div, "gBtnCH", "op");
    gBtnSqrt = newKey(CalcKey::Sqrt, "gBtnSqrt", "fn");
    gBtnLN = newKey(CalcKey::Ln, "gBtnLN", "fn");
    gBtnMR = newKey(CalcKey::MR, "gBtnMR", "mem");
    gBtn4 = newKey(CalcKey::D4, "gBtn4", "digit");
    gBtn5 = newKey(CalcKey::D5, "gBtn5", "digit");
    gBtn6 = newKey(CalcKey::D6, "gBtn6", "digit");
    gBtnSH = newKey(CalcKey::Mul, "gBtnSH", "op");
    gBtnSqr = newKey(CalcKey::Sqr, "gBtnSqr", "fn");
    gBtnSin = newKey(CalcKey::Sin, "gBtnSin", "fn");
    gBtnMS = newKey(CalcKey::MS, "gBtnMS", "mem");
    gBtn1 = newKey(CalcKey::D1, "gBtn1", "digit");
    gBtn2 = newKey(CalcKey::D2, "gBtn2", "digit");
    gBtn3 = newKey(CalcKey::D3, "gBtn3", "digit");
    gBtnJH = newKey(CalcKey::Sub, "gBtnJH", "op");
    gBtnFZ = newKey(CalcKey::Recip, "gBtnFZ", "fn");
    gBtnCos = newKey(CalcKey::Cos, "gBtnCos", "fn");
    gBtnM = newKey(CalcKey::MPlus, "gBtnM", "mem");
    gBtn0 = newKey(CalcKey::D0, "gBtn0", "digit");
    gBtnd = newKey(CalcKey::Point, "gBtnd", "digit");
    gBtnZF = newKey(CalcKey::Sign, "gBtnZF", "digit");
    gBtnJiaH = newKey(CalcKey::Add, "gBtnJiaH", "op");
    gBtnDY = newKey(CalcKey::Equals, "gBtnDY", "op");
    gBtnQY = newKey(CalcKey::Percent, "gBtnQY", "op");

    PaneRow2 = newRow("PaneRow2", {PenM, gBtnBack, gBtnCE, gBtnC}, m_rows[0]);
    PaneRow3 = newRow("PaneRow3", {gBtnMC, gBtn7, gBtn8, gBtn9, gBtnCH, gBtnSqrt, gBtnLN}, m_rows[1]);
    PaneRow4 = newRow("PaneRow4", {gBtnMR, gBtn4, gBtn5, gBtn6, gBtnSH, gBtnSqr, gBtnSin}, m_rows[2]);
    PaneRow5 = newRow("PaneRow5", {gBtnMS, gBtn1, gBtn2, gBtn3, gBtnJH, gBtnFZ, gBtnCos}, m_rows[3]);
    PaneRow6 = newRow("PaneRow6", {gBtnM, gBtn0, gBtnd, gBtnZF, gBtnJiaH, gBtnDY, gBtnQY}, m_rows[4]);

    // Below this size the captions no longer fit their keys readably.
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(446, 395);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ShowState();
    FormResize();
}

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

QWidget *CalculatorWindow::newRow(const char *name, QList<QWidget *> items, QList<RowItem> &row)
{
    auto *pane = new QWidget(client);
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
    ShowState();
}

void CalculatorWindow::ShowState()
{
    edDisplay->setText(engine.display());
    edDisplay1->setText(engine.expression());
    PenM->setText(engine.memoryMark());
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

int CalculatorWindow::FitFontSize(const QString &text, int maxWidth, int maxHeight) const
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

void CalculatorWindow::FormResize()
{
    const int r = rowUnit();
    const int c = columnUnit();
    const int panelW = width() - 20;
    const int panelH = r + 25;

    PaneRow1->setGeometry(10, 10, clampSize(panelW), clampSize(panelH));
    const int exprH = panelH / 3;
    edDisplay1->setGeometry(0, 0, clampSize(panelW), clampSize(exprH));
    edDisplay->setGeometry(0, exprH - 4, clampSize(panelW), clampSize(panelH - exprH));

    QWidget *rows[5] = {PaneRow2, PaneRow3, PaneRow4, PaneRow5, PaneRow6};
    int y = 10 + panelH + 10;
    for (int i = 0; i < 5; ++i) {
        rows[i]->setGeometry(10, y, clampSize(panelW), clampSize(r));
        y += r + 10;
        QList<int> widths; // of the holders, then of the rightmost key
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
            x += qMax(0, w);
        }
    }

    auto fit = [this](const QString &sample, QWidget *measured) {
        return FitFontSize(sample, qRound(measured->width() * 0.8), measured->height());
    };
    auto apply = [this](int size, std::initializer_list<QWidget *> widgets) {
        for (QWidget *w : widgets)
            w->setFont(captionFont(size));
    };
    apply(fit(QStringLiteral("0123456789"), edDisplay), {edDisplay});
    apply(fit(QStringLiteral("M"), PenM), {PenM});
    apply(qMax(9, fit(QStringLiteral("Backspaceqq"), gBtnBack)), {gBtnBack});
    apply(fit(QStringLiteral("MCRDER"), gBtnCE), {gBtnCE, gBtnC});
    apply(fit(QStringLiteral("MCR"), gBtnMC), {gBtnMC, gBtnMR, gBtnMS, gBtnM});
    apply(fit(QStringLiteral("7"), gBtn7),
          {gBtn0, gBtn1, gBtn2, gBtn3, gBtn4, gBtn5, gBtn6, gBtn7, gBtn8, gBtn9, gBtnd});
    apply(fit(QStringLiteral("/"), gBtnCH), {gBtnCH, gBtnSH, gBtnJH, gBtnJiaH, gBtnDY, gBtnQY});
    apply(fit(QStringLiteral("Sqrt"), gBtnSqrt), {gBtnSqrt, gBtnLN, gBtnSqr, gBtnSin, gBtnFZ, gBtnCos});
    apply(fit(QStringLiteral("+/-"), gBtn9), {gBtnZF});
}

void CalculatorWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void CalculatorWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormResize();
    setFocus();
}

void CalculatorWindow::keyPressEvent(QKeyEvent *event)
{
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
    if (!data || !data->hasText())
        return;
    engine.paste(data->text());
    ShowState();
}

void CalculatorWindow::groupDigitsClick()
{
    engine.groupDigits();
    ShowState();
}

void CalculatorWindow::aboutClick()
{
    ShowNumdeckAbout(this);
}
