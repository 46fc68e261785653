#pragma once

#include "core/search/base/SearchQuery.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class Database;
class RowCursor;

// A search statement cut at its ORDER BY: the rows it selects and the order
// asked for (empty when none). The statements are the program's own texts,
// every typed value a bound parameter, so no ORDER BY stands in a value.
struct SearchParts
{
    QString select;
    QString order;
};
SearchParts SplitSearchOrder(const QString &sql);

// What one aggregate query over a search's rows gives: the count, the sum of
// the total column and, for each money column asked for, its widest figure as
// a cell shows it (two decimals; empty when the column has no figure).
struct SearchTotals
{
    int count = 0;
    Money total;
    QHash<QString, QString> widest;
};

// Counts and sums the rows of the statement (its ORDER BY, if any, left out)
// in one pass of the engine. Amounts are read as a cell reads them (a NULL
// adds nothing). Raises DbError.
SearchTotals RunSearchTotals(Database &db, const SearchStatement &statement, const QString &totalField,
                             const QStringList &moneyFields = {});

// The rows of a search, read as they are needed: the keys of the rows in the
// statement's order come a page at a time from one statement that stays open
// between pages (a read on the window's connection, which writes of the same
// connection pass), and a row's cells are read again by its key when shown.
// Only the keys read so far are held: eight bytes a row.
//
// The order is the statement's own, ties broken by the key, so that reading
// again gives the same rows in the same order.
class SearchRows
{
public:
    // statement: "SELECT ... FROM t WHERE ...", optionally followed by an
    // ORDER BY; keyField: its column holding the records' integer key.
    // Raises DbError when the statement does not prepare.
    SearchRows(Database &db, const SearchStatement &statement, const QString &keyField);
    ~SearchRows();
    SearchRows(const SearchRows &) = delete;
    SearchRows &operator=(const SearchRows &) = delete;

    const SearchStatement &statement() const { return m_statement; }
    const QString &keyField() const { return m_keyField; }

    // The keys read so far, in order.
    int fetched() const { return int(m_keys.size()); }
    bool atEnd() const { return m_atEnd; }
    qint64 key(int row) const { return row >= 0 && row < m_keys.size() ? m_keys[row] : 0; }
    // Reads up to n more keys; returns how many came. Raises DbError, and
    // reads nothing more after that.
    int fetch(int n);
    // The row of the key among those read, reading on until it comes; -1 when
    // the statement has no such row.
    int rowOfKey(qint64 key);

    // Lets go of the open statement (the window closed or the connection must
    // be quiet). The next fetch opens it again and goes on after the rows read.
    void release();
    bool holdsStatement() const { return m_cursor != nullptr; }

    // The statement's column names.
    QStringList fieldNames() const { return m_fields; }
    // The column's index among fieldNames, letter case ignored; -1 when none.
    int fieldIndex(const QString &field) const;

    // The cells of the rows first..first+count-1 (among those read), one list
    // of fieldNames' values per row, read by their keys. A row whose record is
    // gone or no longer matches the statement comes back empty.
    QVector<QVector<QVariant>> readRows(int first, int count) const;

    // A cursor over every row of the statement in its order, read or not,
    // with the columns of fieldNames. Raises DbError.
    std::unique_ptr<RowCursor> openAllRows() const;

private:
    void open();

    Database &m_db;
    SearchStatement m_statement;
    QString m_keyField;
    QString m_keySql;
    QString m_rowsSql;
    QString m_keyRowsSql;
    QStringList m_fields;
    std::unique_ptr<RowCursor> m_cursor;
    QVector<qint64> m_keys;
    bool m_atEnd = false;
};
