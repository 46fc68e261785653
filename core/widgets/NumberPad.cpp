/*
 * A small on-screen digit pad for a line edit: its buttons and its own keys are turned into key
 * presses posted to the field, as if typed on a keypad. ShowNumberPad creates it just below the
 * field and gives it the focus. The pad keeps the keyboard focus, because its buttons take none,
 * and closes itself on Escape, on its close button or when it loses activation after having been
 * active.
 */
#include "core/widgets/NumberPad.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

NumberPad::NumberPad(QLineEdit *field)
    // A window of the field's own window: a modal card would otherwise block its clicks.
    : QWidget(field ? field->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_field(field)
{
    setObjectName(QStringLiteral("frmNumberInput"));
    setWindowTitle(QStringLiteral("数字录入"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The pad must hold the focus for its own keyPressEvent to map typed keys.
    setFocusPolicy(Qt::StrongFocus);

    auto make = [this](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // Buttons never take the focus, so clicking them leaves the keyboard on the pad.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(34, 30);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        return b;
    };
    for (int d = 0; d < 10; ++d) {
        m_digits[d] = make(QString::number(d), QStringLiteral("btn%1").arg(d));
        connect(m_digits[d], &QPushButton::clicked, this, [this, d] { sendKey(QChar('0' + d)); });
    }
    m_point = make(QStringLiteral("."), QStringLiteral("btnDot"));
    m_clear = make(QStringLiteral("清除"), QStringLiteral("btnClear"));
    m_close = make(QStringLiteral("关闭"), QStringLiteral("btnClose"));
    connect(m_point, &QPushButton::clicked, this, [this] { sendKey(QLatin1Char('.')); });
    // Character 8 is the backspace control character; sendKey turns it into a Backspace key.
    connect(m_clear, &QPushButton::clicked, this, [this] { sendKey(QChar(8)); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(2);
    // Digits are laid out 7-8-9 on top and 1-2-3 on the bottom, with 0 spanning two columns below.
    const int rows[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid->addWidget(m_digits[rows[r][c]], r, c);
    grid->addWidget(m_digits[0], 3, 0, 1, 2);
    grid->addWidget(m_point, 3, 2);
    grid->addWidget(m_clear, 0, 3, 2, 1);
    grid->addWidget(m_close, 2, 3, 2, 1);
    setStyleSheet(QStringLiteral("#frmNumberInput { border: 1px solid #808080; background: palette(window); }"));
}

void NumberPad::showEvent(QShowEvent *event)
{
    // Two-line captions once shown.
    m_clear->setText(QStringLiteral("清\n除"));
    m_close->setText(QStringLiteral("关\n闭"));
    QWidget::showEvent(event);
}

void NumberPad::sendKey(QChar c)
{
    // Without a field the keys have nowhere to go.
    if (!m_field)
        return;
    int key;
    QString text;
    // Backspace carries no text, while a digit or point carries its character; example '7' gives
    // Qt::Key_0 + 7, which is Qt::Key_7.
    if (c == QChar(8)) {
        key = Qt::Key_Backspace;
    } else if (c == QLatin1Char('.')) {
        key = Qt::Key_Period;
        text = c;
    } else {
        key = Qt::Key_0 + (c.unicode() - '0');
        text = c;
    }
    // Posted, not sent, so the field handles the key from the event loop, marked as a keypad key.
    QCoreApplication::postEvent(m_field, new QKeyEvent(QEvent::KeyPress, key, Qt::KeypadModifier, text));
}

void NumberPad::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (t.size() == 1) {
        const QChar c = t.at(0);
        if (c.isDigit() && c.unicode() < 128) {
            sendKey(c);
            return;
        }
        // The backquote key and the letters a to i also enter digits: '`' gives 0 and 'c' gives
        // '1' + 2, which is 3.
        if (c == QLatin1Char('`')) {
            sendKey(QLatin1Char('0'));
            return;
        }
        if (c >= QLatin1Char('a') && c <= QLatin1Char('i')) {
            sendKey(QChar('1' + (c.unicode() - 'a')));
            return;
        }
        if (c == QLatin1Char('.')) {
            sendKey(c);
            return;
        }
    }
    // Any other key gets the standard handling.
    QWidget::keyPressEvent(event);
}

void NumberPad::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Losing activation closes the pad only after it was once active, so it is not closed before
    // it first gets the focus.
    if (isActiveWindow())
        m_wasActive = true;
    else if (m_wasActive)
        close();
}

NumberPad *ShowNumberPad(QLineEdit *field)
{
    auto *pad = new NumberPad(field);
    pad->adjustSize();
    // Placed at the field's lower left corner, directly under it.
    pad->move(field->mapToGlobal(QPoint(0, field->height())));
    pad->show();
    pad->activateWindow();
    pad->setFocus();
    return pad;
}
