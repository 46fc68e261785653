/*
 * Sorts an amount field's text into empty, not a number, out of range or acceptable. Parsing is
 * left to Money::parse. Then a leading sign is stripped and leading zeros are dropped, keeping at
 * least one digit. Digits are counted on each side of the point: "-000123.4" gives 3 integer
 * digits and 1 decimal.
 */
#include "core/db/AmountText.h"

#include "core/db/Money.h"

AmountText CheckAmountText(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return AmountText::Empty;
    if (!Money::parse(text))
        return AmountText::NotNumber;
    QString digits = text;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    const qsizetype decimals = point < 0 ? 0 : digits.size() - point - 1;
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > AmountIntegerDigits || decimals > AmountDecimals)
        return AmountText::OutOfRange;
    return AmountText::Ok;
}

QString LargestAmountText()
{
    return QString(AmountIntegerDigits, QLatin1Char('9')) + QLatin1Char('.') + QString(AmountDecimals, QLatin1Char('9'));
}

QString AmountLimitMessage()
{
    return QStringLiteral("金额最多两位小数，最大 %1！").arg(LargestAmountText());
}
