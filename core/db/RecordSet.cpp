/*
 * Loads the whole result of a statement into memory, with a lower-cased name index, and serves
 * navigation and typed reads at a cursor position. Changes go through one buffer: append or edit
 * fills m_buffer, setValue marks columns changed, and post either writes at once through writeRow
 * or stores the row with its status for applyUpdates. writeRow builds INSERT or UPDATE from the
 * changed columns only, never the key, and reloadRow reads an inserted row back. Batch deletions
 * wait in m_deleted and are replayed first, inside one Transaction.
 */
#include "core/db/RecordSet.h"

#include <QRegularExpression>
#include <sqlcipher/sqlite3.h>

RecordSet::RecordSet(Database &db, const QString &table)
    : m_db(db)
{
    if (!table.isEmpty())
        setTable(table);
}

// An empty key leaves every write refused by requireTable.
void RecordSet::setTable(const QString &table)
{
    m_table = table;
    m_key = m_db.primaryKey(table);
}

// Resets everything, including rows posted or removed in batch mode, so those changes never reach
// the file.
void RecordSet::open(const QString &sql, const QVariantList &params)
{
    m_sql = sql;
    m_params = params;
    m_rows.clear();
    m_deleted.clear();
    m_columns.clear();
    m_index.clear();
    m_pos = 0;
    m_state = State::Browse;
    m_editRow = -1;

    // Only guessed when no table was set. "SELECT * FROM Accounts WHERE id = ?" captures Accounts;
    // "FROM a, b" fails the pattern, and "FROM a JOIN b" counts two words below.
    if (m_table.isEmpty()) {
        // "SELECT ... FROM Table" with a single table names the table to write to.
        static const QRegularExpression single(
            QStringLiteral("^\\s*select\\b.*?\\bfrom\\s+\"?([A-Za-z_][A-Za-z0-9_]*)\"?\\s*(where\\b.*|order\\b.*|limit\\b.*)?$"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        // Only a plain statement on one table: a second FROM (a sub-query) or a join
        // leaves the result read-only rather than guessing the table.
        static const QRegularExpression from(QStringLiteral("\\bfrom\\b|\\bjoin\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = single.match(sql);
        if (m.hasMatch() && sql.count(from) == 1 && m_db.hasTable(m.captured(1))) {
            m_table = m.captured(1);
            m_key = m_db.primaryKey(m_table);
        }
    }

    sqlite3_stmt *stmt = m_db.prepare(sql, params);
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        // m_columns keeps every name in order, duplicates included; m_index keeps the first column
        // of each lower-cased name.
        m_columns << name;
        if (!m_index.contains(name.toLower()))
            m_index.insert(name.toLower(), i);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        row.values.resize(n);
        row.changed.resize(n);
        for (int i = 0; i < n; ++i)
            row.values[i] = ColumnValue(stmt, i);
        m_rows.push_back(std::move(row));
    }
    // Finalized before the check so the statement is released even though raise throws.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        m_db.raise(sql);
}

void RecordSet::requery()
{
    const int pos = m_pos;
    open(m_sql, m_params);
    // Clamps the old position into the new rows: position 7 with 5 rows left becomes 4, and no
    // rows gives 0.
    m_pos = qBound(0, pos, qMax(0, recordCount() - 1));
}

bool RecordSet::locate(const QString &column, const QVariant &value)
{
    const int c = fieldIndex(column);
    if (c < 0)
        return false;
    for (int i = 0; i < m_rows.size(); ++i) {
        // Falls back to comparing text, so an integer 5 matches "5"; an empty text never matches
        // by text, so "" does not match every NULL.
        if (m_rows[i].values[c] == value
            || (m_rows[i].values[c].toString() == value.toString() && !value.toString().isEmpty())) {
            m_pos = i;
            return true;
        }
    }
    return false;
}

int RecordSet::fieldIndex(const QString &column) const
{
    return m_index.value(column.toLower(), -1);
}

QVariant RecordSet::value(int column) const
{
    // While inserting or editing, reads come from the buffer, so values set before post are seen.
    if (m_state != State::Browse && column >= 0 && column < m_buffer.values.size())
        return m_buffer.values[column];
    if (m_pos < 0 || m_pos >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QVariant();
    return m_rows[m_pos].values[column];
}

QVariant RecordSet::value(const QString &column) const
{
    const int c = fieldIndex(column);
    // Unknown names throw here, while the index overload and valueAt return an invalid QVariant.
    if (c < 0)
        throw DbError(QStringLiteral("no column %1").arg(column));
    return value(c);
}

// Reads stored rows only, ignoring the cursor and any unposted buffer.
QVariant RecordSet::valueAt(int row, const QString &column) const
{
    const int c = fieldIndex(column);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows[row].values[c];
}

bool RecordSet::isNull(const QString &column) const
{
    const QVariant v = value(column);
    return !v.isValid() || v.isNull();
}

void RecordSet::requireTable() const
{
    if (m_table.isEmpty() || m_key.isEmpty())
        throw DbError(QStringLiteral("result cannot be changed: no table with a key"));
}

void RecordSet::requireRow() const
{
    if (m_pos < 0 || m_pos >= m_rows.size())
        throw DbError(QStringLiteral("no current row"));
}

QString RecordSet::quoted(const QString &identifier) const
{
    QString q = identifier;
    // Doubles embedded quotes: my"col becomes "my""col".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void RecordSet::append()
{
    requireTable();
    if (m_state != State::Browse)
        cancel();
    // Every column starts invalid and unchanged; unchanged columns are left out of the INSERT, so
    // the table's defaults fill them.
    m_buffer = Row();
    m_buffer.values.resize(m_columns.size());
    m_buffer.changed.resize(m_columns.size());
    m_buffer.status = RowStatus::Inserted;
    m_state = State::Insert;
    m_editRow = -1;
}

void RecordSet::edit()
{
    requireTable();
    requireRow();
    if (m_state != State::Browse)
        cancel();
    // The copy keeps the row's status, so an unwritten batch insert stays an insert; changed is
    // reset so only columns set from here on count.
    m_buffer = m_rows[m_pos];
    m_buffer.changed.fill(false, m_columns.size());
    m_editRow = m_pos;
    m_state = State::Edit;
}

void RecordSet::setValue(const QString &column, const QVariant &value)
{
    if (m_state == State::Browse)
        throw DbError(QStringLiteral("not in insert or edit mode"));
    const int c = fieldIndex(column);
    if (c < 0)
        throw DbError(QStringLiteral("no column %1").arg(column));
    m_buffer.values[c] = value;
    // Marked changed even when the value is the same as before.
    m_buffer.changed[c] = true;
}

void RecordSet::writeRow(Row &row)
{
    const int keyIndex = fieldIndex(m_key);
    QStringList names;
    QVariantList params;
    for (int i = 0; i < m_columns.size(); ++i) {
        // The key is never written: the engine assigns it on insert, and it identifies the row on
        // update.
        if (!row.changed[i] || i == keyIndex)
            continue;
        names << quoted(m_columns[i]);
        params << row.values[i];
    }
    if (row.status == RowStatus::Inserted) {
        if (names.isEmpty()) {
            m_db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table)));
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            // With name and amount changed this runs INSERT INTO "t" ("name", "amount") VALUES (?,
            // ?).
            m_db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(m_table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      params);
        }
        // The new key comes from lastInsertId, then reloadRow fetches the values the table filled
        // in.
        if (keyIndex >= 0)
            row.values[keyIndex] = QVariant(m_db.lastInsertId());
        reloadRow(row);
    } else if (row.status == RowStatus::Modified && !names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral(" = ?");
        // The key goes last to match the placeholder in WHERE.
        params << row.values[keyIndex];
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(quoted(m_table), sets.join(QStringLiteral(", ")), quoted(m_key)),
                  params);
    }
    row.status = RowStatus::Unchanged;
    row.changed.fill(false, m_columns.size());
}

void RecordSet::reloadRow(Row &row)
{
    // Defaults filled in by the table come back into the row.
    const int keyIndex = fieldIndex(m_key);
    if (keyIndex < 0)
        return;
    const QStringList tableColumns = m_db.columns(m_table);
    QStringList names;
    QVector<int> targets;
    for (int i = 0; i < m_columns.size(); ++i) {
        // Only columns the table has are read back; aliases and computed columns keep their
        // values.
        if (tableColumns.contains(m_columns[i], Qt::CaseInsensitive)) {
            names << quoted(m_columns[i]);
            targets << i;
        }
    }
    RecordSet fresh(m_db);
    fresh.open(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                   .arg(names.join(QStringLiteral(", ")), quoted(m_table), quoted(m_key)),
               {row.values[keyIndex]});
    // A row no longer found by its key leaves the values as they are.
    if (fresh.isEmpty())
        return;
    for (int j = 0; j < targets.size(); ++j)
        row.values[targets[j]] = fresh.value(j);
}

void RecordSet::deleteRow(const Row &row)
{
    const int keyIndex = fieldIndex(m_key);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(m_table), quoted(m_key)),
              {row.values[keyIndex]});
}

void RecordSet::post()
{
    if (m_state == State::Browse)
        return;
    Row row = m_buffer;
    if (m_state == State::Edit && row.status == RowStatus::Unchanged)
        row.status = RowStatus::Modified;
    if (!m_batch) {
        // writeRow marks the row unchanged, so rows posted outside batch mode are stored with no
        // pending status.
        writeRow(row); // throws; the buffer stays in insert or edit mode
    } else if (m_state == State::Edit) {
        // Remember every column changed since the last apply.
        const Row &old = m_rows[m_editRow];
        for (int i = 0; i < row.changed.size(); ++i)
            row.changed[i] = row.changed[i] || old.changed.value(i);
        if (old.status == RowStatus::Inserted)
            row.status = RowStatus::Inserted;
    }
    if (m_state == State::Insert) {
        // A new row goes to the end and the cursor moves to it.
        m_rows.push_back(row);
        m_pos = int(m_rows.size()) - 1;
    } else {
        m_rows[m_editRow] = row;
        m_pos = m_editRow;
    }
    m_state = State::Browse;
    m_editRow = -1;
    m_buffer = Row();
}

void RecordSet::cancel()
{
    // Drops the buffer only; the stored row keeps the values it had before edit.
    m_state = State::Browse;
    m_editRow = -1;
    m_buffer = Row();
}

void RecordSet::remove()
{
    requireTable();
    if (m_state != State::Browse)
        cancel();
    requireRow();
    Row row = m_rows[m_pos];
    // Rows inserted in batch mode and never written are simply dropped; other batch deletions wait
    // for applyUpdates.
    if (!m_batch)
        deleteRow(row);
    else if (row.status != RowStatus::Inserted)
        m_deleted.push_back(row);
    m_rows.removeAt(m_pos);
    // The cursor stays on the same index, now showing the next row, and steps back only past the
    // end: removing row 2 of 3 leaves position 1.
    if (m_pos >= m_rows.size() && m_pos > 0)
        --m_pos;
}

bool RecordSet::hasPendingUpdates() const
{
    if (!m_deleted.isEmpty())
        return true;
    for (const Row &r : m_rows)
        if (r.status != RowStatus::Unchanged)
            return true;
    return false;
}

void RecordSet::applyUpdates()
{
    if (!hasPendingUpdates())
        return;
    requireTable();
    // Works on a copy: when a write throws, the Transaction rolls back on leaving, m_rows and
    // m_deleted are left as they were, and applyUpdates can run again.
    QVector<Row> rows = m_rows;
    Transaction t(m_db);
    // Deletions run before inserts and updates.
    for (const Row &r : m_deleted)
        deleteRow(r);
    for (Row &r : rows)
        if (r.status != RowStatus::Unchanged)
            writeRow(r);
    t.commit();
    m_rows = rows;
    m_deleted.clear();
}

void RecordSet::cancelUpdates()
{
    // With no statement opened there is nothing to reload, so the rows are just dropped; otherwise
    // requery reads the file again, and open clears every pending change.
    if (m_sql.isEmpty()) {
        m_rows.clear();
        m_deleted.clear();
        return;
    }
    requery();
}

QDateTime RecordSet::dateTime(const QString &column) const
{
    // Throws for an unknown column, because isNull reads by name.
    if (isNull(column))
        return {};
    const QVariant v = value(column);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString t = v.toString();
    QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return d;
}
