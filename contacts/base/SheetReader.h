#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

// What one sheet may hold before reading it stops: a sheet from elsewhere may
// claim a cell far out or hold masses of cells, and only what it holds is kept.
constexpr qint64 SheetCellBudget = 2'000'000;
constexpr qint64 SheetMemoryBudget = 512ll * 1024 * 1024;

// The cells of one worksheet as text, rows and columns counted from 1; only
// the cells that hold text are stored.
struct SheetCells
{
    int rows = 0;    // the last row that holds a cell
    int columns = 0; // the last column that holds a cell
    QHash<quint64, QString> data; // by row << 32 | column
    qint64 memory = 0; // what the stored cells take, about

    QString cell(int row, int column) const;
    // Stores a non-empty text (rows up to 1,048,576, columns up to 16,384);
    // false when the sheet has gone past the cell or memory budget.
    bool set(int row, int column, const QString &text);
    bool overBudget() const { return data.size() > SheetCellBudget || memory > SheetMemoryBudget; }
};

// A workbook opened for reading: its sheets by name in workbook order, and the
// cells of one chosen sheet. Cells are text by fixed rules: whole numbers plain
// (13912345678, never 1.3912345678e+10), other numbers with up to 15 significant
// digits, dates "yyyy-MM-dd", formulas by the value last calculated.
class SheetBook
{
public:
    virtual ~SheetBook() = default;
    QStringList sheetNames() const { return m_names; }
    // Reads the sheet at the position (from 0); false with a message when it
    // cannot be read, and the previous sheet stays chosen.
    bool selectSheet(int index, QString *error);
    int currentSheet() const { return m_current; }
    int rowCount() const { return m_cells.rows; }
    int columnCount() const { return m_cells.columns; }
    QString cell(int row, int column) const { return m_cells.cell(row, column); }

    // Reads the cells of the sheet at the position without choosing it.
    bool readCells(int index, SheetCells *cells, QString *error);

protected:
    virtual bool readSheet(int index, SheetCells *cells, QString *error) = 0;
    QStringList m_names;

private:
    SheetCells m_cells;
    int m_current = -1;
};

// Opens a workbook by what the file holds: an Excel 97-2003 workbook or
// template (.xls, .xlt), an Office Open XML workbook (.xlsx), or, for a name
// ending in .csv, comma-separated text in UTF-8 or GBK. Null with a message for
// the user when the file cannot be read.
//
// The file is read by a separate process (hbtool read-sheet) under limits of
// memory and time: a workbook that crashes a reading library or runs away
// costs that process only and reads as SheetReaderFailedMessage().
std::unique_ptr<SheetBook> OpenSheetBook(const QString &path, QString *error);

// The same reading inside this process: what the separate process runs.
std::unique_ptr<SheetBook> OpenSheetBookInProcess(const QString &path, QString *error);

// The separate reading process: its program and first arguments (empty: hbtool
// read-sheet from the program folder) and its limits.
struct SheetReaderSetup
{
    QString program;
    QStringList arguments;
    qint64 memoryBytes = 1536ll * 1024 * 1024; // data the process may hold
    int seconds = 60;                          // wall-clock and processor time
};
SheetReaderSetup &SheetReaderSettings();

// hbtool read-sheet FILE [SHEET]: writes the sheet names, and with SHEET (a
// position from 0) that sheet's cells, to out for OpenSheetBook; exit status 0
// also when the workbook was refused (the message travels with the reply).
int RunSheetReader(const QStringList &args, QIODevice *out);

// The text of a numeric cell.
QString SheetNumberText(double value);
// The day of a spreadsheet date serial number, "yyyy-MM-dd"; empty for a
// number outside the calendar.
QString SheetSerialDate(double serial, bool from1904 = false);

// Messages of a workbook that cannot be read.
QString SheetUnreadableMessage();  // missing or not readable
QString SheetEmptyFileMessage();   // zero bytes
QString SheetNotWorkbookMessage(); // some other kind of file
QString SheetProtectedMessage();   // protected by a password
QString SheetDamagedMessage();     // truncated or damaged
QString SheetTooLargeMessage();    // past the cell or memory budget
QString SheetReaderFailedMessage(); // the reading process crashed or ran out of time or memory
