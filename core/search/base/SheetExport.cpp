/*
 * Writes search results into an xlsx workbook through libxlsxwriter in its constant-memory mode.
 * SheetWriter::open lays down the formats, the column widths, a merged title row and a header row.
 * addRow then appends one data row at a time, from values or straight from a RowCursor. finish
 * closes the workbook and renames its part file onto the target. The library's scratch files go to
 * a private temporary folder, and its standard-error output is set aside while a workbook is open;
 * discard and a failed open remove the part file and the folder. WriteSheetWorkbook,
 * WriteSearchWorkbook and WriteStatementWorkbook drive the writer from a cell function, a loaded
 * result and a live statement.
 */
#include "core/search/base/SheetExport.h"
#include "core/db/RowCursor.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {

// The library prints its own "[ERROR] ..." lines on the standard error before
// it returns an error code; the caller tells the user what went wrong in its
// own words. While an object of this lives, the standard error goes nowhere.
class LibraryLinesAside
{
public:
    LibraryLinesAside()
    {
        // The buffer is flushed first, so text meant for the real standard error is not lost once
        // it is redirected.
        std::fflush(stderr);
        // A close-on-exec duplicate keeps the real standard error for the destructor to restore.
        m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            m_aside = ::dup2(null, STDERR_FILENO) >= 0;
        if (null >= 0)
            ::close(null);
    }
    ~LibraryLinesAside()
    {
        // The buffer is flushed again, so anything written while aside is dropped rather than
        // printed after the restore.
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    // False when no file handle was left to set the standard error aside:
    // the library, which needs several, would fail and print.
    bool ok() const { return m_aside; }
    // The class cannot be copied: two copies would both restore and close the same saved
    // descriptor.
    LibraryLinesAside(const LibraryLinesAside &) = delete;
    LibraryLinesAside &operator=(const LibraryLinesAside &) = delete;

private:
    int m_saved = -1;
    bool m_aside = false;
};

const char *const TitleFont = "Noto Serif CJK SC";
const char *const BodyFont = "Noto Sans CJK SC";

// Every body format uses the 9-point body font. A null numberFormat keeps the library's default
// number format.
lxw_format *bodyFormat(lxw_workbook *book, const char *numberFormat)
{
    lxw_format *f = workbook_add_format(book);
    format_set_font_name(f, BodyFont);
    format_set_font_size(f, 9);
    if (numberFormat)
        format_set_num_format(f, numberFormat);
    return f;
}

// Digits of a stored date text, -1 when a character is not a digit.
int digits(const QString &s, int from, int count)
{
    // Reads digits at fixed positions. For example, 0509 from 0 with count 2 gives 5. A non-digit
    // gives -1, which the validity checks then refuse.
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

std::optional<lxw_datetime> dateOf(const QVariant &v)
{
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // A QDate becomes midnight of that day; an invalid date or time gives nothing.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        y = dt.date().year(), mo = dt.date().month(), d = dt.date().day();
        h = dt.time().hour(), mi = dt.time().minute(), sec = dt.time().second();
    } else {
        // Stored dates are "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd": read without a
        // parser and without time zones, as the spreadsheet keeps them.
        const QString s = v.toString();
        // Only the two stored lengths are read. Digits sit at fixed places: year 0-3, month 5-6,
        // day 8-9, and for 19 characters hours 11-12, minutes 14-15 and seconds 17-18.
        if (s.size() != 10 && s.size() != 19)
            return std::nullopt;
        y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
        if (s.size() == 19)
            h = digits(s, 11, 2), mi = digits(s, 14, 2), sec = digits(s, 17, 2);
        // A -1 from digits fails these checks, so any non-digit gives nothing.
        if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, sec))
            return std::nullopt;
    }
    // Years before 1900 are refused because spreadsheet dates start there. writeValue then keeps
    // such a value as text.
    if (y < 1900 || y > 9999)
        return std::nullopt;
    return lxw_datetime{y, mo, d, h, mi, double(sec)};
}

double amountOf(const QVariant &v)
{
    // Numbers from the engine are written as they are. Text and any other type goes through
    // Money::fromVariant, as RunSearch reads amounts for the footer.
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return Money::fromVariant(v).toDouble();
    }
}

// True when the bytes are UTF-8 that QString::fromUtf8(...).toUtf8() gives
// back unchanged: well formed (no overlong forms, surrogates or values past
// U+10FFFF) and not starting with a byte order mark, which the decoding drops.
bool SameAfterDecoding(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    if (bytes.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return false;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        // low and high narrow the second byte's range where the full 80..BF would let through an
        // overlong form, a surrogate or a value past U+10FFFF. E0 needs A0 or more, ED allows at
        // most 9F, F0 needs 90 or more, and F4 allows at most 8F.
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        // C0, C1, F5..FF and continuation bytes 80..BF cannot start a sequence, so they reach the
        // refusal below.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // end - p <= more means the sequence would run past the end. For example, E4 with only one
        // byte after it needs two more, and is refused.
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        // The bytes after the second must all be continuation bytes of the form 10xxxxxx.
        for (int i = 2; i <= more; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

// A stored date read from its bytes as dateOf reads the same text; nothing
// when dateOf would not take it or the text is not plain ASCII (dateOf then
// decides).
std::optional<lxw_datetime> asciiDateOf(QByteArrayView s)
{
    // Refusing every byte of 0x80 or more keeps byte positions equal to character positions, so
    // the offsets dateOf uses still apply.
    if (s.size() != 10 && s.size() != 19)
        return std::nullopt;
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    auto number = [&s](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return -1;
            n = n * 10 + (s[i] - '0');
        }
        return n;
    };
    int h = 0, mi = 0, sec = 0;
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2);
    if (s.size() == 19)
        h = number(11, 2), mi = number(14, 2), sec = number(17, 2);
    // These are the same checks and year range as dateOf, so both give the same date for the same
    // text.
    if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, sec) || y < 1900 || y > 9999)
        return std::nullopt;
    return lxw_datetime{y, mo, d, h, mi, double(sec)};
}

QString libraryError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

} // namespace

QString ExcelColumnName(int column)
{
    // Column 702 is ZZ, the last two-letter name, so any column past it gets an empty name.
    return column > 702 ? QString() : SheetColumnName(column);
}

QString SheetColumnName(int column)
{
    QString name;
    // Names count in base 26 from 1: 1 is A, 26 is Z, 27 is AA. For 28, (27 % 26) is 1, giving B;
    // then n is 27 / 26 = 1, giving A, so the name is AB. A column of 0 or less gives an empty
    // name.
    for (int n = column; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(QLatin1Char(char('A' + (n - 1) % 26))));
    return name;
}

int SheetColumnNumber(const QString &letters)
{
    // XFD (16384) is a sheet's last column: three letters at most.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (const QChar c : letters) {
        // Letters are taken in either case; ab is 1 * 26 + 2 = 28.
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u - u'A' + 1);
    }
    // A three-letter name past the last column, such as ZZZ (18278), gives 0.
    return n <= SheetLastColumn ? n : 0;
}

QString ExportFileName(const QString &title, const QDateTime &when)
{
    QString safe = title;
    // Only the slash is replaced, since it would split the name into folders. A title such as
    // 收入/支出 becomes 收入-支出, followed by the time and .xlsx.
    safe.replace(QLatin1Char('/'), QLatin1Char('-'));
    return safe + QLatin1Char(' ') + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QStringLiteral(".xlsx");
}

QVector<SheetColumn> SheetColumnsOf(const QVector<SearchColumn> &columns)
{
    QVector<SheetColumn> out;
    for (const SearchColumn &c : columns)
        out.append({c.header, c.kind, false, qMax(6.0, c.width / 7.0)});
    return out;
}

// Holds everything of one open workbook. SheetWriter keeps it only from a successful open until
// finish or discard.
struct SheetWriter::State
{
    QVector<SheetColumn> columns;
    QVector<int> shown;              // the columns written, in order
    QVector<lxw_format *> formats;   // the format of each shown column
    std::optional<QTemporaryDir> scratch;
    std::optional<LibraryLinesAside> quiet;
    QString partial;                 // the file being written
    QString target;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *text = nullptr;
    lxw_error failed = LXW_NO_ERROR;
    int rows = 0;

    // Row 0 holds the title and row 1 the headers, so data row n goes to sheet row n + 2.
    lxw_row_t nextRow() const { return lxw_row_t(rows + 2); }

    // One cell from its value, as the export has always written them.
    void writeValue(lxw_row_t r, int k, const QVariant &v)
    {
        // A null or invalid value leaves its cell empty.
        if (v.isNull() || !v.isValid())
            return;
        const lxw_col_t col = lxw_col_t(k);
        switch (columns[shown[k]].kind) {
        case ColumnKind::Money: {
            // A blank amount text leaves the cell empty instead of writing a zero.
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                break;
            // Each write sets failed, and addRow stops at the first write that does not return
            // LXW_NO_ERROR.
            failed = worksheet_write_number(sheet, r, col, amountOf(v), formats[k]);
            break;
        }
        case ColumnKind::Date: {
            if (auto d = dateOf(v)) {
                failed = worksheet_write_datetime(sheet, r, col, &*d, formats[k]);
            } else if (!v.toString().isEmpty()) {
                failed = worksheet_write_string(sheet, r, col, v.toString().toUtf8().constData(), text);
            }
            break;
        }
        case ColumnKind::Count: {
            bool ok = false;
            // A count that reads as a number is written as one, so " 12 " becomes 12. Other
            // non-blank text is kept as text.
            const double n = v.toString().trimmed().toDouble(&ok);
            if (ok)
                failed = worksheet_write_number(sheet, r, col, n, formats[k]);
            else if (!v.toString().trimmed().isEmpty())
                failed = worksheet_write_string(sheet, r, col, v.toString().toUtf8().constData(), text);
            break;
        }
        case ColumnKind::Text: {
            const QByteArray s = v.toString().toUtf8();
            // Empty text writes no cell.
            if (!s.isEmpty())
                failed = worksheet_write_string(sheet, r, col, s.constData(), formats[k]);
            break;
        }
        }
    }

    // One cell straight from the statement where its type allows, with what
    // writeValue would write for the same cell; any other cell through it.
    void writeCell(lxw_row_t r, int k, const RowCursor &row, int field)
    {
        // A shown column with no statement field (-1) stays empty.
        if (field < 0)
            return;
        const RowCursor::Type type = row.type(field);
        if (type == RowCursor::Type::Null)
            return;
        const lxw_col_t col = lxw_col_t(k);
        switch (columns[shown[k]].kind) {
        case ColumnKind::Text:
            if (type == RowCursor::Type::Text) {
                const QByteArrayView s = row.utf8(field);
                if (s.isEmpty())
                    return;
                // The engine's bytes are written directly only when decoding and re-encoding them
                // gives the same bytes, so the cell matches what writeValue would write. Other
                // text falls through to writeValue.
                if (SameAfterDecoding(s)) {
                    failed = worksheet_write_string(sheet, r, col, s.data(), formats[k]);
                    return;
                }
            }
            break;
        case ColumnKind::Money:
            // Engine integers and reals become numbers directly: the same values amountOf gives
            // for them.
            if (type == RowCursor::Type::Integer) {
                failed = worksheet_write_number(sheet, r, col, double(row.integer(field)), formats[k]);
                return;
            }
            if (type == RowCursor::Type::Real) {
                failed = worksheet_write_number(sheet, r, col, row.real(field), formats[k]);
                return;
            }
            break;
        case ColumnKind::Date:
            if (type == RowCursor::Type::Text) {
                // Only plain-ASCII date texts of the stored shapes are written here. The rest go
                // through writeValue and dateOf.
                if (auto d = asciiDateOf(row.utf8(field))) {
                    failed = worksheet_write_datetime(sheet, r, col, &*d, formats[k]);
                    return;
                }
            }
            break;
        case ColumnKind::Count:
            // A count cell is left to writeValue.
            break;
        }
        // Every cell that the cases above did not write ends up here.
        writeValue(r, k, row.value(field));
    }

    // Drops an unfinished workbook without assembling it. The library frees
    // the sheet but leaves its rows' temporary file open: it is closed here.
    void close()
    {
        // The book, the sheet, the quiet guard, the part file and the scratch folder are all
        // cleared, so a second call finds nothing left to free.
        if (book) {
            if (sheet && sheet->optimize_tmpfile) {
                std::fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
            }
            lxw_workbook_free(book);
        }
        book = nullptr;
        sheet = nullptr;
        quiet.reset();
        if (!partial.isEmpty())
            QFile::remove(partial);
        partial.clear();
        // Dropping the temporary folder removes it along with the library's scratch files.
        scratch.reset();
    }
};

SheetWriter::SheetWriter() = default;

SheetWriter::~SheetWriter()
{
    // A writer destroyed without finish removes its part file.
    discard();
}

void SheetWriter::discard()
{
    if (d)
        d->close();
    d.reset();
}

int SheetWriter::rowCount() const
{
    return d ? d->rows : 0;
}

QString SheetWriter::open(const QString &path, const QString &title, const QVector<SheetColumn> &columns,
                          const QString &sheetName)
{
    // Any workbook already open is dropped, with its part file, before a new one starts.
    discard();
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    // A missing folder gets its own message here instead of a write failure later.
    if (!folder.exists())
        return QStringLiteral("文件夹不存在：") + QDir::toNativeSeparators(folder.path());

    auto s = std::make_unique<State>();
    s->target = target.absoluteFilePath();
    s->columns = columns;
    // The library's own temporary files go into a folder only this user can read.
    QTemporaryDir &scratch = s->scratch.emplace();
    if (!scratch.isValid())
        return QStringLiteral("无法建立临时文件夹：") + scratch.errorString();
    // The workbook is written beside its final name and renamed when complete.
    {
        // The probe creates a unique part name in the target folder, which shows the folder is
        // writable. It is kept so the library writes over that name, and being in the same folder
        // lets finish rename it onto the target.
        QTemporaryFile probe(folder.filePath(QStringLiteral(".xlsx-XXXXXX.part")));
        probe.setAutoRemove(false);
        if (!probe.open())
            return QStringLiteral("无法写入文件夹：") + QDir::toNativeSeparators(folder.path()) + QLatin1Char('\n')
                   + probe.errorString();
        s->partial = probe.fileName();
        // The part file is made owner-only before any data goes into it.
        QFile::setPermissions(s->partial, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Each failure from here on closes the state, removing the part file and the scratch folder.
    auto fail = [&s](const QString &why) {
        s->close();
        return why;
    };

    const QByteArray partialName = QFile::encodeName(s->partial);
    const QByteArray scratchName = QFile::encodeName(scratch.path());
    lxw_workbook_options options{};
    // Constant memory keeps only the current row in memory and spools the written rows to files in
    // the scratch folder.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(scratchName.constData());
    // The standard error is set aside before the first library call that could print.
    s->quiet.emplace();
    if (!s->quiet->ok())
        return fail(QStringLiteral("工作簿写入失败：可打开的文件太少。"));
    s->book = workbook_new_opt(partialName.constData(), &options);
    if (!s->book)
        return fail(QStringLiteral("无法建立工作簿。"));
    lxw_workbook *book = s->book;
    QString name = sheetName;
    // Characters a sheet name may not hold are removed, and the rest is cut to 31 characters. For
    // example, 收入/支出 becomes 收入支出.
    name.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    name = name.trimmed().left(31);
    const QByteArray sheetText = (name.isEmpty() ? QStringLiteral("Sheet1") : name).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetText.constData());
    // A name the library still refuses falls back to Sheet1.
    if (!sheet)
        sheet = workbook_add_worksheet(book, "Sheet1");
    if (!sheet)
        return fail(QStringLiteral("无法建立工作簿。"));
    s->sheet = sheet;

    // Hidden columns get no sheet column. From here on, k counts shown columns only, and shown[k]
    // gives the original index.
    for (int c = 0; c < columns.size(); ++c)
        if (!columns[c].hidden)
            s->shown << c;
    const QVector<int> &shown = s->shown;

    // The formats, the columns and the title's merged range go to the library
    // before any row: in its constant-memory mode a row is final once the next
    // one starts.
    lxw_format *titleFormat = workbook_add_format(book);
    format_set_font_name(titleFormat, TitleFont);
    format_set_font_size(titleFormat, 18);
    format_set_bold(titleFormat);
    format_set_align(titleFormat, LXW_ALIGN_CENTER);
    lxw_format *headerFormat = bodyFormat(book, nullptr);
    format_set_bold(headerFormat);
    lxw_format *money = bodyFormat(book, "#,##0.00;[Red]-#,##0.00");
    lxw_format *general = bodyFormat(book, nullptr);
    lxw_format *date = bodyFormat(book, "yyyy-mm-dd hh:mm;@");
    s->text = bodyFormat(book, "@");

    for (int k = 0; k < shown.size(); ++k) {
        const SheetColumn &c = columns[shown[k]];
        lxw_format *f = s->text;
        // A money column whose header contains 量 is written in the general format, without the
        // currency pattern.
        if (c.kind == ColumnKind::Money)
            f = c.header.contains(QStringLiteral("量")) ? general : money;
        else if (c.kind == ColumnKind::Count)
            f = general;
        else if (c.kind == ColumnKind::Date)
            f = date;
        s->formats << f;
        // Each column's format is also set as its default.
        worksheet_set_column(sheet, lxw_col_t(k), lxw_col_t(k), c.width, f);
    }

    const QByteArray titleText = title.toUtf8();
    // The title spans all shown columns. A single column is not a range to merge, so the title is
    // written as one cell there.
    if (shown.size() > 1)
        worksheet_merge_range(sheet, 0, 0, 0, lxw_col_t(shown.size() - 1), titleText.constData(), titleFormat);
    else
        worksheet_write_string(sheet, 0, 0, titleText.constData(), titleFormat);
    for (int k = 0; k < shown.size(); ++k)
        worksheet_write_string(sheet, 1, lxw_col_t(k), columns[shown[k]].header.toUtf8().constData(),
                               headerFormat);
    // The writer takes the state only after every step succeeded; each earlier return leaves d
    // empty.
    d = std::move(s);
    return {};
}

bool SheetWriter::addRow(const std::function<QVariant(int column)> &cell)
{
    // A row is refused when no workbook is open or after a failed write. That failure stays until
    // finish reports it.
    if (!d || d->failed != LXW_NO_ERROR)
        return false;
    const lxw_row_t r = d->nextRow();
    // cell is asked for the original column index of each shown column.
    for (int k = 0; k < d->shown.size() && d->failed == LXW_NO_ERROR; ++k)
        d->writeValue(r, k, cell(d->shown[k]));
    ++d->rows;
    return d->failed == LXW_NO_ERROR;
}

bool SheetWriter::addRow(const QVariantList &values)
{
    // An index past the end of values gives an invalid QVariant, and so an empty cell.
    return addRow([&values](int column) { return values.value(column); });
}

bool SheetWriter::addRow(const RowCursor &row, const QVector<int> &fields)
{
    if (!d || d->failed != LXW_NO_ERROR)
        return false;
    const lxw_row_t r = d->nextRow();
    for (int k = 0; k < d->shown.size() && d->failed == LXW_NO_ERROR; ++k)
        d->writeCell(r, k, row, fields.value(d->shown[k], -1));
    ++d->rows;
    return d->failed == LXW_NO_ERROR;
}

QString SheetWriter::finish()
{
    if (!d)
        return QStringLiteral("工作簿写入失败：工作簿没有打开。");
    State &s = *d;
    lxw_error failed = s.failed;
    // The library does not check its writes to the rows' temporary file: a full
    // disk there would give a workbook with rows missing and no error.
    if (failed == LXW_NO_ERROR && s.sheet->optimize_tmpfile
        && (std::fflush(s.sheet->optimize_tmpfile) != 0 || std::ferror(s.sheet->optimize_tmpfile)))
        failed = LXW_ERROR_CREATING_TMPFILE;
    // workbook_close assembles the file and frees the book, so book and sheet are cleared right
    // after it.
    const lxw_error closed = workbook_close(s.book);
    s.book = nullptr;
    s.sheet = nullptr;
    // The standard error comes back once the library is done.
    s.quiet.reset();
    QString error;
    // A failed row write is reported ahead of a close error.
    if (failed != LXW_NO_ERROR)
        error = QStringLiteral("工作簿写入失败：") + libraryError(failed);
    else if (closed != LXW_NO_ERROR)
        error = QStringLiteral("工作簿写入失败：") + libraryError(closed);
    if (error.isEmpty()) {
        // The finished file is made owner-only again before it takes its final name.
        QFile::setPermissions(s.partial, QFile::ReadOwner | QFile::WriteOwner);
        // rename replaces any existing file of the target name in one step. Clearing partial on
        // success keeps discard from removing the saved file.
        if (std::rename(QFile::encodeName(s.partial).constData(), QFile::encodeName(s.target).constData()) != 0)
            error = QStringLiteral("无法保存文件：") + QDir::toNativeSeparators(s.target);
        else
            s.partial.clear();
    }
    // discard removes the part file only if the rename did not happen, and removes the scratch
    // folder in either case.
    discard();
    return error;
}

QString WriteSheetWorkbook(const QString &path, const QString &title, const QVector<SheetColumn> &columns,
                           int rowCount, const SheetCellFn &cell, const QString &sheetName)
{
    SheetWriter writer;
    // A failed open returns before any row is written.
    if (const QString error = writer.open(path, title, columns, sheetName); !error.isEmpty())
        return error;
    for (int row = 0; row < rowCount; ++row)
        if (!writer.addRow([&cell, row](int column) { return cell(row, column); }))
            break;
    return writer.finish();
}

QString WriteSearchWorkbook(const QString &path, const QString &title, const QVector<SearchColumn> &columns,
                            const SearchResult &result)
{
    QVector<int> index;
    // Columns are matched to result fields by name once; a field the result lacks gives -1 and
    // empty cells.
    for (const SearchColumn &c : columns)
        index << (result.rows ? result.rows->fieldIndex(c.field) : -1);
    RecordSet *rows = result.rows.get();
    return WriteSheetWorkbook(path, title, SheetColumnsOf(columns), result.count(),
                              [rows, &index](int row, int column) {
                                  const int c = index[column];
                                  if (c < 0)
                                      return QVariant();
                                  // Each cell first moves the record set to its row.
                                  rows->setPosition(row);
                                  return rows->value(c);
                              });
}

QString WriteStatementWorkbook(const QString &path, const QString &title, const QVector<SearchColumn> &columns,
                               Database &db, const SearchStatement &statement, int *rows)
{
    // The count is set to 0 first, so it is defined even when preparing the statement raises.
    if (rows)
        *rows = 0;
    // The statement is prepared first: one that cannot run leaves no file begun.
    RowCursor cursor(db, statement.sql, statement.params);
    QVector<int> fields;
    for (const SearchColumn &c : columns)
        fields << cursor.fieldIndex(c.field);
    SheetWriter writer;
    if (const QString error = writer.open(path, title, SheetColumnsOf(columns)); !error.isEmpty())
        return error;
    // A statement that fails part of the way raises DbError; the writer then
    // takes its part file with it.
    while (cursor.next())
        if (!writer.addRow(cursor, fields))
            break;
    if (rows)
        *rows = writer.rowCount();
    return writer.finish();
}
