#include "contacts/base/XlsxReader.h"

#include "core/search/base/SheetExport.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <functional>
#include <zip.h>

namespace {

// No part of a workbook this household would import comes near this; a
// package that claims more is not read.
constexpr zip_uint64_t MaxPartSize = 512ull * 1024 * 1024;

// No text, tag or run of blanks in a workbook part comes near this (a cell
// holds at most 32,767 characters); a longer one would only fill the memory.
constexpr qint64 MaxTokenBytes = 4 * 1024 * 1024;

// A part of the package read as it is unpacked, so that only a little of it is
// in memory at a time. Reading fails past the part's stated size and at a run
// longer than MaxTokenBytes without markup.
class PartDevice : public QIODevice
{
public:
    PartDevice(zip_file_t *file, zip_uint64_t size) : m_file(file), m_size(size) {}
    ~PartDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }
    // The whole part came out, no more and no less than its stated size.
    bool complete() const { return !m_failed && m_read == m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failed)
            return -1;
        const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (got < 0 || m_read + zip_uint64_t(got) > m_size) {
            m_failed = true;
            return -1;
        }
        m_read += zip_uint64_t(got);
        for (zip_int64_t i = 0; i < got; ++i) {
            if (data[i] == '<') {
                m_run = 0;
            } else if (++m_run > MaxTokenBytes) {
                m_failed = true;
                return -1;
            }
        }
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    zip_uint64_t m_size;
    zip_uint64_t m_read = 0;
    qint64 m_run = 0;
    bool m_failed = false;
};

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

class XlsxBook : public SheetBook
{
public:
    explicit XlsxBook(zip_t *zip) : m_zip(zip) {}
    ~XlsxBook() override { zip_close(m_zip); }

    // Reads the workbook, its relationships, strings and styles; false with a
    // message when the package is not a workbook.
    bool load(QString *error)
    {
        QHash<QString, QString> targets;
        const bool read =
            walkPart(QStringLiteral("xl/_rels/workbook.xml.rels"), false, error, [&](QXmlStreamReader &x) {
                if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
                    return;
                const QXmlStreamAttributes a = x.attributes();
                const QString target = a.value(QLatin1String("Target")).toString();
                targets.insert(a.value(QLatin1String("Id")).toString(),
                               target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target);
            })
            && walkPart(QStringLiteral("xl/workbook.xml"), false, error, [&](QXmlStreamReader &x) {
                   if (!x.isStartElement())
                       return;
                   const QXmlStreamAttributes a = x.attributes();
                   if (x.name() == QLatin1String("workbookPr")) {
                       const auto v = a.value(QLatin1String("date1904"));
                       m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
                   } else if (x.name() == QLatin1String("sheet")) {
                       QString id;
                       for (const QXmlStreamAttribute &attribute : a)
                           if (attribute.name() == QLatin1String("id"))
                               id = attribute.value().toString();
                       m_names << a.value(QLatin1String("name")).toString();
                       m_sheetParts << targets.value(id);
                   }
               });
        if (!read)
            return false;
        if (m_names.isEmpty()) {
            *error = SheetDamagedMessage();
            return false;
        }
        return loadStrings(error) && loadStyles(error);
    }

protected:
    bool readSheet(int index, SheetCells *cells, QString *error) override
    {
        if (m_sheetParts[index].isEmpty()) {
            *error = SheetDamagedMessage();
            return false;
        }
        int row = 0;
        int column = 0;
        return walkPart(m_sheetParts[index], false, error, [&](QXmlStreamReader &x) {
            if (!x.isStartElement())
                return;
            if (x.name() == QLatin1String("row")) {
                const int r = x.attributes().value(QLatin1String("r")).toInt();
                row = r > 0 ? r : row + 1;
                column = 0;
            } else if (x.name() == QLatin1String("c")) {
                const QXmlStreamAttributes a = x.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                qsizetype split = 0;
                while (split < ref.size() && ref[split].isLetter())
                    ++split;
                const int c = SheetColumnNumber(ref.left(split).toString());
                column = c > 0 ? c : column + 1;
                const int r = ref.mid(split).toInt();
                if (r > 0)
                    row = r;
                const QString text = cellText(x, a.value(QLatin1String("t")).toString(),
                                              a.value(QLatin1String("s")).toInt());
                // Past the budget the reading stops (readCells says why).
                if (!text.isEmpty() && row > 0 && row <= 1048576 && column <= 16384 && !cells->set(row, column, text))
                    x.raiseError(QStringLiteral("budget"));
            }
        });
    }

private:
    // Reads a <c> element to its end and gives its text.
    QString cellText(QXmlStreamReader &x, const QString &type, int style)
    {
        QString value;
        QString inlineText;
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("v"))
                value = x.readElementText();
            else if (x.name() == QLatin1String("is"))
                inlineText = richText(x);
            else
                x.skipCurrentElement();
        }
        if (type == QLatin1String("inlineStr"))
            return inlineText;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.toInt(&ok);
            return ok && i >= 0 && i < m_strings.size() ? m_strings[i] : QString();
        }
        if (type == QLatin1String("str") || type == QLatin1String("e"))
            return value;
        if (type == QLatin1String("b"))
            return value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (value.isEmpty())
            return {};
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value;
        if (style >= 0 && style < m_dateStyles.size() && m_dateStyles[style])
            return SheetSerialDate(number, m_date1904);
        return SheetNumberText(number);
    }

    // The text of a string item (<si> or <is>): its runs joined, phonetic
    // guides left out. Reads to the element's end.
    static QString richText(QXmlStreamReader &x)
    {
        QString text;
        int depth = 1;
        int phonetic = 0;
        while (depth > 0 && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                ++depth;
                if (x.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (x.name() == QLatin1String("t") && phonetic == 0) {
                    text += x.readElementText();
                    --depth;
                }
            } else if (x.isEndElement()) {
                --depth;
                if (x.name() == QLatin1String("rPh"))
                    --phonetic;
            }
        }
        return text;
    }

    bool loadStrings(QString *error)
    {
        qint64 memory = 0;
        const bool read = walkPart("xl/sharedStrings.xml", true, error, [&](QXmlStreamReader &x) {
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                m_strings << richText(x);
                memory += m_strings.last().size() * qint64(sizeof(QChar)) + 32;
                // The strings are held for the sheets: past the budget they
                // are more than a sheet may hold.
                if (m_strings.size() > SheetCellBudget || memory > SheetMemoryBudget)
                    x.raiseError(QStringLiteral("budget"));
            }
        });
        if (!read && (m_strings.size() > SheetCellBudget || memory > SheetMemoryBudget))
            *error = SheetTooLargeMessage();
        return read;
    }

    bool loadStyles(QString *error)
    {
        QHash<int, bool> customDates;
        bool inCellXfs = false;
        return walkPart("xl/styles.xml", true, error, [&](QXmlStreamReader &x) {
            if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            if (!x.isStartElement())
                return;
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == QLatin1String("numFmt")) {
                customDates.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                   IsDateFormatCode(a.value(QLatin1String("formatCode")).toString()));
            } else if (x.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && x.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                m_dateStyles << (customDates.contains(id) ? customDates.value(id) : isBuiltInDateFormat(id));
            }
        });
    }

    // Reads a part of the package token by token as it comes out of the
    // package; a part that may be missing and is, reads as empty.
    bool walkPart(const QString &name, bool optional, QString *error,
                  const std::function<void(QXmlStreamReader &)> &token)
    {
        const QByteArray n = name.toUtf8();
        if (optional && zip_name_locate(m_zip, n.constData(), 0) < 0)
            return true;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > MaxPartSize) {
            *error = SheetDamagedMessage();
            return false;
        }
        zip_file_t *f = zip_fopen(m_zip, n.constData(), 0);
        if (!f) {
            *error = zip_get_error(m_zip)->zip_err == ZIP_ER_NOPASSWD ? SheetProtectedMessage() : SheetDamagedMessage();
            return false;
        }
        PartDevice part(f, st.size);
        part.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QXmlStreamReader x(&part);
        while (!x.atEnd()) {
            x.readNext();
            token(x);
        }
        if (x.hasError() || !part.complete()) {
            *error = SheetDamagedMessage();
            return false;
        }
        return true;
    }

    zip_t *m_zip;
    QStringList m_sheetParts;
    QStringList m_strings;
    QVector<bool> m_dateStyles;
    bool m_date1904 = false;
};

} // namespace

bool IsDateFormatCode(const QString &code)
{
    // Quoted texts, escaped characters and bracketed parts ([Red], [$-804])
    // are not format letters.
    QString letters;
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            ++bracket;
        } else if (c == QLatin1Char(']')) {
            bracket = qMax(0, bracket - 1);
        } else if (bracket == 0) {
            letters += c.toLower();
        }
    }
    if (letters.contains(QLatin1Char('y')) || letters.contains(QLatin1Char('d')))
        return true;
    // "m" alone is a month; beside hours or seconds it is minutes.
    return letters.contains(QLatin1Char('m')) && !letters.contains(QLatin1Char('h'))
           && !letters.contains(QLatin1Char('s'));
}

std::unique_ptr<SheetBook> OpenXlsxBook(const QString &path, QString *error)
{
    int code = 0;
    const QByteArray local = QFile::encodeName(path);
    zip_t *zip = zip_open(local.constData(), ZIP_RDONLY, &code);
    if (!zip) {
        *error = SheetDamagedMessage();
        return nullptr;
    }
    auto book = std::make_unique<XlsxBook>(zip);
    if (!book->load(error))
        return nullptr;
    return book;
}
