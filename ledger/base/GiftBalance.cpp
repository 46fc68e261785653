#include "ledger/base/GiftBalance.h"
#include "core/text/Pinyin.h"
#include "core/db/RecordSet.h"
#include "core/settings/Settings.h"
#include "ledger/base/GiftKind.h"
#include "ledger/base/GiftRules.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Rows are one per name and relation, the way the tables compare text: without
// regard to letter case.
QString keyText(const QString &name, const QString &relation)
{
    return name.toCaseFolded() + QChar(0x1f) + relation.toCaseFolded();
}

// One grouped row of a gift table, merged into the person's row.
struct Part
{
    QString firstKey; // order key of the group's first gift (date, then id)
    QString lastKey;  // and of its last
    QString name;     // the first gift's spelling, blanks removed
    QString relation; // and its relation, trimmed
    int count = 0;
    Money total;
    QString lastDate;
    QString lastOccasion;
    Money lastAmount;
    Money lastValue;
};

// A value as a whole number of ten-thousandths, the way Money::fromVariant
// reads a number; text (which the numeric columns keep only when it is not a
// number) is left to the caller.
QString unitsOf(const QString &column)
{
    return QStringLiteral("CASE typeof(%1) WHEN 'integer' THEN %1 * 10000 "
                          "WHEN 'real' THEN CAST(ROUND(%1 * 10000) AS INTEGER) END")
        .arg(column);
}

// The gifts of one table grouped in the statement: by the name without blanks
// and the trimmed relation, letter case ignored (ASCII only there; the rows
// are merged afterwards under the full rule, which can only join groups).
// Each group brings its first and last gift in the order of date then id.
QVector<Part> groupedGifts(Database &db, const GiftKind &kind)
{
    // The order key: NULL dates first, then the date (a day alone before the
    // same day with a time), then the id at a fixed width.
    const QString orderKey = QStringLiteral("COALESCE('1' || %1, '0') || char(1) || (%2 + 1000000000000)")
                                 .arg(kind.date, kind.key);
    const QString idOf = QStringLiteral("(CAST(substr(%1, -13) AS INTEGER) - 1000000000000)");
    const QString sql =
        QStringLiteral("WITH g AS (SELECT MIN(K) AS FirstKey, MAX(K) AS LastKey, COUNT(*) AS Gifts, "
                       "COALESCE(SUM(A), 0) + COALESCE(SUM(V), 0) AS Units, "
                       "COUNT(CASE WHEN A IS NULL AND typeof(RA) = 'text' OR V IS NULL AND typeof(RV) = 'text' "
                       "THEN 1 END) AS Texts "
                       "FROM (SELECT REPLACE(REPLACE(EnterName, ' ', ''), '　', '') AS N, TRIM(%1) AS R, %2 AS K, "
                       "%3 AS A, %4 AS V, %5 AS RA, LPJZ AS RV FROM %6) "
                       "GROUP BY N COLLATE NOCASE, R COLLATE NOCASE) "
                       "SELECT FirstKey, LastKey, Gifts, Units, Texts, f.EnterName AS FirstName, "
                       "f.%1 AS FirstRelation, l.%7 AS LastDate, l.%8 AS LastOccasion, l.%5 AS LastAmount, "
                       "l.LPJZ AS LastValue FROM g "
                       "JOIN %6 AS f ON f.%9 = %10 JOIN %6 AS l ON l.%9 = %11")
            .arg(kind.relation, orderKey, unitsOf(kind.amount), unitsOf(QStringLiteral("LPJZ")), kind.amount,
                 kind.table, kind.date, kind.occasion, kind.key)
            .arg(idOf.arg(QStringLiteral("FirstKey")), idOf.arg(QStringLiteral("LastKey")));
    RecordSet rs = db.query(sql);
    QVector<Part> parts;
    parts.reserve(rs.recordCount());
    bool texts = false;
    for (; !rs.eof(); rs.next()) {
        Part p;
        p.firstKey = rs.value(0).toString();
        p.lastKey = rs.value(1).toString();
        p.count = rs.value(2).toInt();
        p.total = Money::fromUnits(rs.value(3).toLongLong());
        texts = texts || rs.value(4).toInt() > 0;
        p.name = GiftRules::withoutBlanks(rs.value(5).toString());
        p.relation = rs.value(6).toString().trimmed();
        p.lastDate = rs.value(7).toString();
        p.lastOccasion = rs.value(8).toString();
        p.lastAmount = Money::fromVariant(rs.value(9));
        p.lastValue = Money::fromVariant(rs.value(10));
        parts.append(p);
    }
    if (texts) {
        // Amounts kept as text (from an old book): read as the entry reads them.
        QHash<QString, int> index;
        for (int i = 0; i < parts.size(); ++i)
            index.insert(keyText(parts[i].name, parts[i].relation), i);
        RecordSet odd = db.query(QStringLiteral("SELECT EnterName, %1, %2, LPJZ FROM %3 "
                                                "WHERE typeof(%2) = 'text' OR typeof(LPJZ) = 'text'")
                                     .arg(kind.relation, kind.amount, kind.table));
        for (; !odd.eof(); odd.next()) {
            const QString key = keyText(GiftRules::withoutBlanks(odd.value(0).toString()), odd.value(1).toString().trimmed());
            if (const auto it = index.constFind(key); it != index.constEnd())
                for (int column : {2, 3})
                    if (odd.value(column).typeId() == QMetaType::QString)
                        parts[*it].total += Money::fromVariant(odd.value(column));
        }
    }
    return parts;
}

// Merges one table's groups into the rows: groups whose names or relations
// differ only in blanks or letter case the statement does not fold join here.
void tally(Database &db, const GiftKind &kind, bool received, QHash<QString, int> &index, QVector<BalanceRow> &rows)
{
    // The first and last order keys of this table's gifts, per row.
    QVector<std::pair<QString, QString>> keys(rows.size());
    for (const Part &p : groupedGifts(db, kind)) {
        const QString key = keyText(p.name, p.relation);
        auto it = index.constFind(key);
        int i;
        if (it == index.constEnd()) {
            i = int(rows.size());
            index.insert(key, i);
            BalanceRow row;
            row.name = p.name;
            row.relation = p.relation;
            rows.append(row);
            keys.append(std::pair<QString, QString>());
        } else {
            i = *it;
        }
        BalanceRow &row = rows[i];
        auto &[first, last] = keys[i];
        // The first gift's spelling names the row (received gifts before given).
        if ((received || row.receivedCount == 0) && (first.isEmpty() || p.firstKey < first)) {
            first = p.firstKey;
            row.name = p.name;
            row.relation = p.relation;
        }
        const bool latest = last.isEmpty() || p.lastKey > last;
        if (latest)
            last = p.lastKey;
        if (received) {
            row.received += p.total;
            row.receivedCount += p.count;
            if (latest) {
                row.lastReceivedDate = p.lastDate;
                row.lastReceivedOccasion = p.lastOccasion;
                row.lastReceivedAmount = p.lastAmount.isZero() ? p.lastValue : p.lastAmount;
            }
        } else {
            row.given += p.total;
            row.givenCount += p.count;
            if (latest) {
                row.lastGivenDate = p.lastDate;
                row.lastGivenOccasion = p.lastOccasion;
            }
        }
    }
}

// Names in pinyin order, then the relation.
bool defaultLess(const BalanceRow &a, const BalanceRow &b)
{
    if (const int c = ComparePinyin(a.name, b.name); c != 0)
        return c < 0;
    return ComparePinyin(a.relation, b.relation) < 0;
}

} // namespace

QVector<BalanceRow> GiftBalance(Database &db)
{
    QVector<BalanceRow> rows;
    QHash<QString, int> index;
    tally(db, GiftKind::received(), true, index, rows);
    tally(db, GiftKind::given(), false, index, rows);
    QHash<QString, QString> initials;
    for (BalanceRow &r : rows) {
        auto it = initials.constFind(r.name);
        if (it == initials.constEnd())
            it = initials.insert(r.name, PinyinInitials(r.name));
        r.initials = *it;
    }
    std::sort(rows.begin(), rows.end(), defaultLess);
    return rows;
}

BalanceRow PersonBalance(Database &db, const QString &name, const QString &relation)
{
    const QString key = keyText(GiftRules::withoutBlanks(name), relation.trimmed());
    for (const BalanceRow &r : GiftBalance(db))
        if (keyText(r.name, r.relation) == key)
            return r;
    BalanceRow none;
    none.name = GiftRules::withoutBlanks(name);
    none.relation = relation.trimmed();
    return none;
}

void SortBalance(QVector<BalanceRow> &rows, BalanceColumn column, bool descending)
{
    auto cmp = [column](const BalanceRow &a, const BalanceRow &b) -> int {
        auto three = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
        switch (column) {
        case BalanceColumn::Name: return ComparePinyin(a.name, b.name);
        case BalanceColumn::Relation: return ComparePinyin(a.relation, b.relation);
        case BalanceColumn::Received: return three(a.received, b.received);
        case BalanceColumn::ReceivedCount: return three(a.receivedCount, b.receivedCount);
        case BalanceColumn::LastReceivedDate: return three(a.lastReceivedDate, b.lastReceivedDate);
        case BalanceColumn::LastReceivedOccasion: return three(a.lastReceivedOccasion, b.lastReceivedOccasion);
        case BalanceColumn::Given: return three(a.given, b.given);
        case BalanceColumn::GivenCount: return three(a.givenCount, b.givenCount);
        case BalanceColumn::LastGivenDate: return three(a.lastGivenDate, b.lastGivenDate);
        case BalanceColumn::LastGivenOccasion: return three(a.lastGivenOccasion, b.lastGivenOccasion);
        case BalanceColumn::Balance: return three(a.balance(), b.balance());
        case BalanceColumn::Owed: return three(a.owed(), b.owed());
        default: return 0;
        }
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const BalanceRow &a, const BalanceRow &b) {
        const int c = cmp(a, b);
        if (c != 0)
            return descending ? c > 0 : c < 0;
        return defaultLess(a, b);
    });
}

bool BalanceFilter::matches(const BalanceRow &row) const
{
    if (owedOnly && !row.owed())
        return false;
    if (!relation.trimmed().isEmpty() && row.relation.compare(relation.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    const QString t = GiftRules::withoutBlanks(text);
    if (t.isEmpty())
        return true;
    return row.name.contains(t, Qt::CaseInsensitive) || row.initials.contains(t, Qt::CaseInsensitive);
}

QVector<HistoryEntry> GiftHistory(Database &db, const QString &nameIn, const QString &relation)
{
    const QString name = GiftRules::withoutBlanks(nameIn);
    QVector<HistoryEntry> out;
    for (const GiftKind *kind : {&GiftKind::received(), &GiftKind::given()}) {
        // The relation narrows the rows in the statement; the name is compared
        // here, blanks removed, as the balance groups it.
        const QString sql = QStringLiteral("SELECT %1 AS ID, EnterName, %2 AS GiftDate, %3 AS Occasion, %4 AS Amount, "
                                           "SLP, LPJZ, %5 AS Note FROM %6 "
                                           "WHERE COALESCE(TRIM(%7), '') = ? COLLATE NOCASE")
                                .arg(kind->key, kind->date, kind->occasion, kind->amount, kind->note, kind->table,
                                     kind->relation);
        RecordSet rs = db.query(sql, {relation.trimmed()});
        for (; !rs.eof(); rs.next()) {
            if (GiftRules::withoutBlanks(rs.text(QStringLiteral("EnterName"))).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            out.append({rs.integer(QStringLiteral("ID")), kind == &GiftKind::received(),
                        rs.text(QStringLiteral("GiftDate")), rs.text(QStringLiteral("Occasion")),
                        rs.money(QStringLiteral("Amount")), rs.text(QStringLiteral("SLP")),
                        rs.money(QStringLiteral("LPJZ")), rs.text(QStringLiteral("Note"))});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const HistoryEntry &a, const HistoryEntry &b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.received != b.received)
            return a.received;
        return a.id < b.id;
    });
    return out;
}

QString DefaultReturnFigures()
{
    return QString::fromUtf8(Settings::entry(Settings::GiftReturnFigures).defaultValue);
}

QList<Money> ReturnFigures(const QString &setting)
{
    QList<Money> figures;
    for (const QString &part : setting.split(QRegularExpression(QStringLiteral("[,，;；\\s]+")), Qt::SkipEmptyParts))
        if (const std::optional<Money> m = Money::parse(part.trimmed()); m && *m > Money())
            figures.append(*m);
    if (figures.isEmpty() && setting != DefaultReturnFigures())
        return ReturnFigures(DefaultReturnFigures());
    std::sort(figures.begin(), figures.end());
    figures.erase(std::unique(figures.begin(), figures.end()), figures.end());
    return figures;
}

Money SuggestedReturn(Money lastReceived, const QList<Money> &figures)
{
    if (lastReceived <= Money())
        return Money();
    for (const Money &f : figures)
        if (f >= lastReceived)
            return f;
    return lastReceived;
}

QString BalanceLine(const BalanceRow &row)
{
    return QStringList{row.name, row.relation, row.received.toString(), row.given.toString(),
                       row.balance().toString(), row.owed() ? QStringLiteral("1") : QStringLiteral("0")}
        .join(QLatin1Char('|'));
}

int SameOccasionGifts(Database &db, const GiftKind &kind, const QString &nameIn, const QString &occasion,
                      const QDate &day, qint64 exceptId)
{
    const QString name = GiftRules::withoutBlanks(nameIn);
    if (name.isEmpty() || !day.isValid())
        return 0;
    // The occasion and day narrow the rows in the statement; the name is
    // compared here with its blanks removed, as the list stores it.
    const QString sql = QStringLiteral("SELECT EnterName FROM %1 WHERE COALESCE(%2, '') = ? "
                                       "AND substr(%3, 1, 10) = ? AND %4 <> ?")
                            .arg(kind.table, kind.occasion, kind.date, kind.key);
    RecordSet rs = db.query(sql, {occasion.trimmed(), day.toString(QStringLiteral("yyyy-MM-dd")), exceptId});
    int count = 0;
    for (; !rs.eof(); rs.next())
        if (GiftRules::withoutBlanks(rs.text(QStringLiteral("EnterName"))).compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    return count;
}

QString SameOccasionHint(const QString &name, const QString &occasion, const QDate &day, int count)
{
    if (count <= 0)
        return {};
    return QStringLiteral("提示：%1 在 %2 的%3已有 %4 笔记录")
        .arg(GiftRules::withoutBlanks(name), day.toString(QStringLiteral("yyyy-MM-dd")),
             occasion.trimmed().isEmpty() ? QString() : QStringLiteral("“%1”").arg(occasion.trimmed()))
        .arg(count);
}
