/*
 * Loads spreadsheet contents into a 1-based grid of strings and formats raw cell values.
 * OpenSheetBook checks the path, then picks a reader from the file's first bytes, falling back to
 * a CSV reader only for a .csv suffix. Each reader is a SheetBook whose selectSheet calls its
 * readSheet into a fresh SheetCells. The helpers turn numbers and date serials into text and
 * supply the messages shown to the user.
 */
#include "contacts/SheetReader.h"

#include "contacts/XlsReader.h"
#include "contacts/XlsxReader.h"
#include "core/db/Gbk.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

// Rows and columns are 1-based. Any position outside the stored data, including a column past the
// end of a short row, reads as an empty string.
QString SheetCells::cell(int row, int column) const
{
    if (row < 1 || row > data.size())
        return {};
    const QStringList &r = data[row - 1];
    return column >= 1 && column <= r.size() ? r[column - 1] : QString();
}

// Grows the grid as needed, padding short rows with empty strings, and keeps rows and columns at
// the largest position set. Positions below 1 are ignored.
void SheetCells::set(int row, int column, const QString &text)
{
    if (row < 1 || column < 1)
        return;
    if (data.size() < row)
        data.resize(row);
    QStringList &r = data[row - 1];
    while (r.size() < column)
        r.append(QString());
    r[column - 1] = text;
    rows = qMax(rows, row);
    columns = qMax(columns, column);
}

bool SheetBook::selectSheet(int index, QString *error)
{
    if (index < 0 || index >= m_names.size()) {
        *error = SheetDamagedMessage();
        return false;
    }
    // Reads into a temporary, so a failed read leaves the previous sheet and m_current untouched.
    SheetCells cells;
    if (!readSheet(index, &cells, error))
        return false;
    m_cells = std::move(cells);
    m_current = index;
    return true;
}

QString SheetNumberText(double value)
{
    if (!std::isfinite(value))
        return {};
    // Whole values below 1e15 in size print without a decimal point (42.0 gives "42"). Other
    // values use 15 significant digits, and NaN or infinity give an empty string.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString SheetSerialDate(double serial, bool from1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0)
        return {};
    // The small offset stops float error from dropping a serial a day back: 44999.9999999999
    // floors to 45000.
    const qint64 days = qint64(std::floor(serial + 1e-9));
    // The 1900 system counts a 29 February 1900 that never was: serials below
    // 61 start a day later.
    const QDate base = from1904 ? QDate(1904, 1, 1) : (days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    // In the 1900 system, serial 1 gives 1899-12-31 plus 1, which is 1900-01-01, and serial 61
    // gives 1899-12-30 plus 61, which is 1900-03-01. In the 1904 system, serial 0 is 1904-01-01.
    return base.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

QString SheetUnreadableMessage()
{
    return QStringLiteral("无法读取该文件!");
}

QString SheetEmptyFileMessage()
{
    return QStringLiteral("该文件是空文件，没有可导入的数据!");
}

QString SheetNotWorkbookMessage()
{
    return QStringLiteral("该文件不是Excel工作簿(*.xls;*.xlt;*.xlsx)或CSV文件!");
}

QString SheetProtectedMessage()
{
    return QStringLiteral("该工作簿设有访问密码，无法导入!");
}

QString SheetDamagedMessage()
{
    return QStringLiteral("该工作簿已损坏或不完整，无法导入!");
}

namespace {

// Comma-separated text: one sheet named after the file.
class CsvBook : public SheetBook
{
public:
    CsvBook(const QString &name, QString text) : m_text(std::move(text)) { m_names << name; }

protected:
    // Parses the whole text on each call. A field is quoted only when its first character is a
    // quote, a doubled quote inside it is one literal quote, and CR, LF or CRLF ends a row. Empty
    // fields are not stored but still move the column, so a,,b puts b in column 3. For a,"b""c",
    // then a line break and d, row 1 holds a and b"c, and row 2 holds d.
    bool readSheet(int, SheetCells *cells, QString *) override
    {
        int row = 1;
        int column = 1;
        QString field;
        bool quoted = false;
        bool any = false;
        const QString &t = m_text;
        auto endField = [&] {
            if (!field.isEmpty())
                cells->set(row, column, field);
            field.clear();
            ++column;
        };
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t[i];
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    if (i + 1 < t.size() && t[i + 1] == QLatin1Char('"')) {
                        field += c;
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
                continue;
            }
            // any marks that the current line has unquoted content, so a trailing line break adds
            // no extra row.
            any = true;
            if (c == QLatin1Char('"') && field.isEmpty()) {
                quoted = true;
            } else if (c == QLatin1Char(',')) {
                endField();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\r') && i + 1 < t.size() && t[i + 1] == QLatin1Char('\n'))
                    ++i;
                endField();
                ++row;
                column = 1;
                any = false;
            } else {
                field += c;
            }
        }
        // Flushes the last field when the text does not end in a line break, including a field
        // left inside an unclosed quote.
        if (any || quoted || !field.isEmpty())
            endField();
        return true;
    }

private:
    QString m_text;
};

QString decodeCsv(const QByteArray &bytes)
{
    // A UTF-8 byte order mark is dropped. Otherwise strict UTF-8 is tried, and any decoding error
    // sends the whole file to the GBK decoder.
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromGbk(bytes);
}

} // namespace

std::unique_ptr<SheetBook> OpenSheetBook(const QString &path, QString *error)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = SheetUnreadableMessage();
        return nullptr;
    }
    if (file.size() == 0) {
        *error = SheetEmptyFileMessage();
        return nullptr;
    }
    // peek reads the first bytes without moving the read position, so readAll below still gets the
    // whole file. One signature goes to the xlsx reader and the other to the xls reader; only
    // files with neither fall back to the suffix test.
    const QByteArray head = file.peek(8);
    if (head.startsWith("PK\x03\x04"))
        return OpenXlsxBook(path, error);
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return OpenXlsBook(path, error);
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        const QByteArray bytes = file.readAll();
        // A NUL byte marks binary content, which is refused even with a .csv suffix.
        if (bytes.contains('\0')) {
            *error = SheetNotWorkbookMessage();
            return nullptr;
        }
        // The single sheet takes the file name without its extensions.
        return std::make_unique<CsvBook>(QFileInfo(path).completeBaseName(), decodeCsv(bytes));
    }
    *error = SheetNotWorkbookMessage();
    return nullptr;
}
