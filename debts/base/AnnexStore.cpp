/*
 * Holds the rules for attachments and their storage: which suffixes are accepted, whether a file's
 * bytes match its suffix, which suffix to write stored bytes under, and how text bytes are
 * decoded. AnnexStore reads and writes rows of DebtRecord_Accessories for one transaction in
 * DebtRecord_Detail. add() and remove() change a row and recount the transaction's attachments
 * inside a single transaction, so the stored count follows the rows. Listing reads only the length
 * of each blob, and content() alone fetches the bytes.
 */
#include "debts/base/AnnexStore.h"

#include "core/text/Gbk.h"
#include "core/db/Money.h"
#include "core/db/RecordSet.h"

#include <QStringDecoder>

namespace {

// Compared against the leading bytes of old binary Office files; a zip archive begins with the
// four bytes below.
const QByteArray OleSignature = QByteArray::fromHex("D0CF11E0A1B11AE1");
const QByteArray ZipSignature = QByteArrayLiteral("PK\x03\x04");

bool IsPdf(const QByteArray &b)
{
    // Readers accept the header anywhere in the first kilobyte.
    return b.left(1024).contains("%PDF-");
}
bool IsOle(const QByteArray &b) { return b.startsWith(OleSignature); }
bool IsZip(const QByteArray &b) { return b.startsWith(ZipSignature); }
bool IsRtf(const QByteArray &b) { return b.startsWith("{\\rtf"); }

// Office Open XML and OpenDocument files are zip archives; the names of their
// parts (kept uncompressed in the archive's directory) tell which one.
bool IsOpenDocument(const QByteArray &b, const char *kind)
{
    // Only the first 128 bytes are searched, so the mimetype part has to sit at the very start of
    // the archive.
    return IsZip(b) && b.left(128).contains(QByteArray("application/vnd.oasis.opendocument.") + kind);
}
// Unlike IsOpenDocument, these two search the whole content for their part names.
bool IsWordXml(const QByteArray &b) { return IsZip(b) && b.contains("word/document"); }
bool IsSheetXml(const QByteArray &b) { return IsZip(b) && b.contains("xl/workbook"); }

bool HasUnicodeMark(const QByteArray &b)
{
    // Only a byte-order mark yields an encoding here, so plain UTF-8 without one gives false.
    return QStringConverter::encodingForData(b).has_value();
}

} // namespace

QStringList AnnexClasses()
{
    // Five fixed class names, always in this order.
    return {QStringLiteral("票据"), QStringLiteral("账单"), QStringLiteral("支票"), QStringLiteral("凭证"),
            QStringLiteral("其他")};
}

std::optional<AnnexKind> AnnexKindForSuffix(const QString &suffix)
{
    // The match ignores case, so "PNG" and "png" both give a picture; a suffix not listed here
    // gives no kind.
    const QString s = suffix.toLower();
    if (s == u"jpg" || s == u"jpeg" || s == u"gif" || s == u"png" || s == u"bmp")
        return AnnexKind::Picture;
    if (s == u"txt")
        return AnnexKind::Text;
    if (s == u"doc" || s == u"docx" || s == u"odt" || s == u"pdf")
        return AnnexKind::Document;
    if (s == u"xls" || s == u"xlsx" || s == u"ods")
        return AnnexKind::Spreadsheet;
    return std::nullopt;
}

AnnexCheck CheckAnnexSize(qint64 size)
{
    if (size <= 0)
        return AnnexCheck::Empty;
    // A size equal to MaxAnnexBytes is still accepted; zero or less counts as empty.
    return size > MaxAnnexBytes ? AnnexCheck::TooLarge : AnnexCheck::Ok;
}

AnnexCheck CheckAnnexContent(const QString &suffix, const QByteArray &content)
{
    // The size is checked before the bytes, so an empty or oversized file never reaches the
    // content tests.
    const AnnexCheck size = CheckAnnexSize(content.size());
    if (size != AnnexCheck::Ok)
        return size;
    const QString s = suffix.toLower();
    // Suffixes without a test below, such as the picture ones, pass on size alone.
    bool fits = true;
    if (s == u"txt") {
        // Text has no zero bytes unless it is in UTF-16 or UTF-32 with its mark.
        fits = !content.contains('\0') || HasUnicodeMark(content);
    } else if (s == u"pdf") {
        fits = IsPdf(content);
    } else if (s == u"doc") {
        // Word also saves rich text, and newer documents, under this name.
        fits = IsOle(content) || IsRtf(content) || IsZip(content);
    } else if (s == u"xls") {
        fits = IsOle(content) || IsZip(content);
    } else if (s == u"docx") {
        fits = IsWordXml(content);
    } else if (s == u"xlsx") {
        fits = IsSheetXml(content);
    } else if (s == u"odt") {
        fits = IsOpenDocument(content, "text");
    } else if (s == u"ods") {
        fits = IsOpenDocument(content, "spreadsheet");
    }
    return fits ? AnnexCheck::Ok : AnnexCheck::Mismatch;
}

QString AnnexFileSuffix(AnnexKind kind, const QByteArray &content)
{
    switch (kind) {
    case AnnexKind::Text:
        return QStringLiteral("txt");
    case AnnexKind::Picture:
        // Pictures whose leading bytes match none of the tests are written as bmp.
        if (content.startsWith("\xFF\xD8\xFF"))
            return QStringLiteral("jpg");
        if (content.startsWith("\x89PNG"))
            return QStringLiteral("png");
        if (content.startsWith("GIF8"))
            return QStringLiteral("gif");
        return QStringLiteral("bmp");
    case AnnexKind::Document:
        // PDF is tested first because its header may sit anywhere in the first kilobyte; of the
        // zip formats, OpenDocument text is tested before a Word archive, and any other bytes fall
        // back to doc.
        if (IsPdf(content))
            return QStringLiteral("pdf");
        if (IsOpenDocument(content, "text"))
            return QStringLiteral("odt");
        if (IsWordXml(content))
            return QStringLiteral("docx");
        if (IsRtf(content))
            return QStringLiteral("rtf");
        return QStringLiteral("doc");
    case AnnexKind::Spreadsheet:
        if (IsOpenDocument(content, "spreadsheet"))
            return QStringLiteral("ods");
        if (IsSheetXml(content))
            return QStringLiteral("xlsx");
        return QStringLiteral("xls");
    }
    // Reached only for a value outside the four kinds.
    return QStringLiteral("bin");
}

QString AnnexText(const QByteArray &content)
{
    // A byte-order mark chooses the decoder; otherwise strict UTF-8 is tried, and any decoding
    // error sends the bytes to FromGbk instead.
    if (const auto marked = QStringConverter::encodingForData(content)) {
        QStringDecoder decode(*marked);
        return decode(content);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(content);
    if (!utf8.hasError())
        return text;
    return FromGbk(content);
}

QString AnnexStore::transactionText(qint64 dedId)
{
    RecordSet r = m_db.query(QStringLiteral("SELECT DDate, JYType, DMoneys, HKBJMoneys FROM DebtRecord_Detail "
                                            "WHERE DEDID = ?"),
                             {dedId});
    // A transaction that is not there gives an empty string.
    if (r.isEmpty())
        return {};
    // The text is the first 10 characters of DDate, the type, and the sum of both money columns:
    // 100 and 50 give 150 formatted with 2 passed to toString.
    const Money sum = r.money(QStringLiteral("DMoneys")) + r.money(QStringLiteral("HKBJMoneys"));
    return r.text(QStringLiteral("DDate")).left(10) + QStringLiteral(", ") + r.text(QStringLiteral("JYType"))
        + QStringLiteral(", ￥") + sum.toString(2);
}

bool AnnexStore::transactionExists(qint64 dedId)
{
    // scalar() yields an invalid value when no row matches.
    return m_db.scalar(QStringLiteral("SELECT 1 FROM DebtRecord_Detail WHERE DEDID = ?"), {dedId}).isValid();
}

namespace {

// length() of a blob is read from the row's header; anything that looks into
// the content would read (and decipher) every attachment in full.
const QString RowColumns = QStringLiteral(
    "SELECT DRAID, DEDID, AType, AName, IFNULL(length(AMemo), 0) AS Size FROM DebtRecord_Accessories ");

AnnexRow ReadRow(const RecordSet &r)
{
    AnnexRow row;
    row.id = r.integer(QStringLiteral("DRAID"));
    row.dedId = r.integer(QStringLiteral("DEDID"));
    // An out-of-range AType is clamped into 0 to 3: 7 reads as 3 and -1 as 0.
    row.kind = AnnexKind(qBound(0, int(r.integer(QStringLiteral("AType"))), 3));
    row.name = r.text(QStringLiteral("AName"));
    // A null AMemo has size 0 through the IFNULL in RowColumns.
    row.size = r.integer(QStringLiteral("Size"));
    return row;
}

} // namespace

QList<AnnexRow> AnnexStore::list(qint64 dedId)
{
    // Rows come back in ascending DRAID order.
    RecordSet r = m_db.query(RowColumns + QStringLiteral("WHERE DEDID = ? ORDER BY DRAID"), {dedId});
    QList<AnnexRow> rows;
    for (r.first(); !r.eof(); r.next())
        rows << ReadRow(r);
    return rows;
}

std::optional<AnnexRow> AnnexStore::row(qint64 id)
{
    RecordSet r = m_db.query(RowColumns + QStringLiteral("WHERE DRAID = ?"), {id});
    // An unknown id gives no row.
    if (r.isEmpty())
        return std::nullopt;
    return ReadRow(r);
}

QByteArray AnnexStore::content(qint64 id)
{
    // A missing row gives an invalid value, whose byte array is empty.
    return m_db.scalar(QStringLiteral("SELECT AMemo FROM DebtRecord_Accessories WHERE DRAID = ?"), {id})
        .toByteArray();
}

qint64 AnnexStore::add(qint64 dedId, AnnexKind kind, const QString &name, const QByteArray &content)
{
    Transaction t(m_db);
    m_db.exec(QStringLiteral("INSERT INTO DebtRecord_Accessories (DEDID, AType, AName, AMemo) VALUES (?, ?, ?, ?)"),
              {dedId, int(kind), name, content});
    // The new id is read straight after the insert, before the count update runs.
    const qint64 id = m_db.lastInsertId();
    writeCount(dedId);
    t.commit();
    return id;
}

bool AnnexStore::remove(qint64 id)
{
    Transaction t(m_db);
    // The DEDID is read before the delete, since the count cannot be found from a row that is
    // gone; an unknown id returns false without deleting anything.
    const QVariant dedId = m_db.scalar(QStringLiteral("SELECT DEDID FROM DebtRecord_Accessories WHERE DRAID = ?"), {id});
    if (!dedId.isValid())
        return false;
    m_db.exec(QStringLiteral("DELETE FROM DebtRecord_Accessories WHERE DRAID = ?"), {id});
    writeCount(dedId.toLongLong());
    t.commit();
    return true;
}

bool AnnexStore::setClass(qint64 id, const QString &name)
{
    // Only AName changes, so the attachment count stays as it was and no transaction is opened;
    // true only when a row was updated.
    m_db.exec(QStringLiteral("UPDATE DebtRecord_Accessories SET AName = ? WHERE DRAID = ?"), {name, id});
    return m_db.changes() > 0;
}

void AnnexStore::refreshCount(qint64 dedId)
{
    // The same recount for callers outside add() and remove(), in a transaction of its own.
    Transaction t(m_db);
    writeCount(dedId);
    t.commit();
}

void AnnexStore::writeCount(qint64 dedId)
{
    // Recounting the rows instead of adding or subtracting one means repeated calls leave the same
    // count; dedId is bound twice, once for each placeholder.
    m_db.exec(QStringLiteral("UPDATE DebtRecord_Detail SET AffixNum = "
                             "(SELECT COUNT(1) FROM DebtRecord_Accessories WHERE DEDID = ?) WHERE DEDID = ?"),
              {dedId, dedId});
}
