#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A cell of a fixture workbook: text, a number, a date (yyyy-MM-dd) or a
// formula with the value last calculated.
struct FixtureCell
{
    enum Kind { Text, Number, Date, Formula } kind = Text;
    QString text;
    double number = 0;
};
inline FixtureCell Txt(const QString &t) { return {FixtureCell::Text, t, 0}; }
inline FixtureCell Num(double n) { return {FixtureCell::Number, {}, n}; }
inline FixtureCell Day(const QString &d) { return {FixtureCell::Date, d, 0}; }
inline FixtureCell Calc(const QString &f, double cached) { return {FixtureCell::Formula, f, cached}; }

// Cells merged into one, the text in the first (rows and columns from 0).
struct FixtureMerge
{
    int firstRow, firstColumn, lastRow, lastColumn;
    QString text;
};

struct FixtureSheet
{
    QString name;
    QVector<QVector<FixtureCell>> rows; // from row 1, column A
    QVector<FixtureMerge> merges = {};
};

// Writes an .xlsx workbook with libxlsxwriter; inlineStrings writes the text
// cells inline (its constant-memory mode) instead of in the shared strings.
bool WriteFixtureXlsx(const QString &path, const QVector<FixtureSheet> &sheets, bool inlineStrings = false);

// The committed Excel 97-2003 fixture (see data/make-contacts-xls.py).
inline QString FixtureXlsPath()
{
    return QStringLiteral(HB_TEST_AREA_DIR "/data/contacts.xls");
}
