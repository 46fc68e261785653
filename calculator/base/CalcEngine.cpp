/*
 * Implements the calculator's key logic on text and double state. press dispatches each key to a
 * private handler that edits the typed entry, the display, the pending operator and two operand
 * slots, and typeChar maps keyboard characters onto the same path. Operators are applied left to
 * right as soon as a second operand arrives, with the running result kept in the first slot. Text
 * turns into a number through ReadNumber, via read, which throws ConversionError for a rejected
 * text; press and groupDigits catch and report it. After a division by zero the error flag holds
 * the display until a digit, point, CE or C.
 */
#include "calculator/base/CalcEngine.h"

#include "calculator/base/CalcMessage.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Ties each key to its caption; Caption and KeyFromCaption both search this table linearly, so a
// key missing here gets an empty caption and a caption missing here maps to no key.
struct KeyName
{
    CalcKey key;
    const char *caption;
};

const KeyName keyNames[] = {
    {CalcKey::Back, "←Backspace"}, {CalcKey::CE, "CE"}, {CalcKey::C, "C"},
    {CalcKey::MC, "MC"}, {CalcKey::D7, "7"}, {CalcKey::D8, "8"}, {CalcKey::D9, "9"},
    {CalcKey::Div, "/"}, {CalcKey::Sqrt, "Sqrt"}, {CalcKey::Ln, "Ln"},
    {CalcKey::MR, "MR"}, {CalcKey::D4, "4"}, {CalcKey::D5, "5"}, {CalcKey::D6, "6"},
    {CalcKey::Mul, "*"}, {CalcKey::Sqr, "Sqr"}, {CalcKey::Sin, "Sin"},
    {CalcKey::MS, "MS"}, {CalcKey::D1, "1"}, {CalcKey::D2, "2"}, {CalcKey::D3, "3"},
    {CalcKey::Sub, "-"}, {CalcKey::Recip, "1/x"}, {CalcKey::Cos, "Cos"},
    {CalcKey::MPlus, "M+"}, {CalcKey::D0, "0"}, {CalcKey::Point, "."}, {CalcKey::Sign, "+/-"},
    {CalcKey::Add, "+"}, {CalcKey::Equals, "="}, {CalcKey::Percent, "%"},
};

// A text that does not read as a number; caught by the key that read it.
struct ConversionError
{
    QString text;
};

bool blank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// The 15 significant digits of a finite, non-zero value (trailing zeros
// dropped) and the decimal exponent of the first one.
void decimalDigits(double value, std::string &digits, int &exponent)
{
    char buf[64];
    // Scientific format with 14 digits after the point gives 15 significant digits, e.g. 1234.5
    // becomes "1.23450000000000e+03"; the 64-byte buffer holds this for any finite double.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    const size_t e = s.find('e');
    // This skips the point at index 1; for the example, digits is "12345" once the trailing zeros
    // go, and the exponent is 3.
    digits = s.substr(0, 1) + s.substr(2, e - 2);
    exponent = std::stoi(s.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

} // namespace

QString CalcEngine::Caption(CalcKey key)
{
    for (const KeyName &k : keyNames)
        if (k.key == key)
            return QString::fromUtf8(k.caption);
    return {};
}

std::optional<CalcKey> CalcEngine::KeyFromCaption(const QString &caption)
{
    for (const KeyName &k : keyNames)
        if (caption == QString::fromUtf8(k.caption))
            return k.key;
    return std::nullopt;
}

std::optional<CalcKey> CalcEngine::KeyFromChar(QChar c)
{
    static const CalcKey digitKeys[] = {CalcKey::D0, CalcKey::D1, CalcKey::D2, CalcKey::D3,
                                        CalcKey::D4, CalcKey::D5, CalcKey::D6, CalcKey::D7,
                                        CalcKey::D8, CalcKey::D9};
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return digitKeys[u - u'0'];
    // 'a' stands for 1 through 'i' for 9, hence the +1.
    if (u >= u'a' && u <= u'i')
        return digitKeys[u - u'a' + 1];
    switch (u) {
    case u'`': return CalcKey::D0;
    case u'\b': return CalcKey::Back;
    case u'+': return CalcKey::Add;
    case u'-': return CalcKey::Sub;
    case u'*': return CalcKey::Mul;
    case u'/': return CalcKey::Div;
    case u'=': return CalcKey::Equals;
    case u'%': return CalcKey::Percent;
    case u'.': return CalcKey::Point;
    case u' ': return CalcKey::C;
    default: return std::nullopt;
    }
}

QString CalcEngine::FormatNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    std::string digits;
    int e = 0;
    decimalDigits(value, digits, e);
    std::string out = value < 0 ? "-" : "";
    // Worked cases: 1234.5 has e 3 and five digits, giving "1234.5"; 0.00012 has e -4, giving "0."
    // plus three zeros plus "12"; 100 has digits "1" and e 2, padded to "100"; 1e20 gives "1E20".
    if (e >= 15 || e < -5) {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(e);
    } else if (e < 0) {
        out += "0." + std::string(size_t(-e - 1), '0') + digits;
    } else {
        if (digits.size() <= size_t(e) + 1) {
            out += digits + std::string(size_t(e) + 1 - digits.size(), '0');
        } else {
            out += digits.substr(0, size_t(e) + 1) + "." + digits.substr(size_t(e) + 1);
        }
    }
    return QString::fromStdString(out);
}

std::optional<double> CalcEngine::ReadNumber(const QString &text)
{
    // The pattern needs at least one digit before or after the point, so "", ".", "-" and "1,234"
    // fail here. The sign is stripped below because from_chars rejects a leading plus.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool negative = false;
    if (t.startsWith(u'+') || t.startsWith(u'-')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    const std::string s = t.toStdString();
    double value = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    // The pattern guarantees digits after the exponent sign, so s[e + 1] is in range: "1e-400"
    // reads as 0, while "1e400" and an out-of-range text without an exponent give nullopt.
    if (res.ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large is not a number here.
        const size_t e = s.find_first_of("eE");
        if (e == std::string::npos || s[e + 1] != '-')
            return std::nullopt;
        value = 0;
    } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

QString CalcEngine::KeepDigits(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString CalcEngine::KeepNumber(const QString &text)
{
    QString out;
    bool point = false;
    // Only the first point survives: "1.2.3" gives "1.23".
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            out += c;
        } else if (c == u'.' && !point) {
            out += c;
            point = true;
        }
    }
    return out;
}

QString CalcEngine::GroupDigits(double value)
{
    if (!std::isfinite(value))
        return FormatNumber(value);
    // The digits of the value with 15 significant digits, as the display
    // would show it, then rounded to two decimals.
    std::string intPart = "0", frac;
    if (value != 0) {
        std::string digits;
        int e = 0;
        decimalDigits(value, digits, e);
        if (e < 0) {
            frac = std::string(size_t(-e - 1), '0') + digits;
        } else {
            if (digits.size() <= size_t(e) + 1)
                digits += std::string(size_t(e) + 1 - digits.size(), '0');
            intPart = digits.substr(0, size_t(e) + 1);
            frac = digits.substr(size_t(e) + 1);
        }
    }
    // The padding guarantees frac[0] to frac[2] exist even for whole numbers, where frac is empty.
    frac += "000";
    std::string all = intPart + frac.substr(0, 2);
    // Rounds half up on the digit string: 1234.567 gives all "123456", rounded to "123457" and
    // shown as "1,234.57". A run of nines carries, so 999.995 gives "99999", then "00000" with a
    // leading 1, shown as "1,000.00".
    if (frac[2] >= '5') {
        int i = int(all.size()) - 1;
        while (i >= 0 && all[size_t(i)] == '9')
            all[size_t(i--)] = '0';
        if (i >= 0)
            ++all[size_t(i)];
        else
            all.insert(all.begin(), '1');
    }
    std::string whole = all.substr(0, all.size() - 2);
    const std::string cents = all.substr(all.size() - 2);
    std::string grouped;
    // A comma goes before each position whose count of remaining digits is a multiple of three:
    // "1234567" gives "1,234,567".
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += ',';
        grouped += whole[i];
    }
    // A value that rounds to zero, such as -0.001, shows no minus sign: "0.00".
    const bool zero = all.find_first_not_of('0') == std::string::npos;
    return QString::fromStdString((value < 0 && !zero ? "-" : "") + grouped + "." + cents);
}

// Any handler can read without checking the result, since the one catch in press or groupDigits
// reports the rejected text.
double CalcEngine::read(const QString &text) const
{
    const std::optional<double> v = ReadNumber(text);
    if (!v)
        throw ConversionError{text};
    return *v;
}

bool CalcEngine::press(CalcKey key)
{
    if (m_error) {
        // Only "C" and a new number leave the error display; every other key
        // has nothing to work on.
        switch (key) {
        case CalcKey::D0: case CalcKey::D1: case CalcKey::D2: case CalcKey::D3: case CalcKey::D4:
        case CalcKey::D5: case CalcKey::D6: case CalcKey::D7: case CalcKey::D8: case CalcKey::D9:
        case CalcKey::Point: case CalcKey::CE: case CalcKey::C:
            clear();
            // CE and C stop after clearing; a digit or point goes on to be typed into the fresh
            // state.
            if (key == CalcKey::CE || key == CalcKey::C)
                return true;
            break;
        default:
            return true;
        }
    }
    try {
        switch (key) {
        case CalcKey::D0: digit(u'0'); break;
        case CalcKey::D1: digit(u'1'); break;
        case CalcKey::D2: digit(u'2'); break;
        case CalcKey::D3: digit(u'3'); break;
        case CalcKey::D4: digit(u'4'); break;
        case CalcKey::D5: digit(u'5'); break;
        case CalcKey::D6: digit(u'6'); break;
        case CalcKey::D7: digit(u'7'); break;
        case CalcKey::D8: digit(u'8'); break;
        case CalcKey::D9: digit(u'9'); break;
        case CalcKey::Point: point(); break;
        case CalcKey::Sign: sign(); break;
        case CalcKey::Back: backspace(); break;
        case CalcKey::CE:
        case CalcKey::C: clear(); break;
        case CalcKey::Add: operatorKey(QStringLiteral("+")); break;
        case CalcKey::Sub: operatorKey(QStringLiteral("-")); break;
        case CalcKey::Mul: operatorKey(QStringLiteral("*")); break;
        case CalcKey::Div: operatorKey(QStringLiteral("/")); break;
        case CalcKey::Equals: equals(); break;
        case CalcKey::Percent: percent(); break;
        case CalcKey::Sqrt:
        case CalcKey::Sqr:
        case CalcKey::Ln:
        case CalcKey::Sin:
        case CalcKey::Cos:
        case CalcKey::Recip: function(key); break;
        case CalcKey::MS: memoryStore(); break;
        case CalcKey::MR: memoryRecall(); break;
        case CalcKey::MC: memoryClear(); break;
        case CalcKey::MPlus: memoryAdd(); break;
        }
    } catch (const ConversionError &e) {
        numdeck::ShowError(m_parent, QStringLiteral("“%1”不是有效的数字。").arg(e.text));
        return false;
    }
    return true;
}

bool CalcEngine::typeChar(QChar c)
{
    const std::optional<CalcKey> key = KeyFromChar(c);
    // Short-circuits, so a character with no key returns false and leaves the state untouched.
    return key && press(*key);
}

void CalcEngine::paste(const QString &text)
{
    if (m_error)
        clear();
    // No number is read here, so a text without digits leaves the display empty; any error shows
    // only when a later key reads it.
    showNumber(KeepNumber(text.trimmed()));
}

bool CalcEngine::groupDigits()
{
    // An error display or a blank one is left as it is and counts as success.
    if (m_error || blank(m_display))
        return true;
    try {
        m_display = GroupDigits(read(m_display.trimmed()));
    } catch (const ConversionError &e) {
        numdeck::ShowError(m_parent, QStringLiteral("“%1”不是有效的数字。").arg(e.text));
        return false;
    }
    return true;
}

// A number put on the display that the operator keys and "=" go on with, as
// if it had been typed.
void CalcEngine::showNumber(const QString &text)
{
    m_display = text;
    m_entry = text.trimmed();
    // Marks the text as complete: digit and point then clear the entry before typing instead of
    // appending to it.
    m_entryShown = true;
}

void CalcEngine::digit(QChar d)
{
    // Otherwise digits append as typed, leading zeros included: 0 then 5 gives "05".
    if (m_entryShown)
        m_entry.clear();
    m_entryShown = false;
    m_entry += d;
    m_display = m_entry;
}

void CalcEngine::point()
{
    if (m_entryShown)
        m_entry.clear();
    m_entryShown = false;
    // At most one point per entry; a second press changes nothing.
    if (m_entry.contains(u'.'))
        return;
    const QString t = m_entry.trimmed();
    // An empty entry or a lone 0 becomes "0.", so pressing the point first gives "0." rather than
    // ".".
    if (t.isEmpty() || t == QStringLiteral("0"))
        m_entry = QStringLiteral("0.");
    else
        m_entry += u'.';
    m_display = m_entry;
}

void CalcEngine::sign()
{
    m_entryShown = false;
    // The flag alternates between presses: the first prepends '-' even when the display already
    // has one, the second removes the first '-' found; only clear resets the flag.
    if (m_signFlag == 0) {
        m_display.prepend(u'-');
        m_signFlag = 1;
    } else {
        const qsizetype i = m_display.indexOf(u'-');
        if (i >= 0)
            m_display.remove(i, 1);
        m_signFlag = 0;
    }
    // The entry follows the display, so an operator takes the signed number.
    m_entry = m_display.trimmed();
}

void CalcEngine::backspace()
{
    if (blank(m_display))
        return;
    // Later digits append to what is left, even after a number that MR, M+ or paste put on the
    // display.
    m_entryShown = false;
    m_display.chop(1);
    if (!blank(m_entry))
        m_entry.chop(1);
}

void CalcEngine::clear()
{
    // Resets everything except the memory and its mark.
    m_display = QStringLiteral("0");
    m_expression.clear();
    m_signFlag = 0;
    m_pending.clear();
    emptyFirst();
    emptySecond();
    m_entry.clear();
    m_entryShown = false;
    m_error = false;
}

void CalcEngine::StoreEntry()
{
    // Fills the first empty slot in order; with both slots full the entry stays as it is.
    if (blank(m_entry))
        return;
    if (firstEmpty())
        setFirst(read(m_entry));
    else if (secondEmpty())
        setSecond(read(m_entry));
    else
        return;
    m_entry.clear();
}

QString CalcEngine::ApplyOperator(const QString &op)
{
    m_divisionByZero = false;
    // An operator other than these four leaves m_first unchanged and only reformats it.
    if (op == u'+') {
        m_first = m_first + m_second;
    } else if (op == u'-') {
        m_first = m_first - m_second;
    } else if (op == u'*') {
        m_first = m_first * m_second;
    } else if (op == u'/') {
        if (m_second == 0) {
            // The first slot takes the marker, and m_divisionByZero tells the callers to switch to
            // the error display.
            m_first = DivZeroMarker;
            m_divisionByZero = true;
            return DivZeroText;
        }
        m_first = m_first / m_second;
    }
    return FormatNumber(m_first);
}

// After a division by zero: the display shows the error and the calculation
// starts afresh.
void CalcEngine::clearCalculation()
{
    m_divisionByZero = false;
    m_display = DivZeroMessage;
    m_error = true;
    m_entry.clear();
    m_entryShown = false;
    emptyFirst();
    emptySecond();
    m_expression.clear();
    m_pending.clear();
}

void CalcEngine::operatorKey(const QString &op)
{
    // With a blank entry the display is taken instead, so an operator right after "=" carries on
    // with the result.
    if (blank(m_entry) && blank(m_display))
        return;
    if (blank(m_entry))
        m_entry = m_display.trimmed();
    const QString typed = m_entry;
    StoreEntry();
    // Trace of 2 + 3 *: at "+" the first slot takes 2 and "+" waits. At "*" the second slot takes
    // 3 and "+" is applied, so the display shows 5. The first slot keeps 5, and "*" waits with the
    // second slot emptied.
    if (m_pending.isEmpty() || secondEmpty()) {
        m_pending = op;
        m_expression += m_display + op;
        return;
    }
    m_display = ApplyOperator(m_pending);
    if (m_divisionByZero) {
        clearCalculation();
        return;
    }
    m_pending = op;
    m_expression += typed + op;
    emptySecond();
    m_entry.clear();
}

void CalcEngine::equals()
{
    // With a blank entry "=" does nothing, so "2 +" followed by "=" leaves everything as it is.
    if (blank(m_entry))
        return;
    StoreEntry();
    if (secondEmpty()) {
        if (blank(m_entry)) {
            // A single number and nothing to combine it with ("5", "="): the
            // number itself is the result.
            m_display = FormatNumber(m_first);
            m_expression.clear();
            m_pending.clear();
            emptyFirst();
            emptySecond();
            return;
        }
        setSecond(read(m_entry));
        m_entry.clear();
    }
    if (firstEmpty()) {
        setFirst(read(m_entry));
        m_entry.clear();
    }
    // With no pending operator the slots are summed. For 2 + 3 =, StoreEntry puts 3 in the second
    // slot and the display shows 5. The slots are emptied afterwards, so the result lives on only
    // as display text.
    m_display = ApplyOperator(m_pending.isEmpty() ? QStringLiteral("+") : m_pending);
    if (m_divisionByZero)
        clearCalculation();
    else
        m_expression.clear();
    m_pending.clear();
    emptyFirst();
    emptySecond();
    m_entry.clear();
}

void CalcEngine::function(CalcKey key)
{
    if (blank(m_display))
        return;
    // Works on the display rather than the entry, so it applies to a result just computed as well.
    const double v = read(m_display.trimmed());
    double r = 0;
    switch (key) {
    // Values outside a function's domain give 0: square root of a negative, logarithm of zero or
    // less, reciprocal of zero. Sin and Cos take radians.
    case CalcKey::Sqrt: r = v < 0 ? 0 : std::sqrt(v); break;
    case CalcKey::Sqr: r = v * v; break;
    case CalcKey::Ln: r = v <= 0 ? 0 : std::log(v); break;
    case CalcKey::Sin: r = std::sin(v); break;
    case CalcKey::Cos: r = std::cos(v); break;
    case CalcKey::Recip: r = v == 0 ? 0 : 1 / v; break;
    default: return;
    }
    QString text = FormatNumber(r);
    // A whole result shows its point ("4."); not so a result in scientific
    // notation or an overflow, which would stop reading as a number.
    if (!text.contains(u'.') && !text.contains(u'E') && !text.contains(u'N'))
        text += u'.';
    m_display = text;
    // The result is the number being typed, so that the operator keys and
    // "=" go on with what the display shows.
    m_entry = text;
}

// As on a desk calculator, b % completes the pending operation with b percent
// of its first number: a + b % = a + a*b/100, a - b % = a - a*b/100,
// a * b % = a*b/100, a / b % = a / (b/100); b % alone gives b/100.
void CalcEngine::percent()
{
    if (blank(m_entry) && blank(m_display))
        return;
    // b is the typed entry if there is one, else the display. For 200 + 10 % the result is 200 +
    // 20 = 220; for 50 / 20 % it is 50 * 100 / 20 = 250; 10 % alone gives 0.1.
    const double b = read(blank(m_entry) ? m_display.trimmed() : m_entry.trimmed());
    double result = b / 100;
    if (!m_pending.isEmpty() && !firstEmpty()) {
        const double a = m_first;
        if (m_pending == u'/') {
            // Dividing by 0 percent leads to the same error display as a division by zero.
            if (b == 0) {
                clearCalculation();
                return;
            }
            result = a * 100 / b;
        } else if (m_pending == u'*') {
            result = a * b / 100;
        } else if (m_pending == u'-') {
            result = a - a * b / 100;
        } else {
            result = a + a * b / 100;
        }
    }
    m_display = FormatNumber(result);
    m_expression.clear();
    m_pending.clear();
    emptyFirst();
    emptySecond();
    m_entry.clear();
    m_entryShown = false;
}

void CalcEngine::memoryStore()
{
    if (blank(m_display))
        return;
    // Memory keeps the display text, not a number, so MR gives back exactly what was shown,
    // grouping commas included.
    m_memory = m_display;
    m_memoryMark = QStringLiteral("M");
}

void CalcEngine::memoryRecall()
{
    showNumber(m_memory);
}

void CalcEngine::memoryClear()
{
    // "." is not a number, so M+ after MC reports a conversion error and MR puts "." on the
    // display.
    m_memory = QStringLiteral(".");
    m_memoryMark.clear();
}

void CalcEngine::memoryAdd()
{
    // M+ does nothing until something has been stored, since memory starts empty.
    if (blank(m_display) || blank(m_memory))
        return;
    const double memory = read(m_memory.trimmed());
    const double shown = read(m_display.trimmed());
    // The sum goes on the display as a number to go on with; the memory keeps its old value.
    showNumber(FormatNumber(memory + shown));
}
