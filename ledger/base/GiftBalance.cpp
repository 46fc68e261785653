#include "ledger/base/GiftBalance.h"
#include "core/text/Pinyin.h"
#include "core/db/RecordSet.h"
#include "core/db/RowCursor.h"
#include "core/settings/Settings.h"
#include "ledger/base/GiftKind.h"
#include "ledger/base/GiftRules.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <sqlcipher/sqlite3.h>

namespace {

// Rows are one per name and relation, the way the tables compare text: without
// regard to letter case.
QString keyText(const QString &name, const QString &relation)
{
    return name.toCaseFolded() + QChar(0x1f) + relation.toCaseFolded();
}

// A value as a whole number of ten-thousandths, the way Money::fromVariant
// reads a number; text (which the numeric columns keep only when it is not a
// number) is left to the caller.
QString unitsOf(const QString &column)
{
    return QStringLiteral("CASE typeof(%1) WHEN 'integer' THEN %1 * 10000 "
                          "WHEN 'real' THEN CAST(ROUND(%1 * 10000) AS INTEGER) END")
        .arg(column);
}

// first_gift(key, name, relation): the name and relation of the group's gift
// with the least key (keys compared as MIN compares text), with the key. The
// group's last gift comes with MAX(key) and the columns beside it, its first
// gift with this, so that neither needs another look-up in the table. The
// result is a blob of three fields, each a type byte (FieldNull, FieldText or
// FieldOther) and, for text, its length (4 bytes) and UTF-8 bytes. A number
// is FieldOther (text columns hold none): the caller reads that gift itself.
enum : char { FieldNull, FieldText, FieldOther };

struct FirstGift
{
    std::string key;
    char types[2] = {FieldNull, FieldNull};
    std::string texts[2];
};

void firstGiftStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto **slot = static_cast<FirstGift **>(sqlite3_aggregate_context(context, sizeof(FirstGift *)));
    if (!slot || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const auto *key = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const size_t keyLength = size_t(sqlite3_value_bytes(argv[0]));
    try {
        if (!*slot)
            *slot = new FirstGift;
        else if (std::string_view(key, keyLength) >= std::string_view((*slot)->key))
            return;
        FirstGift &f = **slot;
        f.key.assign(key, keyLength);
        for (int i = 0; i < 2; ++i) {
            sqlite3_value *v = argv[i + 1];
            const int type = sqlite3_value_type(v);
            f.types[i] = type == SQLITE_NULL ? FieldNull : type == SQLITE_TEXT || type == SQLITE_BLOB ? FieldText : FieldOther;
            if (f.types[i] == FieldText)
                f.texts[i].assign(static_cast<const char *>(type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(v))
                                                                               : sqlite3_value_blob(v)),
                                  size_t(sqlite3_value_bytes(v)));
        }
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    }
}

void firstGiftFinal(sqlite3_context *context)
{
    auto **slot = static_cast<FirstGift **>(sqlite3_aggregate_context(context, 0));
    FirstGift *f = slot ? *slot : nullptr;
    if (!f) {
        sqlite3_result_null(context);
        return;
    }
    std::string out;
    try {
        auto field = [&out](char type, const std::string &text) {
            out += type;
            if (type != FieldText)
                return;
            const quint32 n = quint32(text.size());
            out.append(reinterpret_cast<const char *>(&n), sizeof n);
            out += text;
        };
        field(FieldText, f->key);
        field(f->types[0], f->texts[0]);
        field(f->types[1], f->texts[1]);
        sqlite3_result_blob64(context, out.data(), out.size(), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    }
    delete f;
}

// Reads first_gift's fields in turn.
class FirstGiftFields
{
public:
    explicit FirstGiftFields(QByteArrayView blob) : m_blob(blob) {}
    // The next field's UTF-8 bytes (empty for NULL); false for a number.
    bool next(QByteArrayView *text)
    {
        if (m_at >= m_blob.size())
            return false;
        const char type = m_blob[m_at++];
        if (type == FieldNull) {
            *text = {};
            return true;
        }
        if (type != FieldText || m_at + qsizetype(sizeof(quint32)) > m_blob.size())
            return false;
        quint32 n;
        std::memcpy(&n, m_blob.data() + m_at, sizeof n);
        m_at += sizeof n;
        *text = m_blob.sliced(m_at, qMin<qsizetype>(n, m_blob.size() - m_at));
        m_at += n;
        return true;
    }

private:
    QByteArrayView m_blob;
    qsizetype m_at = 0;
};

// Strings that recur from row to row (relations, occasions, days), held once
// and found by the bytes the statement gives, without a string made for each.
class TextPool
{
public:
    // The cell as RowCursor::text gives it, shared with the same text before.
    QString operator()(const RowCursor &row, int column)
    {
        switch (row.type(column)) {
        case RowCursor::Type::Null:
            return {};
        case RowCursor::Type::Text:
            return (*this)(row.utf8(column));
        default:
            return row.text(column);
        }
    }
    QString operator()(QByteArrayView utf8)
    {
        if (utf8.isEmpty())
            return {};
        const std::string_view bytes(utf8.data(), size_t(utf8.size()));
        const auto it = m_pool.find(bytes);
        if (it != m_pool.end())
            return it->second;
        const QString text = QString::fromUtf8(utf8);
        m_pool.emplace(bytes, text);
        return text;
    }
    QString operator()(const QString &text) { return (*this)(QByteArrayView(text.toUtf8())); }

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_pool;
};

// The name without its blanks; the same string when it has none.
QString withoutBlanks(const QString &name)
{
    for (const QChar c : name)
        if (c.isSpace())
            return GiftRules::withoutBlanks(name);
    return name;
}

// The first and last order keys of each row's gifts in one table, held side
// by side in one buffer. Compared as QString compares them (UTF-16 units):
// byte by byte where both are ASCII, as they are when the dates are.
class OrderKeys
{
public:
    explicit OrderKeys(qsizetype rows) : m_first(size_t(rows)), m_last(size_t(rows)) {}
    void addRow()
    {
        m_first.emplace_back();
        m_last.emplace_back();
    }
    // True when key comes before the row's first key or the row has none yet;
    // the key is then the row's first.
    bool lowerFirst(int row, QByteArrayView key) { return replace(m_first[size_t(row)], key, -1); }
    // True when key comes after the row's last key or the row has none yet;
    // the key is then the row's last.
    bool raiseLast(int row, QByteArrayView key) { return replace(m_last[size_t(row)], key, 1); }

private:
    struct Slot
    {
        qsizetype at = -1;
        qsizetype size = 0;
    };
    bool replace(Slot &slot, QByteArrayView key, int wanted)
    {
        if (slot.at >= 0) {
            const int c = compare(key, QByteArrayView(m_buffer.data() + slot.at, slot.size));
            if (c == 0 || (c < 0) != (wanted < 0))
                return false;
        }
        slot = {qsizetype(m_buffer.size()), key.size()};
        m_buffer.append(key.data(), size_t(key.size()));
        return true;
    }
    static int compare(QByteArrayView a, QByteArrayView b)
    {
        auto ascii = [](QByteArrayView s) {
            return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        };
        if (ascii(a) && ascii(b))
            return a.compare(b);
        return QString::fromUtf8(a).compare(QString::fromUtf8(b));
    }
    std::string m_buffer;
    std::vector<Slot> m_first;
    std::vector<Slot> m_last;
};

// The gifts of one table grouped in the statement (by the name without blanks
// and the trimmed relation, letter case ignored: ASCII only there) and merged
// as they come into the rows under the full rule, which can only join groups:
// groups whose names or relations differ only in blanks or letter case the
// statement does not fold meet here. Each group brings its first and last
// gift in the order of date then id.
void tally(Database &db, const GiftKind &kind, bool received, QHash<QString, int> &index, QVector<BalanceRow> &rows,
           TextPool &pool)
{
    // The order key: NULL dates first, then the date (a day alone before the
    // same day with a time), then the id at a fixed width.
    const QString orderKey = QStringLiteral("COALESCE('1' || %1, '0') || char(1) || (%2 + 1000000000000)")
                                 .arg(kind.date, kind.key);
    // MAX is the statement's only MIN or MAX: the bare columns D, O, RA and RV
    // come from the row of the last gift.
    const QString sql =
        QStringLiteral("SELECT first_gift(K, EnterName, Relation), MAX(K), COUNT(*), "
                       "COALESCE(SUM(A), 0) + COALESCE(SUM(V), 0), "
                       "COUNT(CASE WHEN A IS NULL AND typeof(RA) = 'text' OR V IS NULL AND typeof(RV) = 'text' "
                       "THEN 1 END), D, O, RA, RV "
                       "FROM (SELECT REPLACE(REPLACE(EnterName, ' ', ''), '　', '') AS N, TRIM(%1) AS R, %2 AS K, "
                       "%3 AS A, %4 AS V, %5 AS RA, LPJZ AS RV, EnterName, %1 AS Relation, %6 AS D, %7 AS O "
                       "FROM %8) "
                       "GROUP BY N COLLATE NOCASE, R COLLATE NOCASE")
            .arg(kind.relation, orderKey, unitsOf(kind.amount), unitsOf(QStringLiteral("LPJZ")), kind.amount,
                 kind.date, kind.occasion, kind.table);
    sqlite3_create_function_v2(db.handle(), "first_gift", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               firstGiftStep, firstGiftFinal, nullptr);
    enum { First, LastKey, Gifts, Units, Texts, LastDate, LastOccasion, LastAmount, LastValue };

    // The first and last order keys of this table's gifts, per row.
    OrderKeys keys(rows.size());
    bool texts = false;
    RowCursor group(db, sql);
    while (group.next()) {
        FirstGiftFields fields(group.utf8(First));
        QByteArrayView keyBytes, nameBytes, relationBytes;
        if (!fields.next(&keyBytes))
            throw DbError(QStringLiteral("first_gift: no key"));
        QString name, relation;
        if (fields.next(&nameBytes) && fields.next(&relationBytes)) {
            name = withoutBlanks(QString::fromUtf8(nameBytes));
            relation = pool(relationBytes);
        } else {
            // A name or relation stored as a number: read as the table gives it.
            RowCursor gift(db, QStringLiteral("SELECT EnterName, %1 FROM %2 WHERE %3 = ?")
                                   .arg(kind.relation, kind.table, kind.key),
                           {keyBytes.last(qMin<qsizetype>(13, keyBytes.size())).toLongLong() - 1000000000000});
            if (!gift.next())
                throw DbError(QStringLiteral("first_gift: gift not found"));
            name = withoutBlanks(gift.text(0));
            relation = gift.text(1);
        }
        // Trimmed only when there is something to trim: pooled as it is.
        if (!relation.isEmpty() && (relation.front().isSpace() || relation.back().isSpace()))
            relation = pool(relation.trimmed());
        texts = texts || group.integer(Texts) > 0;
        const QString key = keyText(name, relation);
        auto it = index.constFind(key);
        int i;
        if (it == index.constEnd()) {
            i = int(rows.size());
            index.insert(key, i);
            BalanceRow row;
            row.name = name;
            row.relation = relation;
            rows.append(std::move(row));
            keys.addRow();
        } else {
            i = *it;
        }
        BalanceRow &row = rows[i];
        // The first gift's spelling names the row (received gifts before given).
        if ((received || row.receivedCount == 0) && keys.lowerFirst(i, keyBytes)) {
            row.name = name;
            row.relation = relation;
        }
        const bool latest = keys.raiseLast(i, group.utf8(LastKey));
        const Money total = Money::fromUnits(group.integer(Units));
        const int count = int(group.integer(Gifts));
        if (received) {
            row.received += total;
            row.receivedCount += count;
            if (latest) {
                row.lastReceivedDate = pool(group, LastDate);
                row.lastReceivedOccasion = pool(group, LastOccasion);
                const Money amount = group.money(LastAmount);
                row.lastReceivedAmount = amount.isZero() ? group.money(LastValue) : amount;
            }
        } else {
            row.given += total;
            row.givenCount += count;
            if (latest) {
                row.lastGivenDate = pool(group, LastDate);
                row.lastGivenOccasion = pool(group, LastOccasion);
            }
        }
    }
    if (texts) {
        // Amounts kept as text (from an old book): read as the entry reads them,
        // into the row of the gift's group.
        RowCursor odd(db, QStringLiteral("SELECT EnterName, %1, %2, LPJZ FROM %3 "
                                         "WHERE typeof(%2) = 'text' OR typeof(LPJZ) = 'text'")
                              .arg(kind.relation, kind.amount, kind.table));
        while (odd.next()) {
            const QString key = keyText(withoutBlanks(odd.text(0)), odd.text(1).trimmed());
            if (const auto it = index.constFind(key); it != index.constEnd())
                for (int column : {2, 3})
                    if (odd.type(column) == RowCursor::Type::Text)
                        (received ? rows[*it].received : rows[*it].given) += odd.money(column);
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

// Every row, unordered, without initials.
QVector<BalanceRow> collectRows(Database &db)
{
    QVector<BalanceRow> rows;
    QHash<QString, int> index;
    TextPool pool;
    tally(db, GiftKind::received(), true, index, rows, pool);
    tally(db, GiftKind::given(), false, index, rows, pool);
    return rows;
}

// The rows in defaultLess's order, each text's collation key made once
// instead of the collator comparing the texts again at every step.
void sortByDefault(QVector<BalanceRow> &rows)
{
    const int n = int(rows.size());
    // The keys side by side in one buffer: (offset, length) of each row's.
    QByteArray buffer;
    std::vector<std::pair<qsizetype, qsizetype>> nameKeys(static_cast<size_t>(n));
    std::vector<QByteArray> relationKeys(static_cast<size_t>(n));
    QHash<QString, QByteArray> relationKey; // few relations, many rows
    for (int i = 0; i < n; ++i) {
        const QByteArray key = PinyinSortKey(rows[i].name);
        nameKeys[size_t(i)] = {buffer.size(), key.size()};
        buffer += key;
        auto it = relationKey.constFind(rows[i].relation);
        if (it == relationKey.constEnd())
            it = relationKey.insert(rows[i].relation, PinyinSortKey(rows[i].relation));
        relationKeys[size_t(i)] = *it;
    }
    const QVector<BalanceRow> &all = rows;
    auto nameKey = [&](int i) {
        return QByteArrayView(buffer.constData() + nameKeys[size_t(i)].first, nameKeys[size_t(i)].second);
    };
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (const int c = nameKey(a).compare(nameKey(b)); c != 0)
            return c < 0;
        if (const int c = QStringView(all[a].name).compare(QStringView(all[b].name)); c != 0)
            return c < 0;
        if (const int c = relationKeys[size_t(a)].compare(relationKeys[size_t(b)]); c != 0)
            return c < 0;
        return QStringView(all[a].relation).compare(QStringView(all[b].relation)) < 0;
    });
    // The rows moved to their places in turn, without a second list of them:
    // the row at place i is to come from order[i].
    for (int i = 0; i < n; ++i) {
        if (order[size_t(i)] == i)
            continue;
        BalanceRow held = std::move(rows[i]);
        int place = i;
        for (;;) {
            const int from = order[size_t(place)];
            order[size_t(place)] = place;
            if (from == i) {
                rows[place] = std::move(held);
                break;
            }
            rows[place] = std::move(rows[from]);
            place = from;
        }
    }
}

} // namespace

QVector<BalanceRow> GiftBalance(Database &db, bool withInitials)
{
    QVector<BalanceRow> rows = collectRows(db);
    if (withInitials)
        for (BalanceRow &r : rows)
            r.initials = PinyinInitials(r.name);
    sortByDefault(rows);
    return rows;
}

BalanceRow PersonBalance(Database &db, const QString &name, const QString &relation)
{
    const QString key = keyText(GiftRules::withoutBlanks(name), relation.trimmed());
    for (BalanceRow &r : collectRows(db))
        if (keyText(r.name, r.relation) == key) {
            r.initials = PinyinInitials(r.name);
            return r;
        }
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
    QString line;
    line.reserve(row.name.size() + row.relation.size() + 40);
    line += row.name;
    line += QLatin1Char('|');
    line += row.relation;
    line += QLatin1Char('|');
    line += row.received.toString();
    line += QLatin1Char('|');
    line += row.given.toString();
    line += QLatin1Char('|');
    line += row.balance().toString();
    line += row.owed() ? QLatin1String("|1") : QLatin1String("|0");
    return line;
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
