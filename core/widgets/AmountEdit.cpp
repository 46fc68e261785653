/*
 * Amount fields. A key classifier and a message helper feed AmountLineEdit, which refuses keys
 * that would push the text beyond the amount limits and turns spoken amounts into digits when the
 * field is left. AmountEdit adds a number-pad button and checks the text when the focus leaves.
 * keyPressEvent runs every key through ClassifyAmountKey before QLineEdit sees it. complain is the
 * one path for messages, and its flag keeps the focus loss caused by the notice from starting
 * another check.
 */
#include "core/widgets/AmountEdit.h"
#include "core/widgets/NumberPad.h"

#include "core/platform/InputMethodPolicy.h"
#include "core/platform/ProgramSounds.h"
#include "core/db/Money.h"
#include "core/db/SpokenAmount.h"
#include "core/platform/MessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {

// Draws a 3 by 3 grid of 3-pixel squares, 5 pixels apart, on a transparent 16-pixel image for the
// pad button.
QIcon padIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 80, 80));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(2 + c * 5, 2 + r * 5, 3, 3);
    return QIcon(pm);
}

} // namespace

AmountKey ClassifyAmountKey(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    // Backspace is taken before the text test, since its text does not print.
    if (key == Qt::Key_Backspace)
        return AmountKey::Accept;
    // Keys whose text is empty or does not print (Enter, Tab, arrows, Delete) go to QLineEdit
    // unchanged.
    if (text.isEmpty() || !text.at(0).isPrint())
        return AmountKey::Pass;
    // Alt with a letter is a window key that none took: it types nothing.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return AmountKey::Drop;
    // Control with a printing character is left to QLineEdit's shortcuts.
    if (modifiers & Qt::ControlModifier)
        return AmountKey::Pass;
    if (text.size() == 1) {
        const QChar c = text.at(0);
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || IsSpokenAmountChar(c))
            return AmountKey::Accept;
    }
    return AmountKey::Drop;
}

QString AmountProblem(const QString &text, const QString &notNumberMessage)
{
    switch (CheckAmountText(text)) {
    case AmountText::NotNumber:
        return notNumberMessage;
    case AmountText::OutOfRange:
        return AmountLimitMessage();
    default:
        return {};
    }
}

AmountLineEdit::AmountLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
}

void AmountLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (ClassifyAmountKey(event->key(), event->text(), event->modifiers())) {
    case AmountKey::Drop:
        event->accept();
        return;
    case AmountKey::Accept:
        if (event->key() != Qt::Key_Backspace) {
            // The text as it would be with the key typed over the selection.
            QString after = text();
            // The key replaces the selection or is inserted at the caret. With the caret at the
            // end of 12.34 and nothing selected, from is 5, no unit is replaced, and 12.349 is the
            // text checked.
            const int from = hasSelectedText() ? selectionStart() : cursorPosition();
            after.replace(from, selectedText().size(), event->text());
            if (CheckAmountText(after) == AmountText::OutOfRange) {
                event->accept();
                // Typing goes on where it was.
                complain(AmountLimitMessage(), false);
                return;
            }
            // Only keys that go in are spoken; Backspace never is.
            if (m_echo)
                SpeakKey(event->text().at(0));
        }
        break;
    case AmountKey::Pass:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void AmountLineEdit::complain(const QString &message, bool selectText)
{
    // Showing the notice takes the focus, and the focus loss may call here again; the flag makes
    // that inner call do nothing.
    if (m_complaining)
        return;
    // Read before the notice, since the focus round trip can move the caret.
    const int cursor = cursorPosition();
    m_complaining = true;
    ShowNotice(window(), message);
    setFocus(Qt::OtherFocusReason);
    if (selectText)
        selectAll();
    else
        setCursorPosition(cursor);
    m_complaining = false;
}

QString AmountLineEdit::amountText() const
{
    return AmountFieldText(text());
}

bool AmountLineEdit::readSpokenAmount()
{
    const QString digits = amountText();
    // When the conversion changes nothing, the text is not a spoken amount and setText is not
    // called.
    if (digits == text())
        return false;
    setText(digits);
    return true;
}

void AmountLineEdit::focusOutEvent(QFocusEvent *event)
{
    // The pad taking the activation is not leaving the field.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        readSpokenAmount();
    QLineEdit::focusOutEvent(event);
}

void AmountLineEdit::focusInEvent(QFocusEvent *event)
{
    if (m_imeOff)
        SwitchImeOff(this);
    QLineEdit::focusInEvent(event);
}

AmountEdit::AmountEdit(QWidget *parent)
    : AmountLineEdit(parent)
{
    m_pad = addAction(padIcon(), QLineEdit::TrailingPosition);
    m_pad->setObjectName(QStringLiteral("padAction"));
    m_pad->setToolTip(QStringLiteral("数字录入"));
    // The pad opens for this field each time the button is pressed.
    connect(m_pad, &QAction::triggered, this, [this] {
        ShowNumberPad(this);
    });
}

bool AmountEdit::isValidAmount() const
{
    return problem().isEmpty();
}

QString AmountEdit::problem() const
{
    // Without an error message of its own, a text that is not a number also gets the limits'
    // message.
    return AmountProblem(amountText(), m_error.isEmpty() ? AmountLimitMessage() : m_error);
}

void AmountEdit::focusOutEvent(QFocusEvent *event)
{
    // The base runs first, so a spoken amount is already in digits when it is checked.
    AmountLineEdit::focusOutEvent(event);
    // The pad taking the activation is not leaving the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // No check while a message is up, when no error message was set, when the text is valid, or
    // when the field is hidden.
    if (complaining() || m_error.isEmpty() || isValidAmount() || !isVisible())
        return;
    // 退出 leaves without the check: the window closes as it does otherwise.
    if (auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        button && button->window() == window() && button->text() == QStringLiteral("退出"))
        return;
    // selectText defaults to true, so the whole text is selected for retyping.
    complain(problem());
}
