#pragma once

#include <QByteArray>
#include <QString>

// The household's texts measured and enciphered in the Chinese ANSI code page:
// one byte per ASCII character, two per Chinese character.
QByteArray ToGbk(const QString &text);
QString FromGbk(const QByteArray &bytes);
int GbkLength(const QString &text);

// Cuts the text to at most n bytes in the Chinese code page without splitting a
// character; a text of n bytes or fewer comes back unchanged.
QString LeftBytes(const QString &text, int n);

// Keeps a field within a column of limit bytes while the user types: text is
// the field's text after an insertion that ends at pos. When it is too long,
// characters before pos are dropped from pos backwards (so the text typed or
// pasted last gives way and what followed the caret stays) until the whole
// fits, never splitting a character; pos follows. True when it cut.
bool FitGbkLimit(QString &text, int &pos, int limit);
