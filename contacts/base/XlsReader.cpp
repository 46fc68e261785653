/*
 * Reads Excel 97-2003 workbooks. The whole file is unpacked in memory as a compound file whose
 * sector chains are checked, and its Workbook stream is taken. A BIFF8 stream goes to Biff8Book:
 * load reads the global records (date system, number formats, XF list, sheet offsets and shared
 * strings), then readSheet walks one sheet's records from its offset and turns each number into
 * text by the cell's XF, as a date, a time or a plain number. Any other workbook is opened again
 * by path through FreeXL in XlsBook. Encrypted and password-protected workbooks are refused.
 */
#include "contacts/base/XlsReader.h"

#include "contacts/base/XlsxReader.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <QVector>
#include <cmath>
#include <cstring>
#include <freexl.h>

namespace {

// ------------------------------------------------------------ compound file

quint16 u16(const QByteArray &b, qint64 at)
{
    // Little-endian. There is no bounds check here, so callers must keep at + 1 inside b.
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 u32(const QByteArray &b, qint64 at)
{
    // Two little-endian words, the low one first.
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// The streams of a compound file (the container of Excel 97-2003 workbooks),
// read from the file's bytes; every sector number and chain is checked.
class CompoundFile
{
public:
    bool open(const QByteArray &file)
    {
        // The copy of the file is kept because every later stream read indexes into it.
        m_file = file;
        // 512 bytes is the smallest file that can hold the header.
        if (file.size() < 512 || !file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
            return false;
        const quint16 shift = u16(file, 0x1E);
        // Sector shift 9 gives 512-byte sectors and 12 gives 4096-byte ones. The mini shift must
        // give the 64-byte mini sectors that stream() assumes.
        if ((shift != 9 && shift != 12) || u16(file, 0x20) != 6)
            return false;
        m_sector = 1 << shift;
        // The count includes the header sector and rounds up, so a 1,500-byte file with 512-byte
        // sectors gives 3. It bounds every chain walk.
        m_sectors = quint32((file.size() + m_sector - 1) / m_sector);
        // Streams smaller than this cutoff live in the mini stream.
        m_cutoff = u32(file, 0x38);
        // The allocation table: its sectors are listed in the header and in
        // the chain of further list sectors.
        QVector<quint32> fatSectors;
        // The header lists up to 109 table sectors. Values from 0xFFFFFFFA up are markers, not
        // sector numbers.
        for (int i = 0; i < 109; ++i) {
            const quint32 s = u32(file, 0x4C + 4 * i);
            if (s < 0xFFFFFFFA)
                fatSectors << s;
        }
        quint32 difat = u32(file, 0x44);
        // Each further list sector holds sector/4 − 1 entries (127 for 512 bytes), and its last
        // word points to the next. The count n, bounded by the sector count, makes a looping chain
        // fail.
        for (quint32 n = 0; difat < 0xFFFFFFFA; ++n) {
            if (n > m_sectors || !inFile(difat))
                return false;
            const qint64 at = offset(difat);
            const int per = m_sector / 4 - 1;
            for (int i = 0; i < per; ++i) {
                const quint32 s = u32(file, at + 4 * i);
                if (s < 0xFFFFFFFA)
                    fatSectors << s;
            }
            difat = u32(file, at + 4 * per);
        }
        // More table sectors than the file has sectors cannot be right.
        if (fatSectors.size() > qint64(m_sectors))
            return false;
        for (const quint32 s : fatSectors) {
            if (!inFile(s))
                return false;
            const qint64 at = offset(s);
            // Each table sector adds sector/4 entries, 128 for 512-byte sectors.
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat << u32(file, at + 4 * i);
        }
        QByteArray directory;
        // The directory chain is read to its end.
        if (!chain(m_fat, u32(file, 0x30), -1, &directory))
            return false;
        // Entries are 128 bytes; a partial entry at the end is ignored.
        for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
            const int nameBytes = u16(directory, at + 0x40);
            const quint8 type = quint8(directory[at + 0x42]);
            Entry e;
            // The name length counts bytes including the terminating null, so 2 to 64 bytes give 0
            // to 31 characters. Any other length leaves the name empty.
            if (nameBytes >= 2 && nameBytes <= 64)
                e.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(directory.constData() + at),
                                            nameBytes / 2 - 1);
            e.type = type;
            e.start = u32(directory, at + 0x74);
            e.size = u32(directory, at + 0x78);
            // Only files with 4096-byte sectors use the high 32 bits of a stream size.
            if (m_sector == 4096)
                e.size |= quint64(u32(directory, at + 0x7C)) << 32;
            m_entries << e;
        }
        // Entry 0 must be the root (type 5); its chain is the mini stream.
        if (m_entries.isEmpty() || m_entries[0].type != 5)
            return false;
        // The mini stream holds the small streams, in 64-byte sectors listed
        // by the mini allocation table.
        QByteArray miniFat;
        const quint32 miniFatStart = u32(file, 0x3C);
        // The mini table is optional; a marker in place of its start leaves it empty.
        if (miniFatStart < 0xFFFFFFFA && !chain(m_fat, miniFatStart, -1, &miniFat))
            return false;
        for (qint64 at = 0; at + 4 <= miniFat.size(); at += 4)
            m_miniFat << u32(miniFat, at);
        // The root's size bounds the mini stream that is read.
        if (m_entries[0].size > 0 && !chain(m_fat, m_entries[0].start, qint64(m_entries[0].size), &m_mini))
            return false;
        return true;
    }

    bool has(const QString &name) const { return find(name) >= 0; }

    // The stream of that name; false when it is missing or its chain is bad.
    bool stream(const QString &name, QByteArray *out) const
    {
        const int i = find(name);
        if (i < 0)
            return false;
        const Entry &e = m_entries[i];
        // A stream larger than the file is rejected, which also bounds the loops below.
        if (e.size > quint64(m_file.size()))
            return false;
        if (e.size < m_cutoff) {
            // Small streams live in the mini stream.
            out->clear();
            quint32 s = e.start;
            for (quint64 n = 0; qint64(out->size()) < qint64(e.size); ++n) {
                // Each step checks that the mini sector lies inside both the mini table and the
                // mini stream. n, bounded by the table's length, stops a cycle.
                if (s >= quint32(m_miniFat.size()) || qint64(s + 1) * 64 > m_mini.size() || n > quint64(m_miniFat.size()))
                    return false;
                out->append(m_mini.constData() + qint64(s) * 64, 64);
                s = m_miniFat[s];
            }
            // The padding of the last 64-byte mini sector is cut off.
            out->truncate(qint64(e.size));
            return true;
        }
        return chain(m_fat, e.start, qint64(e.size), out);
    }

private:
    struct Entry
    {
        QString name;
        quint8 type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    // Only stream entries (type 2) match, with names compared case-insensitively; the first match
    // wins.
    int find(const QString &name) const
    {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].type == 2 && m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // A sector counts only when all of its bytes lie inside the file.
    bool inFile(quint32 sector) const { return offset(sector) + m_sector <= m_file.size(); }
    // Sector 0 starts after the header sector: with 512-byte sectors, sector 0 is at 512 and
    // sector 3 at 2048.
    qint64 offset(quint32 sector) const { return (qint64(sector) + 1) * m_sector; }

    // Follows a chain of sectors from start; size -1 reads to the chain's end.
    bool chain(const QVector<quint32> &fat, quint32 start, qint64 size, QByteArray *out) const
    {
        out->clear();
        quint32 s = start;
        // 0xFFFFFFFE ends the chain, and n caps the walk at the sector count, so a cycle fails.
        for (quint32 n = 0; s != 0xFFFFFFFE; ++n) {
            // Reading stops as soon as size bytes are gathered, even where the chain goes on.
            if (size >= 0 && out->size() >= size)
                break;
            if (n > m_sectors || s >= quint32(fat.size()) || !inFile(s))
                return false;
            out->append(m_file.constData() + offset(s), m_sector);
            s = fat[s];
        }
        // With a size given, a chain that is too short fails and the surplus padding is cut. A
        // size of 1000 with 512-byte sectors reads two sectors and keeps 1000 bytes.
        if (size >= 0) {
            if (out->size() < size)
                return false;
            out->truncate(size);
        }
        return true;
    }

    QByteArray m_file;
    int m_sector = 512;
    quint32 m_sectors = 0;
    quint32 m_cutoff = 4096;
    QVector<quint32> m_fat;
    QVector<quint32> m_miniFat;
    QByteArray m_mini;
    QVector<Entry> m_entries;
};

// ------------------------------------------------------------ BIFF8 records

struct Record
{
    quint16 id = 0;
    QByteArray data;
    QVector<QByteArray> continued; // the CONTINUE records after it
};

// Reads a string whose characters may run on into CONTINUE records: each
// record after the first begins with a new flags byte for the characters.
class RecordReader
{
public:
    // The parts are the record's data followed by each CONTINUE record's data; plain reads run
    // across them as one sequence.
    explicit RecordReader(const Record &r) : m_parts{r.data}
    {
        m_parts += r.continued;
    }
    // Once false, it stays false, and every later read gives 0.
    bool ok() const { return m_ok; }
    quint8 byte()
    {
        // A read past the last part gives 0 and clears ok; callers check ok() after a group of
        // reads.
        if (!ensure())
            return 0;
        return quint8(m_parts[m_part][m_at++]);
    }
    quint16 word()
    {
        const quint8 lo = byte();
        // The low byte is read first, on its own line, so the order of the two reads is fixed.
        return quint16(lo | byte() << 8);
    }
    quint32 dword()
    {
        const quint16 lo = word();
        return quint32(lo) | quint32(word()) << 16;
    }
    void skip(qint64 n)
    {
        while (n-- > 0 && m_ok)
            byte();
    }
    // An XLUnicodeString: a 16-bit count (8-bit when shortCount), flags,
    // optional rich-text and phonetic sizes, the characters, then the runs
    // and phonetic data, which are skipped.
    QString string(bool shortCount = false)
    {
        // The count is in characters, not bytes. Flag 0x01 means 16-bit characters, otherwise each
        // byte becomes one character. Flag 0x08 adds a count of rich-text runs and flag 0x04 adds
        // the size of the phonetic data.
        const int count = shortCount ? byte() : word();
        const quint8 flags = byte();
        bool wide = flags & 0x01;
        const int runs = (flags & 0x08) ? word() : 0;
        const quint32 phonetic = (flags & 0x04) ? dword() : 0;
        QString text;
        text.reserve(count);
        for (int i = 0; i < count && m_ok; ++i) {
            // Only here can a part boundary fall mid-string. The new part's flag byte may switch
            // between 8-bit and 16-bit characters, so one string can mix both across records.
            if (m_at >= m_parts[m_part].size() && m_part + 1 < m_parts.size()) {
                // The characters go on in the next record, after its own flags.
                ++m_part;
                m_at = 0;
                wide = byte() & 0x01;
            }
            text += wide ? QChar(word()) : QChar(byte());
        }
        // The runs take 4 bytes each and the phonetic data its stated size. They are skipped so
        // the next string, as in the shared string list, starts in the right place.
        skip(qint64(runs) * 4 + phonetic);
        // A string that ran past its data gives empty text and leaves ok false.
        return m_ok ? text : QString();
    }

private:
    bool ensure()
    {
        // Empty parts are passed over; reaching the end of the last part marks the reader failed.
        while (m_ok && m_at >= m_parts[m_part].size()) {
            if (m_part + 1 >= m_parts.size()) {
                m_ok = false;
                return false;
            }
            ++m_part;
            m_at = 0;
        }
        return m_ok;
    }
    QVector<QByteArray> m_parts;
    int m_part = 0;
    qint64 m_at = 0;
    bool m_ok = true;
};

// The records of a substream from the offset to its end (EOF), CONTINUE
// records gathered with the record they continue; false when they run past
// the stream.
bool readRecords(const QByteArray &stream, qint64 at, QVector<Record> *out)
{
    while (at + 4 <= stream.size()) {
        // Each record is a 2-byte id, a 2-byte size and then the data.
        const quint16 id = u16(stream, at);
        const quint16 size = u16(stream, at + 2);
        if (at + 4 + size > stream.size())
            return false;
        const QByteArray data = stream.mid(at + 4, size);
        at += 4 + size;
        // A CONTINUE record joins the previous record; one with nothing before it is kept as a
        // record of its own.
        if (id == 0x003C && !out->isEmpty())
            out->last().continued << data;
        else
            out->append({id, data, {}});
        // The EOF record is stored as well, and it ends the substream.
        if (id == 0x000A)
            return true;
    }
    // Running out of stream before EOF counts as a failure.
    return false;
}

double rkNumber(quint32 rk)
{
    double v = 0;
    // With bit 1 set, the upper 30 bits are a signed integer, and the arithmetic shift keeps its
    // sign. Otherwise, they are the high bits of a double whose low 32 bits are zero. Bit 0
    // divides by 100, so (1234 << 2) | 3 gives 12.34.
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100 : v;
}

// An Excel 97-2003 workbook (BIFF8) read by the program itself: FreeXL reads
// a shared string that runs on over more than one CONTINUE record wrongly
// (longer than about 8,200 bytes: it is cut short, or read past its record),
// and a cell may hold 32,767 characters.
class Biff8Book : public SheetBook
{
public:
    // Reads the workbook's global records; false with a message when it
    // cannot be read.
    bool load(const QByteArray &stream, QString *error)
    {
        // The whole stream is kept, because readSheet reads each sheet from its offset within it.
        m_stream = stream;
        QVector<Record> globals;
        // The first global record must carry the id that readSheet also expects at the start of
        // each sheet.
        if (!readRecords(stream, 0, &globals) || globals.isEmpty() || globals[0].id != 0x0809) {
            *error = SheetDamagedMessage();
            return false;
        }
        // Custom formats are recorded by their number, as a date or as a time, for the XF pass
        // below.
        QHash<int, bool> customDates;
        QHash<int, bool> customTimes;
        for (const Record &r : globals) {
            RecordReader in(r);
            switch (r.id) {
            case 0x002F: // FILEPASS
                *error = SheetProtectedMessage();
                return false;
            case 0x0022: // DATEMODE
                // Any value other than 1 keeps the 1900 date system.
                m_date1904 = in.word() == 1;
                break;
            case 0x041E: { // FORMAT
                const int id = in.word();
                const QString code = in.string();
                customDates.insert(id, IsDateFormatCode(code));
                customTimes.insert(id, isTimeCode(code));
                break;
            }
            case 0x00E0: { // XF
                // The first word is skipped and the second is the format number, so m_xfFormats is
                // indexed by XF position in workbook order.
                in.word();
                m_xfFormats << in.word();
                break;
            }
            case 0x0085: { // BOUNDSHEET8
                const quint32 at = in.dword();
                in.word();
                const QString name = in.string(true);
                if (!in.ok()) {
                    *error = SheetDamagedMessage();
                    return false;
                }
                m_names << name;
                // This offset points to the sheet's substream within m_stream.
                m_sheetAt << at;
                break;
            }
            case 0x00FC: { // SST
                // The first dword is skipped; the second gives the number of strings, and LABELSST
                // cells index m_strings in this order.
                in.dword();
                const quint32 count = in.dword();
                for (quint32 i = 0; i < count && in.ok(); ++i)
                    m_strings << in.string();
                // One string running past its records marks the whole workbook as damaged.
                if (!in.ok()) {
                    *error = SheetDamagedMessage();
                    return false;
                }
                break;
            }
            default:
                break;
            }
        }
        for (const int f : m_xfFormats) {
            // A custom format with the same number takes precedence over the built-in list. An XF
            // with format 14 and no FORMAT record for 14 counts as a date.
            m_xfDate << (customDates.contains(f) ? customDates.value(f) : isBuiltInDate(f));
            m_xfTime << (customTimes.contains(f) ? customTimes.value(f) : isBuiltInTime(f));
        }
        if (m_names.isEmpty()) {
            *error = SheetDamagedMessage();
            return false;
        }
        return true;
    }

protected:
    bool readSheet(int index, SheetCells *cells, QString *error) override
    {
        QVector<Record> records;
        // readCells has already checked the index. The offset must still lie inside the stream and
        // point at the expected id before the records are walked.
        const qint64 at = m_sheetAt[index];
        if (at + 4 > m_stream.size() || u16(m_stream, at) != 0x0809 || !readRecords(m_stream, at, &records)) {
            *error = SheetDamagedMessage();
            return false;
        }
        // These mark a formula whose text result waits in the STRING record that follows; -1 means
        // none is waiting.
        int formulaRow = -1;
        int formulaColumn = -1;
        for (const Record &r : records) {
            RecordReader in(r);
            // Cell records begin with a zero-based row, a column and an XF. For any other record
            // these reads mean nothing, and those records reach default and are skipped.
            const int row = in.word() + 1;
            const int column = in.word() + 1;
            const int xf = in.word();
            QString text;
            switch (r.id) {
            case 0x00FD: { // LABELSST
                const quint32 i = in.dword();
                text = i < quint32(m_strings.size()) ? m_strings[i] : QString();
                break;
            }
            case 0x0204: // LABEL
            case 0x00D6: // RSTRING
                text = in.string();
                break;
            case 0x0203: { // NUMBER
                const quint32 lo = in.dword();
                const quint64 bits = quint64(in.dword()) << 32 | lo;
                double v = 0;
                std::memcpy(&v, &bits, sizeof v);
                text = numberText(v, xf);
                break;
            }
            case 0x027E: // RK
                text = numberText(rkNumber(in.dword()), xf);
                break;
            case 0x00BD: { // MULRK: xf and number pairs, then the last column
                // After row and first column, each cell takes 6 bytes (XF and RK), and a last
                // column ends the record. Three cells take 4 + 18 + 2 = 24 bytes, and (24 − 6) / 6
                // = 3. The first cell's XF was already read into xf.
                const int pairs = (int(r.data.size()) - 6) / 6;
                for (int k = 0; k < pairs && in.ok(); ++k) {
                    const int cellXf = k == 0 ? xf : in.word();
                    const QString t = numberText(rkNumber(in.dword()), cellXf);
                    if (!t.isEmpty() && !cells->set(row, column + k, t))
                        return false;
                }
                // MULRK stores its own cells, so it skips the shared store below.
                continue;
            }
            case 0x0205: { // BOOLERR
                const quint8 value = in.byte();
                // A second byte of 0 marks a Boolean; an error value gives no text.
                if (in.byte() == 0)
                    text = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                break;
            }
            case 0x0006: { // FORMULA: the value last calculated
                // The 8-byte result follows the row, the column and the XF.
                const QByteArray v = r.data.mid(6, 8);
                if (v.size() < 8)
                    break;
                // When the last two bytes are 0xFFFF, the result is not a number. The first byte
                // then tells text (0) from Boolean (1, value in byte 2); other kinds give no text.
                if (quint8(v[6]) == 0xFF && quint8(v[7]) == 0xFF) {
                    if (v[0] == 0) { // a text, in the STRING record that follows
                        formulaRow = row;
                        formulaColumn = column;
                    } else if (v[0] == 1) {
                        text = v[2] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    }
                    break;
                }
                double number = 0;
                std::memcpy(&number, v.constData(), sizeof number);
                text = numberText(number, xf);
                break;
            }
            case 0x0207: { // STRING, the text of the formula before it
                // A new reader is needed because in has already taken 6 bytes as row, column and
                // XF, while the STRING record's string starts at its first byte.
                RecordReader s(r);
                text = s.string();
                if (!s.ok() || formulaRow < 0)
                    continue;
                if (!text.isEmpty() && !cells->set(formulaRow, formulaColumn, text))
                    return false;
                // The pending formula is used up, so a later STRING without its own formula is
                // ignored.
                formulaRow = -1;
                continue;
            }
            default:
                continue;
            }
            // A cell record shorter than its reads marks the sheet as damaged.
            if (!in.ok()) {
                *error = SheetDamagedMessage();
                return false;
            }
            if (!text.isEmpty() && !cells->set(row, column, text))
                return false; // past the budget: readCells says so
        }
        return true;
    }

private:
    static bool isBuiltInDate(int id)
    {
        return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
    }
    static bool isBuiltInTime(int id) { return (id >= 18 && id <= 21) || (id >= 45 && id <= 47); }
    // A format of hours, minutes or seconds and no day.
    static bool isTimeCode(const QString &code)
    {
        // Date formats are tested first, so a format with a day and an hour counts as a date.
        if (IsDateFormatCode(code))
            return false;
        QString plain = code;
        // Escaped characters, quoted texts and bracketed parts other than
        // elapsed time ([h]) are no format letters.
        static const QRegularExpression notLetters(
            QStringLiteral("\\\\[\\s\\S]|\"[^\"]*\"|\\[(?![hms]+\\])[^\\]]*\\]"),
            QRegularExpression::CaseInsensitiveOption);
        // "h"0.00 loses its quoted h and is not a time; [h]:mm keeps its h and is a time; [Red]0
        // loses its bracket.
        plain.remove(notLetters);
        plain = plain.toLower();
        // Only h or s decide, so a code with m alone is not a time.
        return plain.contains(QLatin1Char('h')) || plain.contains(QLatin1Char('s'));
    }

    QString numberText(double v, int xf) const
    {
        // A date XF wins over a time one.
        if (xf >= 0 && xf < m_xfDate.size() && m_xfDate[xf])
            return SheetSerialDate(v, m_date1904);
        if (xf >= 0 && xf < m_xfTime.size() && m_xfTime[xf] && std::isfinite(v) && v >= 0) {
            // Only the fraction of a day is kept, rounded to the second: 0.5 gives 12:00:00 and
            // 1.75 gives 18:00:00. The modulo turns 0.9999999 into 00:00:00 rather than 24:00:00.
            // Negative or non-finite values fall through to a plain number.
            const qint64 seconds = qint64(std::llround((v - std::floor(v)) * 86400)) % 86400;
            return QTime::fromMSecsSinceStartOfDay(int(seconds * 1000)).toString(QStringLiteral("HH:mm:ss"));
        }
        return SheetNumberText(v);
    }

    QByteArray m_stream;
    QVector<quint32> m_sheetAt;
    QStringList m_strings;
    QVector<int> m_xfFormats;
    QVector<bool> m_xfDate;
    QVector<bool> m_xfTime;
    bool m_date1904 = false;
};

// ------------------------------------------------------------ older workbooks

// Excel 5.0 to 95 workbooks (BIFF5/7, no shared strings) and older, through
// FreeXL.
class XlsBook : public SheetBook
{
public:
    // The book takes ownership of the FreeXL handle and closes it in its destructor.
    explicit XlsBook(const void *handle) : m_handle(handle) {}
    ~XlsBook() override { freexl_close(m_handle); }

    bool readNames()
    {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            return false;
        for (unsigned int i = 0; i < count; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
                return false;
            // A null name is stored as an empty name, so positions still match FreeXL's sheet
            // numbers.
            m_names << QString::fromUtf8(name ? name : "");
        }
        return true;
    }

protected:
    bool readSheet(int index, SheetCells *cells, QString *error) override
    {
        unsigned int rows = 0;
        unsigned short columns = 0;
        // The sheet must be made active before its dimensions and cells can be read.
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
            *error = SheetDamagedMessage();
            return false;
        }
        // Every cell inside the dimensions is queried; cells FreeXL cannot give are skipped.
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                    continue;
                const QString text = cellText(v);
                if (!text.isEmpty() && !cells->set(int(r) + 1, int(c) + 1, text))
                    return false; // past the budget: readCells says so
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
        case FREEXL_CELL_TIME:
            // Time cells are kept as the text FreeXL gives.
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

} // namespace

std::unique_ptr<SheetBook> OpenXlsBook(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = SheetUnreadableMessage();
        return nullptr;
    }
    // The size is checked before the file is read whole into memory.
    if (file.size() > SheetMemoryBudget) {
        *error = SheetTooLargeMessage();
        return nullptr;
    }
    CompoundFile compound;
    if (!compound.open(file.readAll())) {
        *error = SheetDamagedMessage();
        return nullptr;
    }
    // An encrypted Office Open XML workbook comes as a compound file too; its
    // encryption stream names it.
    if (compound.has(QStringLiteral("EncryptionInfo")) || compound.has(QStringLiteral("EncryptedPackage"))) {
        *error = SheetProtectedMessage();
        return nullptr;
    }
    QByteArray stream;
    // Only a Workbook stream whose first record shows version 0x0600 goes to the program's own
    // reader. Anything else goes to FreeXL, which reads the file again by path.
    if (compound.has(QStringLiteral("Workbook"))) {
        if (!compound.stream(QStringLiteral("Workbook"), &stream) || stream.size() < 8) {
            *error = SheetDamagedMessage();
            return nullptr;
        }
        // BIFF8, the workbooks of Excel 97 and after.
        if (u16(stream, 0) == 0x0809 && u16(stream, 4) == 0x0600) {
            auto book = std::make_unique<Biff8Book>();
            if (!book->load(stream, error))
                return nullptr;
            return book;
        }
    }
    const void *handle = nullptr;
    // FreeXL takes the path in the local 8-bit file name encoding.
    const QByteArray local = QFile::encodeName(path);
    if (freexl_open(local.constData(), &handle) != FREEXL_OK) {
        // A handle that a failed open leaves behind is closed here, since no book owns it yet.
        if (handle)
            freexl_close(handle);
        *error = SheetDamagedMessage();
        return nullptr;
    }
    // From here on, the book owns the handle, so each early return closes it.
    auto book = std::make_unique<XlsBook>(handle);
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        *error = SheetProtectedMessage();
        return nullptr;
    }
    // A workbook without sheet names counts as damaged.
    if (!book->readNames() || book->sheetNames().isEmpty()) {
        *error = SheetDamagedMessage();
        return nullptr;
    }
    return book;
}
