#pragma once

#include <QString>

// What an amount field's text is as an amount. Amounts take at most two
// decimals and at most AmountIntegerDigits digits before the point, which the
// NUMERIC columns and the totals of Money hold with room to spare.
enum class AmountText { Empty, Ok, NotNumber, OutOfRange };
inline constexpr int AmountIntegerDigits = 12;
inline constexpr int AmountDecimals = 2;
AmountText CheckAmountText(const QString &text);
// "999999999999.99": the largest amount a field takes.
QString LargestAmountText();
// The message that tells the limits.
QString AmountLimitMessage();
