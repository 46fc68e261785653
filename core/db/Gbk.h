#pragma once

#include <QByteArray>
#include <QString>

// The household's texts measured and enciphered in the Chinese ANSI code page:
// one byte per ASCII character, two per Chinese character.
QByteArray ToGbk(const QString &text);
QString FromGbk(const QByteArray &bytes);
int GbkLength(const QString &text);
