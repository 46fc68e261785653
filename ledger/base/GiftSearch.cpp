/*
 * Turns a gift search into SQL and its result into report fields. GiftSearchKind names the table
 * and columns for gifts received or given. columns() and startStatement() give the base query,
 * GiftSearchStatement adds the window's criteria to it, and ParseGiftCriteria fills the same
 * criteria from command-line words. The gift book functions cut each text to its cell, pad the
 * rows to whole pages and split them into pages. A page holds either rows or right-to-left columns
 * of stacked characters.
 */
#include "ledger/base/GiftSearch.h"

#include "ledger/base/GiftRules.h"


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

QVector<SearchColumn> GiftSearchKind::columns() const
{
    // The kind is told apart by its table name alone; this picks the date and person headings.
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

QString GiftSearchKind::startStatement() const
{
    // The key comes first so each result row carries its gift's id, followed by the visible
    // columns in window order; with no criteria added, the always-true WHERE selects every gift.
    QStringList fields{key};
    for (const SearchColumn &c : columns())
        fields << c.field;
    return QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 1").arg(fields.join(QStringLiteral(", ")), table);
}

std::optional<SearchStatement> GiftSearchStatement(const GiftSearchKind &kind, const GiftCriteria &c,
                                                   QString *error)
{
    SearchConditions where(kind.startStatement());
    // The date range is added only when from is set, that is when its check box is on.
    if (c.from)
        where.addDateRange(kind.date, *c.from, c.to);
    where.addEqual(kind.relation, c.relation);
    where.addEqual(kind.occasion, c.occasion);
    // Names are stored without blanks, so they are looked for without them.
    where.addMatch(QStringLiteral("EnterName"), GiftRules::withoutBlanks(c.name), c.exact);
    where.addMatch(kind.note, c.note, c.exact);
    where.addMatch(QStringLiteral("SLP"), c.present, c.exact);
    // A failed amount range ends the search with the window's message; *error is written only when
    // a pointer was passed.
    if (!where.addAmountRange(kind.amount, c.amountFrom, c.amountTo)) {
        if (error)
            *error = AmountCriterionMessage();
        return std::nullopt;
    }
    where.addEqual(QStringLiteral("SLMan"), c.receiver.trimmed());
    // Checked after every criterion is added, so an over-long value in any one of them refuses the
    // whole statement.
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
    // The word banquet fills the occasion, and min and max fill the amount texts as written.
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

QVariantList PadToPages(QVariantList rows, int perPage)
{
    // Pads with rows holding only an empty EnterName: 13 rows at 12 a page become 24. An empty
    // list stays empty, since 0 is already a multiple.
    while (rows.size() % perPage != 0)
        rows << QVariantMap{{QStringLiteral("EnterName"), QString()}};
    return rows;
}

QString GiftBookTotal(const Money &sum)
{
    return QStringLiteral("累计：") + sum.toString(2);
}

namespace {

// The characters of a text, a pair of surrogates as one; blanks left out when asked.
QStringList characters(const QString &text, bool skipBlanks)
{
    QStringList chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate with a unit after it takes two units, so a character outside the BMP
        // stays whole; a lone one at the end takes one.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!skipBlanks || !text.at(i).isSpace())
            chars << text.mid(i, n);
        i += n - 1;
    }
    return chars;
}

const QString Ellipsis = QStringLiteral("…");

} // namespace

QString ElidedText(const QString &text, int maxChars)
{
    const QStringList chars = characters(text, false);
    // Counts characters, not UTF-16 units: with maxChars 4, "ABCDEF" gives "ABC…", three kept plus
    // the ellipsis, while "ABCD" comes back unchanged.
    if (chars.size() <= maxChars)
        return text;
    if (maxChars <= 0)
        return {};
    return chars.mid(0, maxChars - 1).join(QString()) + Ellipsis;
}

QVariantMap GiftBookFields(const QVariantList &rows, const Money &total, int perPage)
{
    // Clamped so that the padding and the page loop never divide by zero or step by zero.
    perPage = qMax(1, perPage);
    // Two lines of each column of the shipped template (A4 landscape, 10pt).
    static const QList<QPair<QString, int>> limits = {
        {QStringLiteral("EnterName"), 16}, {QStringLiteral("InClientName"), 12}, {QStringLiteral("InClientStye"), 12},
        {QStringLiteral("SLP"), 16},       {QStringLiteral("SLMan"), 10},        {QStringLiteral("InNote"), 24}};
    QVariantList fitted;
    for (const QVariant &row : rows) {
        QVariantMap r = row.toMap();
        for (const auto &[field, limit] : limits)
            if (r.contains(field) && !r.value(field).isNull())
                r.insert(field, ElidedText(r.value(field).toString(), limit));
        fitted << r;
    }
    // An empty result becomes one empty row, so the book still has a page. For example, 13 rows at
    // 12 a page give rows 0–11 with Break "1" and rows 12–23 with Break empty, and "rows" holds
    // all 24.
    fitted = PadToPages(fitted.isEmpty() ? QVariantList{QVariantMap{}} : fitted, perPage);
    QVariantList pages;
    for (qsizetype start = 0; start < fitted.size(); start += perPage)
        pages << QVariantMap{{QStringLiteral("rows"), fitted.mid(start, perPage)},
                             {QStringLiteral("Break"), start + perPage < fitted.size() ? QStringLiteral("1") : QString()}};
    return {{QStringLiteral("pages"), pages},
            {QStringLiteral("rows"), fitted},
            {QStringLiteral("Memo6"), GiftBookTotal(total)}};
}

QString StackedText(const QString &text)
{
    // Trimmed, with inner blanks dropped, one character a line: "王 五" gives "王" and "五" on two
    // lines.
    return characters(text.trimmed(), true).join(QLatin1Char('\n'));
}

QString StackedText(const QString &text, int maxLines, int maxPerLine)
{
    QStringList chars = characters(text.trimmed(), true);
    maxLines = qMax(1, maxLines);
    maxPerLine = qMax(1, maxPerLine);
    const qsizetype capacity = qsizetype(maxLines) * maxPerLine;
    // Past capacity the text keeps capacity − 1 characters and ends with the ellipsis, so the cell
    // is never exceeded.
    if (chars.size() > capacity) {
        chars = chars.mid(0, capacity - 1);
        chars << Ellipsis;
    }
    // Characters a line are the ceiling of count over maxLines. For example, 6 characters in at
    // most 4 lines of 3 give 2 a line over three lines, and 14 are cut to 11 plus the ellipsis,
    // laid 3 a line in four lines. Empty text leaves perLine 0 and the loop never runs, giving an
    // empty string.
    const qsizetype perLine = (chars.size() + maxLines - 1) / maxLines;
    QStringList lines;
    for (qsizetype i = 0; i < chars.size(); i += qMax<qsizetype>(1, perLine))
        lines << chars.mid(i, qMax<qsizetype>(1, perLine)).join(QString());
    return lines.join(QLatin1Char('\n'));
}

QVariantMap VerticalGiftBookFields(const QVariantList &rows, const Money &total, int perPage)
{
    perPage = qMax(1, perPage);
    QVariantList pages;
    // The second half of the condition lets an empty result run once, giving one page of empty
    // columns; the break below stops it there.
    for (qsizetype start = 0; start < rows.size() || (start == 0 && rows.isEmpty()); start += perPage) {
        QVariantList cols;
        // Each gift is prepended, so the first gift of a page ends in the rightmost column: with
        // 13 gifts at 12 a page, page two has gift 12 rightmost and eleven empty columns to its
        // left.
        for (qsizetype i = start; i < start + perPage; ++i) {
            // Indices past the end give empty maps, so every page has perPage columns.
            const QVariantMap r = i < rows.size() ? rows[i].toMap() : QVariantMap();
            // Each text within its cell of the shipped template: a long one
            // takes two or three characters a line rather than growing the row.
            cols.prepend(QVariantMap{
                {QStringLiteral("VName"), StackedText(r.value(QStringLiteral("EnterName")).toString(), 4, 3)},
                {QStringLiteral("VMoney"), StackedText(r.value(QStringLiteral("InMoneyCapital")).toString(), 7, 3)},
                {QStringLiteral("VPresent"), StackedText(r.value(QStringLiteral("SLP")).toString(), 3, 4)},
                {QStringLiteral("VDate"), StackedText(r.value(QStringLiteral("InDate")).toString())},
                {QStringLiteral("VOccasion"), StackedText(r.value(QStringLiteral("InClientName")).toString())}});
        }
        // Every page but the last ends with a page break.
        pages << QVariantMap{{QStringLiteral("cols"), cols},
                             {QStringLiteral("Break"), start + perPage < rows.size() ? QStringLiteral("1") : QString()}};
        if (rows.isEmpty())
            break;
    }
    // Unlike the horizontal book there is no flat rows list; VDate and VOccasion are stacked
    // without a cell limit.
    return {{QStringLiteral("pages"), pages}, {QStringLiteral("Memo6"), GiftBookTotal(total)}};
}
