#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QPushButton;

// "数字录入": a small borderless keypad that stays on top below an amount field
// and types into it. Each button posts the key of the numeric keypad to the
// field, so the field's own key filter and voice echo apply.
class NumberPad : public QWidget
{
    Q_OBJECT
public:
    explicit NumberPad(QLineEdit *field);

    QPushButton *digitButton(int digit) const { return m_digits[digit]; }

    QLineEdit *field() const { return m_field; }
    // Sends one character ('0'..'9', '.') or Backspace (QChar(8)) to the field.
    void sendKey(QChar c);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QLineEdit> m_field;
    QPushButton *m_digits[10];
    bool m_wasActive = false;

    QPushButton *m_point = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_close = nullptr;
};

// Opens a new pad for the field with its top-left corner at the field's
// bottom-left corner; it frees itself when closed.
NumberPad *ShowNumberPad(QLineEdit *field);
