#pragma once

#include "core/search/base/SearchQuery.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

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

// Writes a workbook row by row: the title merged over the shown columns in
// row 1, the headers in row 2, then one row per addRow. Money columns are
// numbers shown with two decimals (the general format where the header holds
// 量), date columns real dates, count columns whole numbers, the others text.
// Each row goes to the library as it comes, in its constant-memory mode, so
// that the memory used does not grow with the rows; the library's temporary
// files live in a private folder that is removed afterwards. The file appears
// at path only when finish() succeeds and is readable by its owner only; a
// writer dropped before (or after a failure) leaves nothing behind.
// The worksheet is named sheetName (cut to the 31 characters a sheet name may
// have, the characters []:*?/\ left out), "Sheet1" when none is given.
// While a writer is open the library's own error lines are kept off the
// standard error (the caller says what went wrong in its own words).
class RowCursor;
class SheetWriter
{
public:
    SheetWriter();
    ~SheetWriter();
    SheetWriter(const SheetWriter &) = delete;
    SheetWriter &operator=(const SheetWriter &) = delete;

    // Starts the workbook with its title and headers. Returns an empty text on
    // success, else what went wrong.
    QString open(const QString &path, const QString &title, const QVector<SheetColumn> &columns,
                 const QString &sheetName = QString());
    // The next row: one value per column, hidden ones included (and ignored).
    // False when the row could not be written; finish() then says why.
    bool addRow(const QVariantList &values);
    // The next row from the cell of each column (called for shown columns only).
    bool addRow(const std::function<QVariant(int column)> &cell);
    // The next row straight from the cursor's current row: fields[c] is the
    // cursor's column for the sheet's column c, -1 for an empty cell. The
    // cells come out as addRow(values) writes RecordSet::value of them.
    bool addRow(const RowCursor &row, const QVector<int> &fields);
    // Rows added so far.
    int rowCount() const;
    // Completes the workbook and puts it at its path. Returns an empty text on
    // success, else what went wrong (and the file is not there).
    QString finish();
    // Gives up: nothing is left behind.
    void discard();

private:
    struct State;
    std::unique_ptr<State> d;
};

// Writes a workbook with a SheetWriter, the cells by row and column. Returns an
// empty text on success, else what went wrong.
QString WriteSheetWorkbook(const QString &path, const QString &title, const QVector<SheetColumn> &columns,
                           int rowCount, const SheetCellFn &cell, const QString &sheetName = QString());

// "<title> yyyy-MM-dd HH-mm-ss.xlsx"
QString ExportFileName(const QString &title, const QDateTime &when);

// The columns of a search result as a workbook shows them.
QVector<SheetColumn> SheetColumnsOf(const QVector<SearchColumn> &columns);

// Writes a search result as its window's export does, every column shown.
QString WriteSearchWorkbook(const QString &path, const QString &title, const QVector<SearchColumn> &columns,
                            const SearchResult &result);

// The same workbook written as the statement yields its rows, one at a time:
// nothing but the current row is held. *rows (when given) is the number of
// rows written. Returns an empty text on success, else what went wrong with
// the workbook; a failing statement raises DbError, and no file is left.
QString WriteStatementWorkbook(const QString &path, const QString &title, const QVector<SearchColumn> &columns,
                               Database &db, const SearchStatement &statement, int *rows = nullptr);
