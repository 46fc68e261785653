#pragma once

#include "core/db/Money.h"
#include "core/db/RecordSet.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>
#include <optional>

class Database;

// What a result column holds; decides its alignment, its footer and its cell
// kind in an exported workbook. Count is a whole number (how many times),
// right-aligned and exported as a number.
enum class ColumnKind { Text, Money, Date, Count };

// One column of a search window's result: the field it shows and its header.
struct SearchColumn
{
    QString field;
    QString header;
    ColumnKind kind = ColumnKind::Text;
    int width = 80;
};

// A search window's caption with the number of rows found: "收入查询 共有 N 条数据".
QString SearchCountCaption(const QString &caption, int count);

// The message for an amount bound that is not a number.
QString AmountCriterionMessage();

// The longest text a search criterion may hold (longer than any field it is
// compared with; the engine refuses patterns far longer) and the message for
// a longer one.
constexpr int MaxCriterionLength = 1000;
QString LongCriterionMessage();

// Builds the condition part of a search. Every typed value travels as a bound
// parameter; only field names from the caller's own code go into the text.
class SearchConditions
{
public:
    // The starting statement selects the window's columns and ends in a
    // condition that holds for every row ("... WHERE 1 = 1").
    explicit SearchConditions(const QString &startStatement) : m_sql(startStatement) {}

    // Rows of the days from..to, the whole of the last day included. A range
    // whose end comes before its start finds nothing.
    void addDateRange(const QString &field, const QDate &from, const QDate &to);
    // Equal to the text, ignoring letter case; nothing added for a blank text.
    void addEqual(const QString &field, const QString &text);
    // Containing the text literally (% _ \ are plain characters), or equal to it
    // (ignoring letter case) when exact; nothing added for a blank text.
    void addMatch(const QString &field, const QString &text, bool exact);
    // Amount bounds as typed; a blank bound is no bound. False (and nothing
    // added) when a bound is not a number.
    bool addAmountRange(const QString &field, const QString &fromText, const QString &toText);
    // A condition of the caller's own text with its bound values.
    void addCondition(const QString &condition, const QVariantList &params);

    QString sql() const { return m_sql; }
    const QVariantList &params() const { return m_params; }
    // True when addEqual or addMatch was given a text longer than
    // MaxCriterionLength; that text added no condition, and the search must
    // not run.
    bool criterionTooLong() const { return m_tooLong; }

private:
    bool tooLong(const QString &text);

    QString m_sql;
    QVariantList m_params;
    bool m_tooLong = false;
};

// Criteria given as name=value words (hbtool): the texts by their names, exact=1,
// and the dates from and to (yyyy-mm-dd). A range given by one end alone is open
// on the other side. False, with *error telling what is wrong, for an unknown
// name, a word without "=" or a date that is none.
struct CriteriaWords
{
    QList<std::pair<QString, QString *>> texts;
    bool *exact = nullptr;
    std::optional<QDate> *from = nullptr;
    QDate *to = nullptr;
};
bool ParseCriteriaWords(const QStringList &words, const CriteriaWords &targets, QString *error);

// A search statement and its values, with the sort a header click asked for.
struct SearchStatement
{
    QString sql;
    QVariantList params;

    // The statement ordered by a column of the window's own list; an index
    // outside the list leaves it unordered.
    SearchStatement orderedBy(const QVector<SearchColumn> &columns, int column, bool descending) const;
};

// The rows a search found, their count and the sum of the money column.
struct SearchResult
{
    std::unique_ptr<RecordSet> rows;
    Money total;
    int count() const { return rows ? rows->recordCount() : 0; }
};

// Runs the statement; raises DbError when it fails. totalField names the
// column that is summed (empty for none).
SearchResult RunSearch(Database &db, const SearchStatement &statement, const QString &totalField);

// The header click rule of the search windows: a new column starts descending,
// a second click on the same column turns the direction over.
class HeaderSort
{
public:
    // The direction for a click on the column; true for descending.
    bool click(int column);
    int column() const { return m_column; }
    bool descending() const { return m_descending; }
    void reset() { m_column = -1; m_descending = false; }

private:
    int m_column = -1;
    bool m_descending = false;
};
