/*
 * Builds the income or expense search: the result columns, the base SELECT over the kind's table,
 * and a parameterised statement from the window's criteria. AccountSearchStatement starts from
 * AccountStartStatement and adds one condition per filled criterion through SearchConditions.
 * Column names come from the AccountKind, and criterion values go in as bound parameters.
 * ParseAccountCriteria fills the same AccountCriteria from name=value words, so word-based and
 * window searches share one statement builder.
 */
#include "accounts/base/AccountSearch.h"

QVector<SearchColumn> AccountSearchColumns(const AccountKind &kind)
{
    return {{kind.date, kind.dateText(), ColumnKind::Date, 100},
            {kind.amount, QStringLiteral("金额"), ColumnKind::Money, 90},
            {kind.type, kind.categoryText(), ColumnKind::Text, 100},
            {kind.man, kind.personText(), ColumnKind::Text, 80},
            {kind.note, QStringLiteral("摘要"), ColumnKind::Text, 260}};
}

QString AccountStartStatement(const AccountKind &k)
{
    // The seven columns are the key, the five shown ones and the link. The closing 1 = 1 gives
    // appended conditions a condition to follow.
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE 1 = 1")
        .arg(k.key, k.date, k.amount, k.type, k.man, k.note, k.link, k.table);
}

std::optional<SearchStatement> AccountSearchStatement(const AccountKind &kind, const AccountCriteria &c,
                                                      QString *error)
{
    SearchConditions where(AccountStartStatement(kind));
    // The range applies only when a start date is set; the end date is passed as it stands.
    if (c.from)
        where.addDateRange(kind.date, *c.from, c.to);
    const QString category = c.category.trimmed();
    // The bound values are, in order: the name for the direct match, the kind's category type, and
    // the name again to find the parent row p.
    if (!category.isEmpty()) {
        // The category itself and every category below it in the tree: their
        // paths begin with its path. A name no longer in the tree still finds
        // the records that carry it.
        where.addCondition(QStringLiteral("(%1 = ? OR %1 IN (SELECT c.Name FROM InOutClass c, InOutClass p "
                                          "WHERE p.Type = ? AND p.Name = ? AND c.Type = p.Type "
                                          "AND substr(c.Path, 1, length(p.Path)) = p.Path))")
                               .arg(kind.type),
                           {category, kind.categoryType, category});
    }
    where.addEqual(kind.man, c.person.trimmed());
    where.addMatch(kind.note, c.note, c.exact);
    // An amount bound that is not a number gives no statement at all, rather than a search without
    // that bound.
    if (!where.addAmountRange(kind.amount, c.amountFrom, c.amountTo)) {
        if (error)
            *error = AmountCriterionMessage();
        return std::nullopt;
    }
    // A criterion too long for the statement is refused the same way, with its own message.
    if (where.criterionTooLong()) {
        if (error)
            *error = LongCriterionMessage();
        return std::nullopt;
    }
    return SearchStatement{where.sql(), where.params()};
}

std::optional<AccountCriteria> ParseAccountCriteria(const QStringList &words, QString *error)
{
    AccountCriteria c;
    CriteriaWords targets;
    // Each word name points at the field it fills. min and max stay text here, so they are checked
    // as numbers only when the statement is built.
    targets.texts = {{QStringLiteral("category"), &c.category}, {QStringLiteral("person"), &c.person},
                     {QStringLiteral("summary"), &c.note},      {QStringLiteral("min"), &c.amountFrom},
                     {QStringLiteral("max"), &c.amountTo}};
    targets.exact = &c.exact;
    targets.from = &c.from;
    targets.to = &c.to;
    if (!ParseCriteriaWords(words, targets, error))
        return std::nullopt;
    return c;
}
