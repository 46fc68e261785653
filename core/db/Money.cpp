/*
 * Converts between Money and text, doubles and QVariants using integer arithmetic on
 * ten-thousandths. parse reads decimal text digit by digit without going through a double,
 * fromVariant chooses a conversion by the variant's type, and toString rounds the units to the
 * decimals asked for.
 */
#include "core/db/Money.h"

#include <cmath>

Money Money::fromDouble(double value)
{
    // llround rounds half away from zero, so 0.00005 gives 1 unit and -0.00005 gives -1.
    return fromUnits(qint64(std::llround(value * Scale)));
}

std::optional<Money> Money::parse(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    qint64 whole = 0;
    qint64 frac = 0;
    int fracDigits = 0;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) {
            if (point)
                return std::nullopt;
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
            const int d = c.unicode() - '0';
            if (!point) {
                // Keeps whole * Scale within qint64: the limit works out to 92233720368546, and
                // 92233720368546 * 10 + 9 is still no more than max / Scale (922337203685477).
                if (whole > (std::numeric_limits<qint64>::max() / Scale - 9) / 10)
                    return std::nullopt;
                whole = whole * 10 + d;
            } else if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (fracDigits == 4) {
                // round half up on the fifth decimal, ignore the rest
                if (d >= 5)
                    frac += 1;
                // Counting past four sends every later digit to the branchless else, where it is
                // ignored; "1.99995" gives frac 10000 and so units 20000, a carry into the whole
                // part that the sum below absorbs.
                ++fracDigits;
            }
        } else {
            return std::nullopt;
        }
    }
    // A sign or a point alone ("-", ".") has no digit and gives no value; "5." and ".5" are
    // accepted.
    if (!digits)
        return std::nullopt;
    // Pads short fractions to four digits, so "1.5" gives frac 5000 and units 15000.
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    const qint64 units = whole * Scale + frac;
    return fromUnits(negative ? -units : units);
}

Money Money::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Money();
    if (value.metaType().id() == qMetaTypeId<Money>())
        return value.value<Money>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers are whole amounts, not units: 3 becomes 30000 units.
        return fromUnits(value.toLongLong() * Scale);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        // Text that does not parse gives zero rather than failing.
        return parse(value.toString()).value_or(Money());
    }
}

QString Money::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    qint64 divisor = 1;
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    qint64 u = m_units;
    const bool negative = u < 0;
    if (negative)
        u = -u;
    // With two decimals divisor is 100: 12345 units (1.2345) gives (12345 + 50) / 100 = 123, shown
    // as "1.23".
    qint64 rounded = (u + divisor / 2) / divisor; // half away from zero
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString s = QString::number(rounded / scale);
    if (decimals > 0)
        s += QLatin1Char('.') + QStringLiteral("%1").arg(rounded % scale, decimals, 10, QLatin1Char('0'));
    // An amount that rounds to zero shows no sign: -0.0049 gives "0.00".
    if (negative && rounded != 0)
        s.prepend(QLatin1Char('-'));
    return s;
}
