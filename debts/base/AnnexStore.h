#pragma once

#include "core/db/Database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The attachments of debt transactions (DebtRecord_Accessories): what files are
// taken, how their bytes are checked and named again, and the rows with the
// transaction's attachment count kept equal to them. No widgets, no pictures:
// decoding a picture is the window's part.

// AType: the attachment's kind.
enum class AnnexKind { Text = 0, Picture = 1, Document = 2, Spreadsheet = 3 };

// The classes offered for an attachment (any text is stored).
QStringList AnnexClasses();

// The kind of a file by its extension (letter case ignored); none when the
// extension is not taken.
std::optional<AnnexKind> AnnexKindForSuffix(const QString &suffix);

// Largest file taken as an attachment.
constexpr qint64 MaxAnnexBytes = 64LL * 1024 * 1024;

enum class AnnexCheck {
    Ok,
    Empty,    // a file of no bytes
    TooLarge, // more than MaxAnnexBytes
    Mismatch  // the bytes are not what the extension says
};

// Whether a file of this size may be read at all.
AnnexCheck CheckAnnexSize(qint64 size);
// Whether the bytes of a text, document or spreadsheet fit the extension they
// came with (a picture is checked by decoding it).
AnnexCheck CheckAnnexContent(const QString &suffix, const QByteArray &content);

// The extension the stored bytes are written back with (lower case): the
// format the bytes are in, so that a saved copy and a viewer's file open as
// what they are; the kind's usual extension when the bytes do not tell.
QString AnnexFileSuffix(AnnexKind kind, const QByteArray &content);

// The text of a text attachment: by its byte-order mark when it has one,
// otherwise UTF-8, and GBK when the bytes are not valid UTF-8.
QString AnnexText(const QByteArray &content);

struct AnnexRow
{
    qint64 id = 0;     // DRAID
    qint64 dedId = 0;  // DEDID
    AnnexKind kind = AnnexKind::Text;
    QString name;      // AName, the class
    qint64 size = 0;   // bytes of AMemo
};

class AnnexStore
{
public:
    explicit AnnexStore(Database &db) : m_db(db) {}

    // The transaction's line for the window's header: "yyyy-MM-dd, 借入, ￥1000.00";
    // empty when the transaction does not exist.
    QString transactionText(qint64 dedId);
    bool transactionExists(qint64 dedId);

    // The transaction's attachments in the order they were added, without
    // their contents.
    QList<AnnexRow> list(qint64 dedId);
    std::optional<AnnexRow> row(qint64 id);
    // The stored bytes; empty when the row has none or does not exist.
    QByteArray content(qint64 id);

    // Stores a new attachment and the transaction's new attachment count in one
    // transaction; the new DRAID. Raises DbError and stores nothing on failure.
    qint64 add(qint64 dedId, AnnexKind kind, const QString &name, const QByteArray &content);
    // Deletes an attachment and brings its transaction's count up to date in one
    // transaction; false when there was no such row.
    bool remove(qint64 id);
    // Changes the class; false when there was no such row.
    bool setClass(qint64 id, const QString &name);
    // Sets the transaction's attachment count to its number of rows.
    void refreshCount(qint64 dedId);

private:
    void writeCount(qint64 dedId);

    Database &m_db;
};
