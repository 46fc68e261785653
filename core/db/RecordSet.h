#pragma once

#include "core/db/Database.h"
#include "core/db/Money.h"

#include <QDateTime>
#include <QHash>
#include <QVector>

// The rows of one statement, held in memory, read by column name without regard
// to case. When bound to a table (setTable, or the table of "SELECT ... FROM t"
// given to open), rows can be appended, edited, posted, cancelled and deleted;
// the identity key is filled in after post. In batch mode posted changes and
// deletions are held back until applyUpdates(); cancelUpdates() or a fresh
// open() drops them and they never reach the file.
class RecordSet
{
public:
    enum class State { Browse, Insert, Edit };

    explicit RecordSet(Database &db, const QString &table = {});

    void open(const QString &sql, const QVariantList &params = {});
    void requery();
    void setTable(const QString &table);
    QString table() const { return m_table; }
    QString keyColumn() const { return m_key; }

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    bool bof() const { return m_pos <= 0; }
    void first() { m_pos = 0; }
    void last() { m_pos = m_rows.isEmpty() ? 0 : int(m_rows.size()) - 1; }
    void next() { if (m_pos < m_rows.size()) ++m_pos; }
    void prior() { if (m_pos > 0) --m_pos; }
    int position() const { return m_pos; }
    void setPosition(int row) { m_pos = row; }
    // Moves to the first row whose column equals the value; false when none does.
    bool locate(const QString &column, const QVariant &value);

    QStringList fieldNames() const { return m_columns; }
    int fieldIndex(const QString &column) const;
    bool hasField(const QString &column) const { return fieldIndex(column) >= 0; }

    QVariant value(int column) const;
    QVariant value(const QString &column) const;
    QVariant valueAt(int row, const QString &column) const;
    QString text(const QString &column) const { return value(column).toString(); }
    qint64 integer(const QString &column) const { return value(column).toLongLong(); }
    Money money(const QString &column) const { return Money::fromVariant(value(column)); }
    // A stored date-time ("yyyy-MM-dd HH:mm:ss", or a day alone at midnight);
    // invalid for NULL.
    QDateTime dateTime(const QString &column) const;
    bool isNull(const QString &column) const;

    State state() const { return m_state; }
    void append();
    void edit();
    void setValue(const QString &column, const QVariant &value);
    void post();
    void cancel();
    void remove();

    void setBatchMode(bool on) { m_batch = on; }
    bool batchMode() const { return m_batch; }
    bool hasPendingUpdates() const;
    void applyUpdates();
    void cancelUpdates();

private:
    enum class RowStatus { Unchanged, Inserted, Modified };
    struct Row
    {
        QVector<QVariant> values;
        RowStatus status = RowStatus::Unchanged;
        QVector<bool> changed;
    };

    void requireTable() const;
    void requireRow() const;
    QString quoted(const QString &identifier) const;
    void writeRow(Row &row);
    void deleteRow(const Row &row);
    void reloadRow(Row &row);

    Database &m_db;
    QString m_table;
    QString m_key;
    QString m_sql;
    QVariantList m_params;
    QStringList m_columns;
    QHash<QString, int> m_index;
    QVector<Row> m_rows;
    QVector<Row> m_deleted;
    int m_pos = 0;
    State m_state = State::Browse;
    Row m_buffer;
    int m_editRow = -1;
    bool m_batch = false;
};
