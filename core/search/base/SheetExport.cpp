#include "core/search/base/SheetExport.h"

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
        std::fflush(stderr);
        m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            m_aside = ::dup2(null, STDERR_FILENO) >= 0;
        if (null >= 0)
            ::close(null);
    }
    ~LibraryLinesAside()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    // False when no file handle was left to set the standard error aside:
    // the library, which needs several, would fail and print.
    bool ok() const { return m_aside; }
    LibraryLinesAside(const LibraryLinesAside &) = delete;
    LibraryLinesAside &operator=(const LibraryLinesAside &) = delete;

private:
    int m_saved = -1;
    bool m_aside = false;
};

const char *const TitleFont = "Noto Serif CJK SC";
const char *const BodyFont = "Noto Sans CJK SC";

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
        if (s.size() != 10 && s.size() != 19)
            return std::nullopt;
        y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
        if (s.size() == 19)
            h = digits(s, 11, 2), mi = digits(s, 14, 2), sec = digits(s, 17, 2);
        if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, sec))
            return std::nullopt;
    }
    if (y < 1900 || y > 9999)
        return std::nullopt;
    return lxw_datetime{y, mo, d, h, mi, double(sec)};
}

double amountOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return Money::fromVariant(v).toDouble();
    }
}

QString libraryError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

} // namespace

QString ExcelColumnName(int column)
{
    return column > 702 ? QString() : SheetColumnName(column);
}

QString SheetColumnName(int column)
{
    QString name;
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
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u - u'A' + 1);
    }
    return n <= SheetLastColumn ? n : 0;
}

QString ExportFileName(const QString &title, const QDateTime &when)
{
    QString safe = title;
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

QString WriteSheetWorkbook(const QString &path, const QString &title, const QVector<SheetColumn> &columns,
                           int rowCount, const SheetCellFn &cell, const QString &sheetName)
{
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    if (!folder.exists())
        return QStringLiteral("文件夹不存在：") + QDir::toNativeSeparators(folder.path());

    // The library's own temporary files go into a folder only this user can read.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return QStringLiteral("无法建立临时文件夹：") + scratch.errorString();
    // The workbook is written beside its final name and renamed when complete.
    QString partial;
    {
        QTemporaryFile probe(folder.filePath(QStringLiteral(".xlsx-XXXXXX.part")));
        probe.setAutoRemove(false);
        if (!probe.open())
            return QStringLiteral("无法写入文件夹：") + QDir::toNativeSeparators(folder.path()) + QLatin1Char('\n')
                   + probe.errorString();
        partial = probe.fileName();
        QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    }
    auto discard = [&partial](const QString &why) {
        QFile::remove(partial);
        return why;
    };

    const QByteArray partialName = QFile::encodeName(partial);
    const QByteArray scratchName = QFile::encodeName(scratch.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(scratchName.constData());
    std::optional<LibraryLinesAside> quiet(std::in_place);
    if (!quiet->ok())
        return discard(QStringLiteral("工作簿写入失败：可打开的文件太少。"));
    lxw_workbook *book = workbook_new_opt(partialName.constData(), &options);
    if (!book)
        return discard(QStringLiteral("无法建立工作簿。"));
    QString name = sheetName;
    name.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    name = name.trimmed().left(31);
    const QByteArray sheetText = (name.isEmpty() ? QStringLiteral("Sheet1") : name).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetText.constData());
    if (!sheet)
        sheet = workbook_add_worksheet(book, "Sheet1");

    QVector<int> shown;
    for (int c = 0; c < columns.size(); ++c)
        if (!columns[c].hidden)
            shown << c;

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
    lxw_format *text = bodyFormat(book, "@");

    QVector<lxw_format *> formats;
    for (int k = 0; k < shown.size(); ++k) {
        const SheetColumn &c = columns[shown[k]];
        lxw_format *f = text;
        if (c.kind == ColumnKind::Money)
            f = c.header.contains(QStringLiteral("量")) ? general : money;
        else if (c.kind == ColumnKind::Count)
            f = general;
        else if (c.kind == ColumnKind::Date)
            f = date;
        formats << f;
        worksheet_set_column(sheet, lxw_col_t(k), lxw_col_t(k), c.width, f);
    }

    const QByteArray titleText = title.toUtf8();
    if (shown.size() > 1)
        worksheet_merge_range(sheet, 0, 0, 0, lxw_col_t(shown.size() - 1), titleText.constData(), titleFormat);
    else
        worksheet_write_string(sheet, 0, 0, titleText.constData(), titleFormat);
    for (int k = 0; k < shown.size(); ++k)
        worksheet_write_string(sheet, 1, lxw_col_t(k), columns[shown[k]].header.toUtf8().constData(),
                               headerFormat);

    lxw_error failed = LXW_NO_ERROR;
    for (int row = 0; row < rowCount && failed == LXW_NO_ERROR; ++row) {
        const lxw_row_t r = lxw_row_t(row + 2);
        for (int k = 0; k < shown.size() && failed == LXW_NO_ERROR; ++k) {
            const QVariant v = cell(row, shown[k]);
            if (v.isNull() || !v.isValid())
                continue;
            const lxw_col_t col = lxw_col_t(k);
            switch (columns[shown[k]].kind) {
            case ColumnKind::Money: {
                if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                    break;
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
                const double n = v.toString().trimmed().toDouble(&ok);
                if (ok)
                    failed = worksheet_write_number(sheet, r, col, n, formats[k]);
                else if (!v.toString().trimmed().isEmpty())
                    failed = worksheet_write_string(sheet, r, col, v.toString().toUtf8().constData(), text);
                break;
            }
            case ColumnKind::Text: {
                const QByteArray s = v.toString().toUtf8();
                if (!s.isEmpty())
                    failed = worksheet_write_string(sheet, r, col, s.constData(), formats[k]);
                break;
            }
            }
        }
    }
    // The library does not check its writes to the rows' temporary file: a full
    // disk there would give a workbook with rows missing and no error.
    if (failed == LXW_NO_ERROR && sheet->optimize_tmpfile
        && (std::fflush(sheet->optimize_tmpfile) != 0 || std::ferror(sheet->optimize_tmpfile)))
        failed = LXW_ERROR_CREATING_TMPFILE;
    const lxw_error closed = workbook_close(book);
    quiet.reset();
    if (failed != LXW_NO_ERROR)
        return discard(QStringLiteral("工作簿写入失败：") + libraryError(failed));
    if (closed != LXW_NO_ERROR)
        return discard(QStringLiteral("工作簿写入失败：") + libraryError(closed));
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    if (std::rename(partialName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return discard(QStringLiteral("无法保存文件：") + QDir::toNativeSeparators(target.absoluteFilePath()));
    return {};
}

QString WriteSearchWorkbook(const QString &path, const QString &title, const QVector<SearchColumn> &columns,
                            const SearchResult &result)
{
    QVector<int> index;
    for (const SearchColumn &c : columns)
        index << (result.rows ? result.rows->fieldIndex(c.field) : -1);
    RecordSet *rows = result.rows.get();
    return WriteSheetWorkbook(path, title, SheetColumnsOf(columns), result.count(),
                              [rows, &index](int row, int column) {
                                  const int c = index[column];
                                  if (c < 0)
                                      return QVariant();
                                  rows->setPosition(row);
                                  return rows->value(c);
                              });
}
