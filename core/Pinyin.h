#pragma once

#include <QString>

// Initials of a name for look-up by typing: one capital letter per Chinese
// character (its pinyin's first letter), Latin letters and digits kept in
// capitals, everything else left out. 张三丰 gives ZSF.
QString PinyinInitials(const QString &name);
