/*
 * Turns account and gift tables into chart series. Every series comes from grouped, one GROUP BY
 * SUM query built from the caller's expressions. giftsBy pairs the received and given sums of the
 * same group text into one bar. Month and year labels are text prefixes of the date columns, so
 * they rely on dates being stored starting with yyyy-MM-dd. NeedsLogScale works only on finished
 * bars.
 */
#include "ledger/base/ChartData.h"
#include "core/db/RecordSet.h"
#include "ledger/base/GiftKind.h"
#include "core/text/Pinyin.h"

#include <QMap>
#include <algorithm>

namespace {

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Sums of one table grouped by an expression over its rows, as (group, sum).
QMap<QString, Money> grouped(Database &db, const QString &table, const QString &group, const QString &amount,
                             const QString &condition = {}, const QVariantList &params = {})
{
    QMap<QString, Money> out;
    // Only params are bound; the expressions are spliced in. GROUP BY 1 groups by the first
    // selected expression, the G label.
    const QString sql = QStringLiteral("SELECT %1 AS G, SUM(%2) AS S FROM %3 %4 GROUP BY 1")
                            .arg(group, amount, table, condition.isEmpty() ? QString() : QStringLiteral("WHERE ") + condition);
    RecordSet rs = db.query(sql, params);
    for (; !rs.eof(); rs.next())
        out[rs.text(QStringLiteral("G"))] += rs.money(QStringLiteral("S"));
    return out;
}

QString rangeCondition(const QString &dateField)
{
    // Compares only the first ten characters, so a timestamp on the to day is still inside the
    // range.
    return QStringLiteral("substr(%1, 1, 10) BETWEEN ? AND ?").arg(dateField);
}

// Received and given side by side, by the group expression over each gift table.
QVector<ChartBar> giftsBy(Database &db, const QString &receivedGroup, const QString &givenGroup)
{
    const GiftKind &in = GiftKind::received();
    const GiftKind &out = GiftKind::given();
    // Each gift adds its money plus LPJZ, with nulls as zero, so a gift that has only one of them
    // still counts.
    const auto received = grouped(db, in.table, receivedGroup,
                                  QStringLiteral("COALESCE(%1, 0) + COALESCE(LPJZ, 0)").arg(in.amount));
    const auto given = grouped(db, out.table, givenGroup,
                               QStringLiteral("COALESCE(%1, 0) + COALESCE(LPJZ, 0)").arg(out.amount));
    // The QMap keeps labels in text order. A group that appears on one side only gets a default
    // Money on the other.
    QMap<QString, ChartBar> bars;
    for (auto it = received.begin(); it != received.end(); ++it)
        bars[it.key()].first += it.value();
    for (auto it = given.begin(); it != given.end(); ++it)
        bars[it.key()].second += it.value();
    QVector<ChartBar> result;
    for (auto it = bars.begin(); it != bars.end(); ++it)
        result.append({it.key(), it->first, it->second});
    return result;
}

} // namespace

QVector<ChartBar> AccountsByMonth(Database &db, const QDate &from, const QDate &to)
{
    QVector<ChartBar> bars;
    // An invalid or reversed range gives an empty result.
    if (!from.isValid() || !to.isValid() || to < from)
        return bars;
    const QString month = QStringLiteral("substr(%1, 1, 7)");
    const auto income = grouped(db, QStringLiteral("InMoneyAccount"), month.arg(QStringLiteral("InDate")),
                                QStringLiteral("InMoney"), rangeCondition(QStringLiteral("InDate")),
                                {dayText(from), dayText(to)});
    const auto expense = grouped(db, QStringLiteral("OutMoneyAccount"), month.arg(QStringLiteral("OutDate")),
                                 QStringLiteral("OutMoney"), rangeCondition(QStringLiteral("OutDate")),
                                 {dayText(from), dayText(to)});
    // Steps from the first of from's month up to to, so a range from mid-March to early May yields
    // March, April and May. A month with no sum reads as a default Money through value().
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) {
        const QString label = m.toString(QStringLiteral("yyyy-MM"));
        bars.append({label, income.value(label), expense.value(label)});
    }
    return bars;
}

QVector<ChartSlice> AccountsByCategory(Database &db, bool income, const QDate &from, const QDate &to)
{
    QVector<ChartSlice> slices;
    if (!from.isValid() || !to.isValid() || to < from)
        return slices;
    const QString table = income ? QStringLiteral("InMoneyAccount") : QStringLiteral("OutMoneyAccount");
    const QString type = income ? QStringLiteral("InType") : QStringLiteral("OutType");
    const QString date = income ? QStringLiteral("InDate") : QStringLiteral("OutDate");
    const QString amount = income ? QStringLiteral("InMoney") : QStringLiteral("OutMoney");
    // A blank or null type is grouped under the unclassified label. Zero sums are then dropped.
    const auto sums = grouped(db, table, QStringLiteral("COALESCE(NULLIF(TRIM(%1), ''), '未分类')").arg(type), amount,
                              rangeCondition(date), {dayText(from), dayText(to)});
    for (auto it = sums.begin(); it != sums.end(); ++it)
        if (!it.value().isZero())
            slices.append({it.key(), it.value()});
    // The sort is stable, so slices with equal values keep the QMap's text order.
    std::stable_sort(slices.begin(), slices.end(),
                     [](const ChartSlice &a, const ChartSlice &b) { return a.value > b.value; });
    return slices;
}

QVector<ChartBar> GiftsByYear(Database &db)
{
    const GiftKind &in = GiftKind::received();
    const GiftKind &out = GiftKind::given();
    QVector<ChartBar> bars = giftsBy(db, QStringLiteral("substr(%1, 1, 4)").arg(in.date),
                                     QStringLiteral("substr(%1, 1, 4)").arg(out.date));
    // Gifts without a date have no year to stand under.
    bars.erase(std::remove_if(bars.begin(), bars.end(),
                              [](const ChartBar &b) {
                                  // Labels that do not parse as a number are dropped; these come
                                  // from gifts with no date, whose prefix is empty.
                                  bool ok = false;
                                  b.label.toInt(&ok);
                                  return !ok;
                              }),
               bars.end());
    if (bars.isEmpty())
        return bars;
    // A year without gifts keeps its place on the axis.
    QVector<ChartBar> years;
    // Labels are four-digit years, so the QMap's text order is numeric order and the ends are the
    // first and last years.
    const int first = bars.first().label.toInt(), last = bars.last().label.toInt();
    // For example, a 1024 typed beside 2024 spans a thousand years, so no gap years are filled.
    if (last - first > 200) // a mistyped year: its bars stand as they are
        return bars;
    qsizetype next = 0;
    // next advances only when a bar's year is reached; every other year gets a zero bar.
    for (int y = first; y <= last; ++y) {
        if (next < bars.size() && bars[next].label.toInt() == y)
            years.append(bars[next++]);
        else
            years.append({QString::number(y), Money(), Money()});
    }
    return years;
}

bool NeedsLogScale(const QVector<ChartBar> &bars)
{
    QVector<double> values;
    for (const ChartBar &b : bars)
        for (const Money &m : {b.first, b.second})
            if (m.toDouble() > 0)
                values.append(m.toDouble());
    if (values.size() < 2)
        return false;
    std::sort(values.begin(), values.end());
    // With an even count this takes the lower middle. For {1, 2, 3, 100} the median is 2 and 100 >
    // 40, so the answer is true. With fewer than two positive values the answer is false.
    const double median = values[(values.size() - 1) / 2];
    return values.last() > 20 * median;
}

QVector<ChartBar> GiftsByRelation(Database &db)
{
    const GiftKind &in = GiftKind::received();
    const GiftKind &out = GiftKind::given();
    const QString unfilled = QStringLiteral("未填写");
    const QString group = QStringLiteral("COALESCE(NULLIF(TRIM(%1), ''), '%2')");
    QVector<ChartBar> bars = giftsBy(db, group.arg(in.relation, unfilled), group.arg(out.relation, unfilled));
    // The relations in Chinese order, as the lists show them; gifts without
    // one come last.
    std::stable_sort(bars.begin(), bars.end(), [&](const ChartBar &a, const ChartBar &b) {
        // The unfilled label always sorts last; the other labels follow ComparePinyin.
        if ((a.label == unfilled) != (b.label == unfilled))
            return b.label == unfilled;
        return ComparePinyin(a.label, b.label) < 0;
    });
    return bars;
}
