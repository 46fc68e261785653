/*
 * Wraps one prepared engine statement. The constructor prepares it and binds the parameters,
 * next() steps it row by row, and the cell readers read the current row by 0-based column index
 * directly from the statement. The statement lives as long as the cursor, and the destructor
 * finalizes it. Failures in prepare, in the parameter count or in a step are raised as DbError,
 * carrying the SQL text.
 */
#include "core/db/RowCursor.h"

#include <sqlcipher/sqlite3.h>

RowCursor::RowCursor(Database &db, const QString &sql, const QVariantList &params)
    : m_sql(sql), m_db(db)
{
    if (!db.handle())
        throw DbError(QStringLiteral("database not open"));
    const QByteArray text = sql.toUtf8();
    // The statement is finalized before each throw in the constructor, because a constructor that
    // throws never runs the destructor. After a failed prepare m_stmt is null, and finalizing null
    // does nothing.
    if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db.handle()));
        sqlite3_finalize(m_stmt);
        throw DbError(sql + QStringLiteral(": ") + message);
    }
    // A count mismatch is refused before anything is bound. With 2 placeholders and 3 values the
    // error ends in ": 2 parameters expected, 3 given".
    if (sqlite3_bind_parameter_count(m_stmt) != params.size()) {
        const int expected = sqlite3_bind_parameter_count(m_stmt);
        sqlite3_finalize(m_stmt);
        throw DbError(QStringLiteral("%1: %2 parameters expected, %3 given").arg(sql).arg(expected).arg(params.size()));
    }
    // Engine parameter positions start at 1, so list item i binds to placeholder i + 1.
    for (int i = 0; i < params.size(); ++i)
        BindValue(m_stmt, i + 1, params.at(i));
}

RowCursor::~RowCursor()
{
    sqlite3_finalize(m_stmt);
}

bool RowCursor::next()
{
    // Any other step result, such as a busy or constraint error, is raised with the connection's
    // current engine message.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DbError(m_sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db.handle())));
}

int RowCursor::fieldIndex(const QString &column) const
{
    // Linear scan on every call, and the first of two same-named columns wins. A caller reading
    // many rows should look the index up once.
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i)
        if (QString::fromUtf8(sqlite3_column_name(m_stmt, i)).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool RowCursor::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString RowCursor::text(int column) const
{
    // Text and integer cells are converted directly. Real and blob cells go through ColumnValue,
    // so the result matches value().toString().
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(m_stmt, column));
    case SQLITE_NULL:
        return {};
    default:
        return ColumnValue(m_stmt, column).toString();
    }
}

Money RowCursor::money(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        // An integer cell counts whole money units, so 12 becomes 12 × Money::Scale internal
        // units. A real cell goes through fromDouble instead.
        return Money::fromUnits(sqlite3_column_int64(m_stmt, column) * Money::Scale);
    case SQLITE_FLOAT:
        return Money::fromDouble(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return Money();
    default:
        return Money::fromVariant(ColumnValue(m_stmt, column));
    }
}

RowCursor::Type RowCursor::type(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_TEXT:
        return Type::Text;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Null;
    }
}

qint64 RowCursor::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

int RowCursor::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString RowCursor::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

double RowCursor::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView RowCursor::utf8(int column) const
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // For a NULL cell the engine gives a null pointer. An empty view over a literal is returned
    // instead, so the view still ends at a NUL.
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView("", 0);
}

QVariant RowCursor::value(int column) const
{
    return ColumnValue(m_stmt, column);
}
