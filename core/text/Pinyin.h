#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// Initials of a name for look-up by typing: one capital letter per Chinese
// character (its pinyin's first letter), Latin letters and digits kept in
// capitals, everything else left out. 张三丰 gives ZSF. The surname at the
// start of the name, of one character or two, takes its reading as a surname:
// 曾国藩 gives ZGF, 尉迟恭 YCG; the other characters take their most common
// reading.
QString PinyinInitials(const QString &name);

// True when the filter's letters and digits (any case) are typed, one after the
// other, by consecutive characters of the name, each character by the initial
// of any of its readings: 曾国藩 is found by ZGF, CGF and GF. A filter with
// nothing but letters and digits is needed; anything else never matches.
bool PinyinFilterMatches(const QString &name, const QString &filter);

// Compares two names in Chinese (pinyin) order, as a Chinese reader sorts them:
// 安 before 白 before 张 before 赵; Latin letters without regard to case. Below
// zero, zero or above zero.
int ComparePinyin(const QString &a, const QString &b);

// The text's collation key: two keys compared byte by byte order their texts
// as ComparePinyin does where the collator tells them apart (equal keys leave
// it to the characters, as ComparePinyin does). For sorting many texts, each
// key made once.
QByteArray PinyinSortKey(const QString &text);

// Adds pinyin_match(name, filter), PinyinFilterMatches in SQL, and the collation
// PINYIN (ComparePinyin, e.g. ORDER BY UName COLLATE PINYIN) to a connection.
void RegisterPinyinFunctions(sqlite3 *db);
