/*
 * Keeps a gift and the accounts record it generated pointing at each other. Every statement is
 * built from m_kind's table and column names, so one code path serves both received and given
 * gifts. follow runs after the gift is stored. giftRemoved and recordRemoved clear the other end
 * before a delete.
 */
#include "ledger/base/GiftAccountLink.h"

#include "core/db/Database.h"

namespace {

// An absent amount becomes a null QVariant, so the column gets NULL rather than zero.
QVariant moneyValue(const std::optional<Money> &m)
{
    return m ? m->toVariant() : QVariant();
}

QVariant dateValue(const QDateTime &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

bool GiftAccountLink::hasRecord(qint64 giftId)
{
    const GiftKind &k = m_kind;
    // Only existence matters: any matching row gives a valid value, and none gives an invalid one.
    return m_db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(k.account, k.accountLink), {giftId})
        .isValid();
}

QString GiftAccountLink::recordCategory(qint64 giftId)
{
    const GiftKind &k = m_kind;
    // When several records point at the gift, the one with the lowest key is read.
    return m_db
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1")
                    .arg(k.accountType, k.account, k.accountLink, k.accountKey),
                {giftId})
        .toString();
}

IncomeOutcome GiftAccountLink::follow(const GiftRecord &gift, bool isNew, const IncomeOption &option)
{
    const GiftKind &k = m_kind;
    if (!option.generate)
        return IncomeOutcome::None;
    if (GiftRules::isBlank(option.category))
        return IncomeOutcome::NoCategory;
    // Built once and used two ways: with NULL to unlink, with the new record id to link.
    const QString setLink = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(k.table, k.link, k.key);
    if (GiftRules::isZeroOrEmpty(gift.amount)) {
        // A present alone (no money, or 0) makes no record of 0.00; a gift
        // edited down to a present alone keeps no record of its old amount.
        if (!isNew) {
            // A new gift has nothing to remove yet, so only an edited gift deletes its record and
            // then clears its link.
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.account, k.accountLink), {gift.inId});
            m_db.exec(setLink, {QVariant(), gift.inId});
        }
        return IncomeOutcome::NoAmount;
    }
    const QString category = option.category.trimmed();
    if (!isNew) {
        // Updates the lowest-key record in place, so the gift's link column stays valid.
        const QVariant existing = m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1 LIMIT 1")
                                                  .arg(k.accountKey, k.account, k.accountLink),
                                              {gift.inId});
        if (existing.isValid()) {
            m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ? WHERE %6 = ?")
                          .arg(k.account, k.accountDate, k.accountAmount, k.accountType, k.accountMan, k.accountKey),
                      {dateValue(gift.date), moneyValue(gift.amount), category, gift.receiver, existing});
            return IncomeOutcome::Updated;
        }
    }
    m_db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                  .arg(k.account, k.accountDate, k.accountAmount, k.accountType, k.accountMan, k.accountNote,
                       k.accountLink),
              {dateValue(gift.date), moneyValue(gift.amount), category, gift.receiver,
               GiftRules::incomeNote(gift.enterName, k), gift.inId});
    // Read right after the INSERT, before any other statement could change the last insert id.
    const qint64 recordId = m_db.lastInsertId();
    m_db.exec(setLink, {recordId, gift.inId});
    return IncomeOutcome::Created;
}

void GiftAccountLink::giftRemoved(qint64 giftId)
{
    const GiftKind &k = m_kind;
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.account, k.accountLink), {giftId});
}

void GiftAccountLink::recordRemoved(qint64 recordId)
{
    const GiftKind &k = m_kind;
    // Every gift whose link holds recordId is unlinked, not just one.
    m_db.exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 = ?").arg(k.table, k.link), {recordId});
}
