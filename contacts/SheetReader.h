#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// The cells of one worksheet as text, rows and columns counted from 1.
struct SheetCells
{
    int rows = 0;    // the last row that holds a cell
    int columns = 0; // the last column that holds a cell
    QVector<QStringList> data; // data[row - 1][column - 1]; short rows are blank beyond their end

    QString cell(int row, int column) const;
    void set(int row, int column, const QString &text);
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
std::unique_ptr<SheetBook> OpenSheetBook(const QString &path, QString *error);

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
