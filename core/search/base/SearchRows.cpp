/*
 * Reads a search's result by key as it is needed, and computes its totals inside the engine.
 * SplitSearchOrder cuts the statement at its ORDER BY. RunSearchTotals wraps the remaining select
 * in one aggregate query, using money aggregates it registers on the connection. From the same
 * select, SearchRows builds three statements: a key query, a whole-row query and a by-key lookup.
 * fetch pages keys from the open key cursor into m_keys, and release and open let that cursor go
 * and later reopen it past the keys already held. readRows fetches the cells for a stretch of held
 * keys with one IN query.
 */
#include "core/search/base/SearchRows.h"

#include "core/db/Database.h"
#include "core/db/RowCursor.h"

#include <sqlcipher/sqlite3.h>

#include <cmath>

namespace {

QString quotedName(const QString &name)
{
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The money aggregates, reading an amount as Money::fromVariant reads a cell.
enum class MoneyAggregate { Sum, Min, Max };

// Amounts are kept in Money units. any tells the first value from later ones, so min and max start
// from that value rather than from 0.
struct MoneyState
{
    qint64 sum = 0;
    qint64 min = 0;
    qint64 max = 0;
    bool any = false;
};

void moneyStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    // SQLite hands back the same zeroed state for each step of a group. A null means it could not
    // allocate, and the value is skipped.
    auto *state = static_cast<MoneyState *>(sqlite3_aggregate_context(context, sizeof(MoneyState)));
    if (!state)
        return;
    sqlite3_value *v = argv[0];
    qint64 units = 0;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        // An integer cell is a whole amount, so 12 becomes 12 * Money::Scale units.
        units = sqlite3_value_int64(v) * Money::Scale;
        break;
    case SQLITE_FLOAT:
        // A real goes through Money::fromDouble and takes its rounding.
        units = Money::fromDouble(sqlite3_value_double(v)).units();
        break;
    default: {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                               sqlite3_value_bytes(v));
        // A blank cell shows nothing: it adds nothing and is no figure.
        if (text.trimmed().isEmpty())
            return;
        // Text that does not parse counts as zero and still counts as a figure for min and max.
        units = Money::parse(text).value_or(Money()).units();
        break;
    }
    }
    state->sum += units;
    state->min = state->any ? qMin(state->min, units) : units;
    state->max = state->any ? qMax(state->max, units) : units;
    state->any = true;
}

void moneyFinal(sqlite3_context *context)
{
    // A size of 0 returns the group's state without allocating one. It is null when the group had
    // no rows at all.
    auto *state = static_cast<MoneyState *>(sqlite3_aggregate_context(context, 0));
    // The kind comes back from the user-data pointer the function was registered with.
    const auto kind = MoneyAggregate(reinterpret_cast<quintptr>(sqlite3_user_data(context)));
    // An empty sum gives 0, while the min or max of no figures gives NULL.
    if (kind == MoneyAggregate::Sum) {
        sqlite3_result_int64(context, state ? state->sum : 0);
        return;
    }
    if (!state || !state->any) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, kind == MoneyAggregate::Min ? state->min : state->max);
}

void registerMoneyAggregates(Database &db)
{
    // The functions are registered on every RunSearchTotals call. Registering the same name and
    // argument count again replaces the earlier definition.
    const std::pair<const char *, MoneyAggregate> functions[] = {
        {"hb_money_sum", MoneyAggregate::Sum}, {"hb_money_min", MoneyAggregate::Min}, {"hb_money_max", MoneyAggregate::Max}};
    for (const auto &[name, kind] : functions)
        if (sqlite3_create_function_v2(db.handle(), name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       reinterpret_cast<void *>(quintptr(kind)), nullptr, moneyStep, moneyFinal, nullptr)
            != SQLITE_OK)
            throw DbError(QStringLiteral("%1: %2").arg(QString::fromLatin1(name),
                                                       QString::fromUtf8(sqlite3_errmsg(db.handle()))));
}

} // namespace

SearchParts SplitSearchOrder(const QString &sql)
{
    // The last occurrence is taken, and the match needs the surrounding spaces and upper case, as
    // orderedBy writes it. Without it the whole text is the select and the order is empty.
    static const QString orderBy = QStringLiteral(" ORDER BY ");
    const qsizetype at = sql.lastIndexOf(orderBy);
    if (at < 0)
        return {sql, QString()};
    return {sql.left(at), sql.mid(at + orderBy.size()).trimmed()};
}

SearchTotals RunSearchTotals(Database &db, const SearchStatement &statement, const QString &totalField,
                             const QStringList &moneyFields)
{
    // This is checked first because the aggregates are registered on the raw handle.
    if (!db.handle())
        throw DbError(QStringLiteral("database not open"));
    registerMoneyAggregates(db);
    QStringList columns{QStringLiteral("count(*)")};
    // Without a total field the column is the constant 0, which reads back as a zero total.
    columns << (totalField.isEmpty() ? QStringLiteral("0") : QStringLiteral("hb_money_sum(%1)").arg(quotedName(totalField)));
    for (const QString &field : moneyFields)
        columns << QStringLiteral("hb_money_min(%1)").arg(quotedName(field))
                << QStringLiteral("hb_money_max(%1)").arg(quotedName(field));
    // The ORDER BY is left out because none of these aggregates depends on row order.
    const QString sql = QStringLiteral("SELECT %1 FROM (%2)")
                            .arg(columns.join(QStringLiteral(", ")), SplitSearchOrder(statement.sql).select);
    RowCursor row(db, sql, statement.params);
    SearchTotals totals;
    // Without a row, the defaults come back: a zero count and total, and no widest entries.
    if (!row.next())
        return totals;
    totals.count = int(row.integer(0));
    totals.total = Money::fromUnits(row.integer(1));
    for (int i = 0; i < moneyFields.size(); ++i) {
        QString widest;
        // Whichever of min and max prints longer becomes the widest. A minimum of -1234.5 prints
        // longer than a maximum of 99, so its text is kept; a field with no figures keeps an empty
        // text.
        for (const int c : {2 + 2 * i, 3 + 2 * i}) {
            if (row.isNull(c))
                continue;
            const QString text = Money::fromUnits(row.integer(c)).toString(2);
            if (text.size() > widest.size())
                widest = text;
        }
        totals.widest.insert(moneyFields[i], widest);
    }
    return totals;
}

SearchRows::SearchRows(Database &db, const SearchStatement &statement, const QString &keyField)
    : m_db(db), m_statement(statement), m_keyField(keyField)
{
    const SearchParts parts = SplitSearchOrder(statement.sql);
    const QString key = quotedName(keyField);
    // Ties in the order asked for keep the order of the keys, as a scan of the
    // table gives them.
    const QString order = parts.order.isEmpty() ? key : parts.order + QStringLiteral(", ") + key;
    // Three statements come from one select: keys in order for paging, every full row in order for
    // export, and an IN prefix that readRows closes with its own question marks.
    m_keySql = QStringLiteral("SELECT %1 FROM (%2) ORDER BY %3").arg(key, parts.select, order);
    m_rowsSql = QStringLiteral("SELECT * FROM (%1) ORDER BY %2").arg(parts.select, order);
    m_keyRowsSql = QStringLiteral("SELECT * FROM (%1) WHERE %2 IN (").arg(parts.select, key);
    open();
    // LIMIT 0 prepares the select only to learn its column names, without reading a row.
    RowCursor names(db, QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(parts.select), statement.params);
    for (int c = 0; c < names.columnCount(); ++c)
        m_fields << names.columnName(c);
}

SearchRows::~SearchRows() = default;

void SearchRows::open()
{
    // Reopening steps again from the first row, relying on the key tie-break for the same order.
    // If fewer rows exist now than keys are held, the result counts as ended.
    m_cursor = std::make_unique<RowCursor>(m_db, m_keySql, m_statement.params);
    // Opened again after a release: on past the rows already read.
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (!m_cursor->next()) {
            m_cursor.reset();
            m_atEnd = true;
            return;
        }
    }
}

void SearchRows::release()
{
    // Only the cursor goes; m_keys and m_atEnd stay, so a later fetch resumes where reading
    // stopped.
    m_cursor.reset();
}

int SearchRows::fetch(int n)
{
    // Once at the end, including after an error, fetch reads nothing and opens no statement.
    if (m_atEnd || n <= 0)
        return 0;
    int got = 0;
    try {
        // A released cursor is reopened here, past the keys already held.
        if (!m_cursor)
            open();
        // open may itself reach the end and leave m_cursor null, which ends the loop.
        while (m_cursor && got < n) {
            if (!m_cursor->next()) {
                m_atEnd = true;
                // Nothing more to read: the statement goes, so that nothing
                // stays open on the connection.
                m_cursor.reset();
                break;
            }
            m_keys.append(m_cursor->integer(0));
            ++got;
        }
    } catch (const DbError &) {
        // On a database error the cursor is dropped and the reader marked ended before the error
        // goes on. Later fetches then return 0.
        m_cursor.reset();
        m_atEnd = true;
        throw;
    }
    return got;
}

int SearchRows::rowOfKey(qint64 key)
{
    // The held keys are searched first. After that, keys are read 1024 at a time and only the new
    // ones are searched. With 2000 keys held and the key at row 2499, one page brings it in.
    qsizetype row = m_keys.indexOf(key);
    while (row < 0 && !m_atEnd) {
        const qsizetype from = m_keys.size();
        // A page that brings nothing ends the search with -1.
        if (fetch(1024) == 0)
            break;
        row = m_keys.indexOf(key, from);
    }
    return int(row);
}

int SearchRows::fieldIndex(const QString &field) const
{
    // Names are compared case-insensitively, as SQL treats column names.
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields[c].compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVector<QVector<QVariant>> SearchRows::readRows(int first, int count) const
{
    QVector<QVector<QVariant>> out;
    // The range is clamped to the held keys. With 100 keys held, first 90 and count 20 reads rows
    // 90 to 99.
    first = qMax(0, first);
    count = qMin(count, fetched() - first);
    if (count <= 0)
        return out;
    out.resize(count);
    // rowOf maps each key to its output slot, because the IN query returns rows in no particular
    // order.
    QHash<qint64, int> rowOf;
    QStringList marks;
    // The statement's own values come first, then one per key. This matches the select's question
    // marks followed by those of the IN list.
    QVariantList params = m_statement.params;
    for (int i = 0; i < count; ++i) {
        rowOf.insert(m_keys[first + i], i);
        marks << QStringLiteral("?");
        params << m_keys[first + i];
    }
    RowCursor row(m_db, m_keyRowsSql + marks.join(QLatin1Char(',')) + QLatin1Char(')'), params);
    // The key column is found among the statement's fields, and its integer picks the slot.
    const int key = fieldIndex(m_keyField);
    const int columns = int(m_fields.size());
    while (row.next()) {
        const auto at = rowOf.constFind(row.integer(key));
        // A row whose key was not asked for is skipped. A slot that no row filled stays an empty
        // list.
        if (at == rowOf.constEnd())
            continue;
        QVector<QVariant> &values = out[*at];
        values.resize(columns);
        for (int c = 0; c < columns; ++c)
            values[c] = row.value(c);
    }
    return out;
}

std::unique_ptr<RowCursor> SearchRows::openAllRows() const
{
    // Runs the ordered whole-row statement from its start, apart from the key cursor and the keys
    // held.
    return std::make_unique<RowCursor>(m_db, m_rowsSql, m_statement.params);
}
