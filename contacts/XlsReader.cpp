#include "contacts/XlsReader.h"

#include <QFile>
#include <freexl.h>

namespace {

class XlsBook : public SheetBook
{
public:
    explicit XlsBook(const void *handle) : m_handle(handle) {}
    ~XlsBook() override { freexl_close(m_handle); }

    // Returns false as soon as FreeXL fails on the count or on any name, so a partly read list is
    // never reported as good. A null name becomes an empty entry, so positions still match
    // FreeXL's sheet indices.
    bool readNames()
    {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            return false;
        for (unsigned int i = 0; i < count; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
                return false;
            m_names << QString::fromUtf8(name ? name : "");
        }
        return true;
    }

protected:
    bool readSheet(int index, SheetCells *cells, QString *error) override
    {
        unsigned int rows = 0;
        unsigned short columns = 0;
        // FreeXL answers cell queries only for its active worksheet, so the sheet is selected
        // before its dimensions and cells are read. Rows and columns come back counted from 0.
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
            *error = SheetDamagedMessage();
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // An unreadable cell is passed over like a blank one instead of failing the whole
                // sheet, and empty text is never passed to set.
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                    continue;
                const QString text = cellText(v);
                if (!text.isEmpty())
                    cells->set(int(r) + 1, int(c) + 1, text);
            }
        }
        return true;
    }

private:
    static QString cellText(const FreeXL_CellValue &v)
    {
        switch (v.type) {
        case FREEXL_CELL_INT:
            return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return SheetNumberText(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        // FreeXL gives a time as text already, and it is kept whole, while the dates below are cut
        // to their day.
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
            // "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss": the day is what is kept.
            return QString::fromUtf8(v.value.text_value ? v.value.text_value : "").left(10);
        default:
            return {};
        }
    }

    const void *m_handle;
};

// An encrypted Office Open XML workbook comes as a compound file too; its
// encryption stream names it.
bool isEncryptedPackage(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString name = QStringLiteral("EncryptionInfo");
    const QByteArray utf16(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    // Compound file directory names are stored as UTF-16, so the stream name is searched for as
    // the bytes of its UTF-16 code units anywhere in the file. The whole file is read into memory
    // for this.
    return f.readAll().contains(utf16);
}

} // namespace

std::unique_ptr<SheetBook> OpenXlsBook(const QString &path, QString *error)
{
    const void *handle = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (freexl_open(local.constData(), &handle) != FREEXL_OK) {
        // A handle left behind by a failed open is closed here, since no XlsBook takes it.
        if (handle)
            freexl_close(handle);
        *error = isEncryptedPackage(path) ? SheetProtectedMessage() : SheetDamagedMessage();
        return nullptr;
    }
    // The book takes the handle before the checks below, so every early return closes it through
    // the destructor.
    auto book = std::make_unique<XlsBook>(handle);
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        *error = SheetProtectedMessage();
        return nullptr;
    }
    if (!book->readNames() || book->sheetNames().isEmpty()) {
        *error = SheetDamagedMessage();
        return nullptr;
    }
    return book;
}
