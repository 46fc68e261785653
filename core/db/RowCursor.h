#pragma once

#include "core/db/Database.h"
#include "core/db/Money.h"

#include <QByteArrayView>
#include <QString>

// The rows of one statement read one at a time, straight from the engine:
// nothing is held but the current row, and a cell becomes a value only when
// it is asked for. For long listings (the command line's searches) where a
// RecordSet would keep every cell of every row.
class RowCursor
{
public:
    // Prepares the statement with its bound parameters; raises DbError.
    RowCursor(Database &db, const QString &sql, const QVariantList &params = {});
    ~RowCursor();
    RowCursor(const RowCursor &) = delete;
    RowCursor &operator=(const RowCursor &) = delete;

    // Moves to the next row; false after the last. Raises DbError.
    bool next();

    // The column's index by name, letter case ignored; -1 when there is none.
    int fieldIndex(const QString &column) const;
    bool isNull(int column) const;
    // The cell as RecordSet::value(column).toString() gives it.
    QString text(int column) const;
    // The cell as Money::fromVariant gives it (NULL as zero).
    Money money(int column) const;
    int columnCount() const;
    QString columnName(int column) const;

    // The cell as the engine holds it, for writers that take it without a
    // QVariant in between.
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // A text cell's UTF-8 bytes as stored (not checked), followed by a NUL;
    // valid until the next call on the cursor.
    QByteArrayView utf8(int column) const;
    // The cell as RecordSet::value(column) gives it.
    QVariant value(int column) const;

private:
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    Database &m_db;
};
