#pragma once

#include <QString>

#include <optional>

// Reads an amount as people say and write it at the door: Chinese numerals in
// their everyday and their banking forms, Arabic digits with Chinese units,
// and yuan with jiao and fen:
//   一千二 → 1200, 两千五 → 2500, 一万二千 → 12000, 1.2万 → 12000, 3千 → 3000,
//   八百八十八 → 888, 壹仟贰佰元整 → 1200, 五毛 → 0.5, 三块五 → 3.5, 伍佰元 → 500.
// A plain decimal number reads as itself. The result is the amount as a plain
// decimal text ("1200", "3.5") within the limits of an amount field; anything
// that does not read as exactly one amount, or lies beyond those limits, gives
// nothing.
std::optional<QString> ParseSpokenAmount(const QString &text);

// The text an amount field stands for: its spoken amount in digits when it is
// one, otherwise the text as typed (so that the usual checks report it).
QString AmountFieldText(const QString &text);

// True for the characters (besides digits and the point) a spoken amount may
// contain; amount fields let them through.
bool IsSpokenAmountChar(QChar c);
// A regular expression for a text made of digits, points and those characters,
// as long as a spoken amount may sensibly be.
QString SpokenAmountPattern();
