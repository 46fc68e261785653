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

struct Key
{
    QString name;
    QString relation;
};

// Rows are one per name and relation, the way the tables compare text: without
// regard to letter case.
QString keyText(const QString &name, const QString &relation)
{
    return name.toCaseFolded() + QChar(0x1f) + relation.toCaseFolded();
}

// Reads one gift table in date order and adds it to the rows.
void tally(Database &db, const GiftKind &kind, bool received, QHash<QString, int> &index, QVector<BalanceRow> &rows)
{
    const QString sql = QStringLiteral("SELECT EnterName, %1 AS Relation, %2 AS GiftDate, %3 AS Occasion, "
                                       "%4 AS Amount, LPJZ FROM %5 ORDER BY %2, %6")
                            .arg(kind.relation, kind.date, kind.occasion, kind.amount, kind.table, kind.key);
    RecordSet rs = db.query(sql);
    const int nameCol = rs.fieldIndex(QStringLiteral("EnterName"));
    const int relCol = rs.fieldIndex(QStringLiteral("Relation"));
    const int dateCol = rs.fieldIndex(QStringLiteral("GiftDate"));
    const int occCol = rs.fieldIndex(QStringLiteral("Occasion"));
    const int amountCol = rs.fieldIndex(QStringLiteral("Amount"));
    const int valueCol = rs.fieldIndex(QStringLiteral("LPJZ"));
    // The same spelling comes back gift after gift: its row is looked up once.
    QHash<QString, int> spelt;
    for (; !rs.eof(); rs.next()) {
        const QString rawName = rs.value(nameCol).toString();
        const QString rawRelation = rs.value(relCol).toString();
        const QString raw = rawName + QChar(0x1f) + rawRelation;
        int i;
        if (auto known = spelt.constFind(raw); known != spelt.constEnd()) {
            i = *known;
        } else {
            const QString name = GiftRules::withoutBlanks(rawName);
            const QString relation = rawRelation.trimmed();
            const QString key = keyText(name, relation);
            auto it = index.constFind(key);
            if (it == index.constEnd()) {
                i = int(rows.size());
                index.insert(key, i);
                BalanceRow row;
                row.name = name;
                row.relation = relation;
                rows.append(row);
            } else {
                i = *it;
            }
            spelt.insert(raw, i);
        }
        BalanceRow &row = rows[i];
        const Money amount = Money::fromVariant(rs.value(amountCol));
        const Money value = Money::fromVariant(rs.value(valueCol));
        // In date order: the row read last is the latest gift.
        const QString date = rs.value(dateCol).toString();
        const QString occasion = rs.value(occCol).toString();
        if (received) {
            row.received += amount + value;
            ++row.receivedCount;
            row.lastReceivedDate = date;
            row.lastReceivedOccasion = occasion;
            row.lastReceivedAmount = amount.isZero() ? value : amount;
        } else {
            row.given += amount + value;
            ++row.givenCount;
            row.lastGivenDate = date;
            row.lastGivenOccasion = occasion;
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
