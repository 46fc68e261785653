/*
 * Builds the parameterised SQL that the search windows run, and runs it. SearchConditions appends
 * one " and ..." clause per criterion to a caller's starting statement. It collects the bound
 * values in the same order as the clauses' question marks. ParseCriteriaWords fills a window's
 * criteria from name=value words instead of from its controls. SearchStatement::orderedBy appends
 * the ORDER BY that a HeaderSort click chose. RunSearch opens the result and sums its money column
 * for the footer.
 */
#include "core/search/base/SearchQuery.h"

#include "core/db/Database.h"

#include <algorithm>

namespace {

// LIKE ... ESCAPE '\' takes the text literally once its own specials are escaped.
QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // Each backslash, percent or underscore gets a backslash before it. So a_b% becomes a\_b\%
    // and, under ESCAPE '\', matches only those characters.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString dayStart(const QDate &day)
{
    // Midnight is the smallest "yyyy-MM-dd HH:mm:ss" text of the day, so a text comparison against
    // it takes the whole day.
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

} // namespace

QString SearchCountCaption(const QString &caption, int count)
{
    return caption + QStringLiteral(" 共有 ") + QString::number(count) + QStringLiteral(" 条数据");
}

QString AmountCriterionMessage()
{
    return QStringLiteral("金额录入有误！");
}

QString LongCriterionMessage()
{
    return QStringLiteral("查询条件太长，每项最多%1个字！").arg(MaxCriterionLength);
}

bool SearchConditions::tooLong(const QString &text)
{
    // The refusal is recorded in m_tooLong and stays set for this builder. The caller therefore
    // checks criterionTooLong once, after adding every criterion.
    if (text.size() <= MaxCriterionLength)
        return false;
    m_tooLong = true;
    return true;
}

void SearchConditions::addDateRange(const QString &field, const QDate &from, const QDate &to)
{
    // The end bound is the start of the day after to, with a strict less-than, so any time on the
    // last day counts. The field appears in both comparisons because the template uses %1 twice.
    m_sql += QStringLiteral(" and %1 >= ? and %1 < ?").arg(field);
    m_params << dayStart(from) << dayStart(to.addDays(1));
}

void SearchConditions::addEqual(const QString &field, const QString &text)
{
    // Blankness is tested on the trimmed text, but the untrimmed text is what gets bound.
    // Surrounding spaces therefore take part in the comparison.
    if (text.trimmed().isEmpty() || tooLong(text))
        return;
    m_sql += QStringLiteral(" and %1 = ? COLLATE NOCASE").arg(field);
    m_params << text;
}

void SearchConditions::addMatch(const QString &field, const QString &text, bool exact)
{
    if (text.trimmed().isEmpty() || tooLong(text))
        return;
    // An exact match goes to addEqual, so it is a case-insensitive equality rather than a LIKE.
    if (exact) {
        addEqual(field, text);
        return;
    }
    m_sql += QStringLiteral(" and %1 LIKE ? ESCAPE '\\'").arg(field);
    // The escaped text is wrapped in %. For example, 5% is bound as %5\%% and finds fields that
    // contain 5% anywhere.
    m_params << QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%');
}

bool SearchConditions::addAmountRange(const QString &field, const QString &fromText, const QString &toText)
{
    const bool hasFrom = !fromText.trimmed().isEmpty();
    const bool hasTo = !toText.trimmed().isEmpty();
    const std::optional<Money> from = hasFrom ? Money::parse(fromText) : std::nullopt;
    const std::optional<Money> to = hasTo ? Money::parse(toText) : std::nullopt;
    // Both bounds are parsed before any clause is added, so one bad bound leaves the statement
    // unchanged. For example, 100 with abc returns false and appends nothing.
    if ((hasFrom && !from) || (hasTo && !to))
        return false;
    // A blank bound gives nullopt and no clause; a bound that is given is inclusive.
    if (from) {
        m_sql += QStringLiteral(" and %1 >= ?").arg(field);
        m_params << from->toVariant();
    }
    if (to) {
        m_sql += QStringLiteral(" and %1 <= ?").arg(field);
        m_params << to->toVariant();
    }
    return true;
}

void SearchConditions::addCondition(const QString &condition, const QVariantList &params)
{
    // The condition is appended as written, and its values go after those already collected. Its
    // question marks must therefore follow the earlier ones in order.
    m_sql += QStringLiteral(" and ") + condition;
    m_params += params;
}

bool ParseCriteriaWords(const QStringList &words, const CriteriaWords &targets, QString *error)
{
    std::optional<QDate> from, to;
    // The message is written only when the caller gave somewhere to put it. The lambda then
    // returns false, so each failure can simply return fail(...).
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    for (const QString &word : words) {
        const int eq = word.indexOf(QLatin1Char('='));
        // eq <= 0 refuses a word with no '=' and also one that starts with '=', which would have
        // an empty name.
        if (eq <= 0)
            return fail(QStringLiteral("criterion without name=value: ") + word);
        const QString name = word.left(eq);
        const QString value = word.mid(eq + 1);
        // Text names are looked up first, so a text target named exact, from or to takes that word
        // instead of its special meaning.
        const auto text = std::find_if(targets.texts.begin(), targets.texts.end(),
                                       [&name](const auto &t) { return t.first == name; });
        if (text != targets.texts.end()) {
            *text->second = value;
        } else if (name == QLatin1String("exact") && targets.exact) {
            *targets.exact = value == QLatin1String("1");
        } else if ((name == QLatin1String("from") || name == QLatin1String("to")) && targets.from) {
            // A date must be exactly yyyy-MM-dd. If from or to is given twice, the last one wins.
            const QDate d = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid())
                return fail(QStringLiteral("not a date (yyyy-mm-dd): ") + value);
            (name == QLatin1String("from") ? from : to) = d;
        } else {
            return fail(QStringLiteral("unknown criterion: ") + name);
        }
    }
    // The windows' ranges always have both ends; one given alone is open on the other side.
    if (targets.from && (from || to)) {
        *targets.from = from.value_or(QDate(1, 1, 1));
        *targets.to = to.value_or(QDate(9999, 12, 30));
    }
    return true;
}

SearchStatement SearchStatement::orderedBy(const QVector<SearchColumn> &columns, int column,
                                           bool descending) const
{
    // An index outside the list returns the statement unchanged. Otherwise the field is
    // double-quoted as an identifier; column 2 descending, for example, adds ORDER BY "field"
    // DESC.
    if (column < 0 || column >= columns.size())
        return *this;
    SearchStatement s = *this;
    s.sql += QStringLiteral(" ORDER BY \"%1\"").arg(columns[column].field);
    if (descending)
        s.sql += QStringLiteral(" DESC");
    return s;
}

SearchResult RunSearch(Database &db, const SearchStatement &statement, const QString &totalField)
{
    SearchResult result;
    result.rows = std::make_unique<RecordSet>(db);
    result.rows->open(statement.sql, statement.params);
    // fieldIndex gives -1 for an unknown name, which skips the summing just as an empty totalField
    // does.
    const int c = totalField.isEmpty() ? -1 : result.rows->fieldIndex(totalField);
    if (c >= 0) {
        const int n = result.rows->recordCount();
        // Each row is visited once for the sum; a NULL cell adds nothing.
        for (int row = 0; row < n; ++row) {
            result.rows->setPosition(row);
            const QVariant v = result.rows->value(c);
            if (!v.isNull())
                result.total += Money::fromVariant(v);
        }
        // The record set returns to its first row after the walk, so the caller starts reading at
        // the top.
        result.rows->first();
    }
    return result;
}

bool HeaderSort::click(int column)
{
    // Clicking column 3 after column 1 gives descending, a second click on 3 gives ascending, and
    // a third gives descending again. The starting column is -1, so the first click on a real
    // column descends.
    m_descending = column == m_column ? !m_descending : true;
    m_column = column;
    return m_descending;
}
