/*
 * Reads, writes and deletes one gift row in the kind's table and keeps its generated household
 * record in step through link(). Each write runs between a Transaction's construction and its
 * commit, the gift's SQL first and the link's follow-up or removal in the same span. An absent
 * amount or present value and an invalid date are written as NULL and read back the same way.
 */
#include "ledger/base/GiftStore.h"

#include "core/db/Database.h"
#include "core/db/RecordSet.h"

namespace {

QVariant moneyValue(const std::optional<Money> &m)
{
    return m ? m->toVariant() : QVariant();
}

QVariant dateValue(const QDateTime &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

std::optional<Money> moneyField(const RecordSet &rs, const QString &column)
{
    // NULL reads back as an empty optional, keeping no amount apart from an amount of zero.
    if (rs.isNull(column))
        return std::nullopt;
    return rs.money(column);
}

} // namespace

bool GiftStore::hasGenerated(qint64 id)
{
    return link().hasRecord(id);
}

QString GiftStore::generatedCategory(qint64 id)
{
    return link().recordCategory(id);
}

std::optional<GiftRecord> GiftStore::read(qint64 id)
{
    const GiftKind &k = m_kind;
    RecordSet rs = m_db.query(QStringLiteral("SELECT %1, EnterName, %2, %3, %4, %5, SLP, LPJZ, SLMan, %6 FROM %7 "
                                             "WHERE %1 = ?")
                                  .arg(k.key, k.occasion, k.relation, k.date, k.amount, k.note, k.table),
                              {id});
    // No row with the key gives an empty result rather than an error.
    if (rs.eof())
        return std::nullopt;
    GiftRecord g;
    g.inId = rs.integer(k.key);
    g.enterName = rs.text(QStringLiteral("EnterName"));
    g.occasion = rs.text(k.occasion);
    g.relation = rs.text(k.relation);
    g.date = rs.dateTime(k.date);
    g.amount = moneyField(rs, k.amount);
    g.present = rs.text(QStringLiteral("SLP"));
    g.presentValue = moneyField(rs, QStringLiteral("LPJZ"));
    g.receiver = rs.text(QStringLiteral("SLMan"));
    g.note = rs.text(k.note);
    return g;
}

IncomeOutcome GiftStore::store(GiftRecord &gift, const IncomeOption &income)
{
    const GiftKind &k = m_kind;
    // Any key of 0 or below is taken as a gift not yet stored.
    const bool isNew = gift.inId <= 0;
    // The order matches the column list of both the INSERT and the UPDATE; the UPDATE appends the
    // key for its WHERE.
    const QVariantList values{gift.enterName,  gift.occasion,  gift.relation,
                              dateValue(gift.date), moneyValue(gift.amount), gift.present,
                              moneyValue(gift.presentValue), gift.receiver, gift.note};
    Transaction t(m_db);
    qint64 id = gift.inId;
    if (isNew) {
        m_db.exec(QStringLiteral("INSERT INTO %1 (EnterName, %2, %3, %4, %5, SLP, LPJZ, SLMan, %6) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(k.table, k.occasion, k.relation, k.date, k.amount, k.note),
                  values);
        id = m_db.lastInsertId();
    } else {
        QVariantList params = values;
        params << id;
        m_db.exec(QStringLiteral("UPDATE %1 SET EnterName = ?, %2 = ?, %3 = ?, %4 = ?, %5 = ?, SLP = ?, LPJZ = ?, "
                                 "SLMan = ?, %6 = ? WHERE %7 = ?")
                      .arg(k.table, k.occasion, k.relation, k.date, k.amount, k.note, k.key),
                  params);
        // No changed row means no gift has this key, and DbError is raised before the link is
        // followed or anything is committed.
        if (m_db.changes() == 0)
            throw DbError(QStringLiteral("gift %1 no longer exists").arg(id));
    }
    // The link gets a copy carrying the real key, and the caller's gift receives its new key only
    // after commit, so a failure leaves it as it was.
    GiftRecord stored = gift;
    stored.inId = id;
    const IncomeOutcome outcome = link().follow(stored, isNew, income);
    t.commit();
    gift.inId = id;
    return outcome;
}

void GiftStore::remove(qint64 id)
{
    const GiftKind &k = m_kind;
    Transaction t(m_db);
    // The link is told before the gift row is deleted, within the same transaction.
    link().giftRemoved(id);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.table, k.key), {id});
    t.commit();
}
