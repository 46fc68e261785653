/*
 * Describes the two gift searches, received and given, as one table with its column names, and
 * turns criteria into a parameterised SELECT on that table. A GiftSearchKind supplies the grid's
 * columns and the start of the statement. GiftSearchStatement then adds the conditions from a
 * GiftCriteria, which is filled either from a window's boxes or from ParseGiftCriteria's words.
 * The rest prepares the gift book for printing, as whole pages of vertical text with the running
 * total.
 */
#include "ledger/GiftSearch.h"

#include "ledger/GiftRules.h"


// Built once on the first call and returned by reference, so every window keeping a reference to
// it shares the one object. The given kind below holds the same fields, with the Out-prefixed
// names.
const GiftSearchKind &GiftSearchKind::received()
{
    static const GiftSearchKind k{QStringLiteral("InMoney"),      QStringLiteral("InID"),
                                  QStringLiteral("InClientName"), QStringLiteral("InClientStye"),
                                  QStringLiteral("InDate"),       QStringLiteral("InMoney"),
                                  QStringLiteral("InNote"),       QStringLiteral("收礼查询")};
    return k;
}

const GiftSearchKind &GiftSearchKind::given()
{
    static const GiftSearchKind k{QStringLiteral("OutMoney"),      QStringLiteral("OutID"),
                                  QStringLiteral("OutClientName"), QStringLiteral("OutClientStye"),
                                  QStringLiteral("OutDate"),       QStringLiteral("OutMoney"),
                                  QStringLiteral("OutNote"),       QStringLiteral("送礼查询")};
    return k;
}

// Nine columns in a fixed order, with the date at index 3; GiftSearchWindow's constructor reads
// that header. Only the date and person headers depend on the table being InMoney. EnterName, SLP,
// LPJZ and SLMan have the same names in both tables.
QVector<SearchColumn> GiftSearchKind::columns() const
{
    const bool in = table == QLatin1String("InMoney");
    return {{QStringLiteral("EnterName"), QStringLiteral("姓名"), ColumnKind::Text, 90},
            {occasion, QStringLiteral("酒席类型"), ColumnKind::Text, 80},
            {relation, QStringLiteral("往来关系"), ColumnKind::Text, 80},
            {date, in ? QStringLiteral("收礼日期") : QStringLiteral("送礼日期"), ColumnKind::Date, 90},
            {amount, QStringLiteral("礼金"), ColumnKind::Money, 80},
            {QStringLiteral("SLP"), QStringLiteral("礼品"), ColumnKind::Text, 90},
            {QStringLiteral("LPJZ"), QStringLiteral("礼品价值"), ColumnKind::Money, 80},
            {QStringLiteral("SLMan"), in ? QStringLiteral("收礼人") : QStringLiteral("送礼人"), ColumnKind::Text, 70},
            {note, QStringLiteral("说明"), ColumnKind::Text, 160}};
}

// The key comes first, then the columns' fields. For the received kind this gives: SELECT InID,
// EnterName, InClientName, InClientStye, InDate, InMoney, SLP, LPJZ, SLMan, InNote FROM InMoney
// WHERE 1 = 1. The WHERE clause therefore exists before any condition is added.
QString GiftSearchKind::startStatement() const
{
    QStringList fields{key};
    for (const SearchColumn &c : columns())
        fields << c.field;
    return QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 1").arg(fields.join(QStringLiteral(", ")), table);
}

std::optional<SearchStatement> GiftSearchStatement(const GiftSearchKind &kind, const GiftCriteria &c,
                                                   QString *error)
{
    SearchConditions where(kind.startStatement());
    if (c.from)
        where.addDateRange(kind.date, *c.from, c.to);
    where.addEqual(kind.relation, c.relation);
    where.addEqual(kind.occasion, c.occasion);
    // Names are stored without blanks, so they are looked for without them.
    where.addMatch(QStringLiteral("EnterName"), GiftRules::withoutBlanks(c.name), c.exact);
    where.addMatch(kind.note, c.note, c.exact);
    where.addMatch(QStringLiteral("SLP"), c.present, c.exact);
    // A bad amount range stops the build: there is no statement, and *error gets the amount
    // message when error is given.
    if (!where.addAmountRange(kind.amount, c.amountFrom, c.amountTo)) {
        if (error)
            *error = AmountCriterionMessage();
        return std::nullopt;
    }
    where.addEqual(QStringLiteral("SLMan"), c.receiver.trimmed());
    if (where.criterionTooLong()) {
        if (error)
            *error = LongCriterionMessage();
        return std::nullopt;
    }
    return SearchStatement{where.sql(), where.params()};
}

std::optional<GiftCriteria> ParseGiftCriteria(const QStringList &words, QString *error)
{
    GiftCriteria c;
    CriteriaWords targets;
    targets.texts = {{QStringLiteral("name"), &c.name},         {QStringLiteral("relation"), &c.relation},
                     {QStringLiteral("banquet"), &c.occasion},  {QStringLiteral("note"), &c.note},
                     {QStringLiteral("present"), &c.present},   {QStringLiteral("receiver"), &c.receiver},
                     {QStringLiteral("min"), &c.amountFrom},    {QStringLiteral("max"), &c.amountTo}};
    targets.exact = &c.exact;
    targets.from = &c.from;
    targets.to = &c.to;
    if (!ParseCriteriaWords(words, targets, error))
        return std::nullopt;
    return c;
}

// Appends rows that hold only an empty EnterName until the count is a multiple of perPage. For
// example, 7 rows with perPage 5 become 10, and an empty list stays empty.
QVariantList PadToPages(QVariantList rows, int perPage)
{
    while (rows.size() % perPage != 0)
        rows << QVariantMap{{QStringLiteral("EnterName"), QString()}};
    return rows;
}

QString GiftBookTotal(const Money &sum)
{
    return QStringLiteral("累计：") + sum.toString(2);
}

// Trims the text, drops every whitespace character and puts each remaining character on its own
// line. For example, " a b " becomes "a\nb".
QString StackedText(const QString &text)
{
    QStringList chars;
    const QString t = text.trimmed();
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A pair of surrogates is one character.
        const qsizetype n = t.at(i).isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
        if (!t.at(i).isSpace())
            chars << t.mid(i, n);
        i += n - 1;
    }
    return chars.join(QLatin1Char('\n'));
}

// Splits the rows into pages of perPage columns, with at least one column per page. A page short
// of rows is filled with blank columns, and no rows at all still give one blank page. Columns are
// prepended, so a page's first row comes last in cols. With 7 rows and perPage 5 there are two
// pages, the second holding 2 rows and 3 blanks, and only the first has Break set.
QVariantMap VerticalGiftBookFields(const QVariantList &rows, const Money &total, int perPage)
{
    perPage = qMax(1, perPage);
    QVariantList pages;
    for (qsizetype start = 0; start < rows.size() || (start == 0 && rows.isEmpty()); start += perPage) {
        QVariantList cols;
        for (qsizetype i = start; i < start + perPage; ++i) {
            const QVariantMap r = i < rows.size() ? rows[i].toMap() : QVariantMap();
            cols.prepend(QVariantMap{
                {QStringLiteral("VName"), StackedText(r.value(QStringLiteral("EnterName")).toString())},
                {QStringLiteral("VMoney"), StackedText(r.value(QStringLiteral("InMoneyCapital")).toString())},
                {QStringLiteral("VPresent"), StackedText(r.value(QStringLiteral("SLP")).toString())},
                {QStringLiteral("VDate"), StackedText(r.value(QStringLiteral("InDate")).toString())},
                {QStringLiteral("VOccasion"), StackedText(r.value(QStringLiteral("InClientName")).toString())}});
        }
        // Every page but the last ends with a page break.
        pages << QVariantMap{{QStringLiteral("cols"), cols},
                             {QStringLiteral("Break"), start + perPage < rows.size() ? QStringLiteral("1") : QString()}};
        if (rows.isEmpty())
            break;
    }
    return {{QStringLiteral("pages"), pages}, {QStringLiteral("Memo6"), GiftBookTotal(total)}};
}
