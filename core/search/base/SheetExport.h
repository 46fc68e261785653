#pragma once

#include "core/search/base/SearchQuery.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

// A column handed to a workbook: its header, its kind and whether it shows.
struct SheetColumn
{
    QString header;
    ColumnKind kind = ColumnKind::Text;
    bool hidden = false;  // hidden columns are left out of the workbook
    double width = 12;    // in characters
};

// The value of a data cell, by row and column (the column's index in the list,
// hidden ones included).
using SheetCellFn = std::function<QVariant(int row, int column)>;

// Spreadsheet column name of a 1-based column number: 1 -> A, 26 -> Z, 27 -> AA,
// 52 -> AZ, 53 -> BA, up to 702 -> ZZ; empty outside 1..702.
QString ExcelColumnName(int column);
// The same naming without the upper bound: 703 -> AAA, 16384 -> XFD; empty below 1.
QString SheetColumnName(int column);
// A sheet's last column, XFD.
constexpr int SheetLastColumn = 16384;
// The column number of letters such as "AB" (either case), A to XFD; 0 for
// anything else, columns past XFD included.
int SheetColumnNumber(const QString &letters);

// Writes a workbook: the title merged over the shown columns in row 1, the
// headers in row 2, one row per record after them. Money columns are numbers
// shown with two decimals (the general format where the header holds 量),
// date columns real dates, the others text. The rows are written in one pass
// with the library's constant-memory mode; its temporary files live in a
// private folder that is removed afterwards. The file appears at path only when
// complete and is readable by its owner only. Count columns are whole numbers.
// The worksheet is named sheetName (cut to the 31 characters a sheet name
// may have, the characters []:*?/\ left out), "Sheet1" when none is given.
// Returns an empty text on success, else what went wrong.
QString WriteSheetWorkbook(const QString &path, const QString &title, const QVector<SheetColumn> &columns,
                           int rowCount, const SheetCellFn &cell, const QString &sheetName = QString());

// "<title> yyyy-MM-dd HH-mm-ss.xlsx"
QString ExportFileName(const QString &title, const QDateTime &when);

// The columns of a search result as a workbook shows them.
QVector<SheetColumn> SheetColumnsOf(const QVector<SearchColumn> &columns);

// Writes a search result as its window's export does, every column shown.
QString WriteSearchWorkbook(const QString &path, const QString &title, const QVector<SearchColumn> &columns,
                            const SearchResult &result);
