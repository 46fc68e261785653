#pragma once

#include "core/db/AmountText.h"

#include <QLineEdit>

class QAction;

// Keys an amount field takes: the digits, the decimal point, Backspace and
// the characters of amounts as people say them (一千二, 三块五: read into digits
// when the field is left). Other keys that would type a character are dropped; keys that type nothing
// (Enter, Tab, arrows, Delete, shortcuts such as paste) pass.
enum class AmountKey { Accept, Drop, Pass };
AmountKey ClassifyAmountKey(int key, const QString &text, Qt::KeyboardModifiers modifiers);

// The message for a text that is no amount: the field's own message when it is
// not a number at all, the limits when it is one beyond them; empty when fine.
QString AmountProblem(const QString &text, const QString &notNumberMessage);

// A line edit that filters its keys as above and speaks every digit and point
// it takes (SpeakKey). A key that would put a third decimal or a digit too many
// into the text is refused with the limits' message. Entering it switches the
// input method off.
class AmountLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit AmountLineEdit(QWidget *parent = nullptr);

    // The grid drives echo and input method per column itself.
    void setEcho(bool on) { m_echo = on; }
    void setImeOffOnFocus(bool on) { m_imeOff = on; }
    // True while it shows a message (its focus leaves for the message box).
    bool complaining() const { return m_complaining; }
    // The amount the text stands for: a spoken amount in digits, anything
    // else as typed.
    QString amountText() const;
    // Puts a spoken amount's digits in place of its words; false when the
    // text is not one (it is left as it is).
    bool readSpokenAmount();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // Shows the message and puts the focus back, with the text selected or
    // with the cursor where it was.
    void complain(const QString &message, bool selectText = true);

private:
    bool m_echo = true;
    bool m_imeOff = true;
    bool m_complaining = false;
};

// The amount field of the cards: an AmountLineEdit with a pad button inside its
// right edge that opens the number pad below the field. When it loses the focus
// with a text that is not a number, it shows its error message, takes the
// focus back and selects the text.
class AmountEdit : public AmountLineEdit
{
    Q_OBJECT
public:
    explicit AmountEdit(QWidget *parent = nullptr);

    void setErrorMessage(const QString &message) { m_error = message; }
    QString errorMessage() const { return m_error; }
    // True for an empty (blank) text or a plain decimal number within the limits.
    bool isValidAmount() const;
    // Why the text is no amount (the error message or the limits), empty when it is one.
    QString problem() const;
    QAction *padAction() const { return m_pad; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QAction *m_pad;
    QString m_error;
};
