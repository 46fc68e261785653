#pragma once

#include <QString>
#include <optional>

class QWidget;

// The keys of the keypad, in the order of their rows.
enum class CalcKey {
    Back, CE, C,
    MC, D7, D8, D9, Div, Sqrt, Ln,
    MR, D4, D5, D6, Mul, Sqr, Sin,
    MS, D1, D2, D3, Sub, Recip, Cos,
    MPlus, D0, Point, Sign, Add, Equals, Percent,
};

// The calculator's whole state and what every key, keyboard character and
// menu item does to it. Double precision, left to right, no precedence.
//
// A key that has to read a text that is not a number (the display after
// "数字分组", the memory after "MC", a display holding only "-") reports a
// conversion error through numdeck::ShowError and stops there: what the key
// did before that read stays, nothing after it happens.
class CalcEngine
{
public:
    // The value an empty operand slot holds. Emptiness is kept apart from the
    // value, so a typed 10241024 is a number like any other.
    static constexpr double EmptyOperand = 10241024.0;
    // The first operand after a division by zero. The division itself is told
    // by a state of its own, so a result that happens to equal this value is
    // a number like any other.
    static constexpr double DivZeroMarker = 10241024.10241023;
    static inline const QString DivZeroText = QStringLiteral("10241024.10241023");
    // What the display shows after a division by zero, until "C" (or a new
    // number) clears it.
    static inline const QString DivZeroMessage = QStringLiteral("除数不能为零");

    static QString Caption(CalcKey key);
    static std::optional<CalcKey> KeyFromCaption(const QString &caption);
    // The key a typed character stands for ("a" to "i" are 1 to 9, "`" is 0,
    // space is "C", "\b" is "←Backspace").
    static std::optional<CalcKey> KeyFromChar(QChar c);

    // General format, up to 15 significant digits, a point as decimal
    // separator, scientific notation ("1E20", "1.5E-7") outside 1E-5 .. 1E15.
    static QString FormatNumber(double value);
    // Reads a number as the display shows it: optional blanks around, an
    // optional sign, digits with at most one point, an optional exponent.
    static std::optional<double> ReadNumber(const QString &text);
    // The digits of text, in order, everything else dropped.
    static QString KeepDigits(const QString &text);
    // The digits of text and its first point, in order, everything else
    // (grouping commas, blanks, signs, letters) dropped: "1,234.5" gives "1234.5".
    static QString KeepNumber(const QString &text);
    // "#,##0.00": thousands grouped, two decimals, halves rounded away from zero.
    static QString GroupDigits(double value);

    // Presses a key; false when a conversion error stopped it.
    bool press(CalcKey key);
    // A typed character; false when it is no key or a conversion error stopped it.
    bool typeChar(QChar c);
    // "粘贴": the display becomes the number in the (trimmed) text (KeepNumber),
    // and the next operator or "=" takes it.
    void paste(const QString &text);
    // "数字分组"; false on a conversion error.
    bool groupDigits();
    // "复制": the text that goes to the clipboard.
    QString copyText() const { return m_display; }

    // The window that owns the error messages.
    void setMessageParent(QWidget *parent) { m_parent = parent; }

    const QString &entry() const { return m_entry; }
    const QString &display() const { return m_display; }
    const QString &expression() const { return m_expression; }
    const QString &pendingOperator() const { return m_pending; }
    double firstOperand() const { return m_first; }
    double secondOperand() const { return m_second; }
    bool firstEmpty() const { return m_firstEmpty; }
    bool secondEmpty() const { return m_secondEmpty; }
    bool divisionByZero() const { return m_divisionByZero; }
    // The display shows DivZeroMessage.
    bool showsError() const { return m_error; }
    int signFlag() const { return m_signFlag; }
    const QString &memory() const { return m_memory; }
    const QString &memoryMark() const { return m_memoryMark; }

private:
    void digit(QChar d);
    void point();
    void sign();
    void backspace();
    void clear();
    void operatorKey(const QString &op);
    void equals();
    void function(CalcKey key);
    void percent();
    void memoryStore();
    void memoryRecall();
    void memoryClear();
    void memoryAdd();

    void showNumber(const QString &text);
    void divisionByZeroError();
    void StoreEntry();
    QString ApplyOperator(const QString &op);
    void clearCalculation();
    void setFirst(double v) { m_first = v; m_firstEmpty = false; }
    void setSecond(double v) { m_second = v; m_secondEmpty = false; }
    void emptyFirst() { m_first = EmptyOperand; m_firstEmpty = true; }
    void emptySecond() { m_second = EmptyOperand; m_secondEmpty = true; }
    double read(const QString &text) const;

    QString m_entry;
    QString m_display;
    QString m_expression;
    QString m_pending;
    double m_first = EmptyOperand;
    double m_second = EmptyOperand;
    bool m_firstEmpty = true;
    bool m_secondEmpty = true;
    bool m_divisionByZero = false; // the last ApplyOperator divided by zero
    bool m_error = false;          // the display shows DivZeroMessage
    // The entry is a number put on the display (MR, M+, paste): the operator
    // keys take it, the next digit or point starts a new one.
    bool m_entryShown = false;
    int m_signFlag = 0;
    QString m_memory;
    QString m_memoryMark;
    QWidget *m_parent = nullptr;
};
