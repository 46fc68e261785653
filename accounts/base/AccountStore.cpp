/*
 * Reads, writes and deletes rows of one income or expense table, taking every table and column
 * name from the AccountKind given at construction. read maps one row into an AccountRecord. store
 * inserts or updates according to the record's key. remove deletes a row inside a transaction
 * together with the gift-link cleanup.
 */
#include "accounts/base/AccountStore.h"

#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "ledger/base/GiftAccountLink.h"

std::optional<AccountRecord> AccountStore::read(qint64 id)
{
    const AccountKind &k = m_kind;
    RecordSet rs = m_db.query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %1 = ?")
                                  .arg(k.key, k.date, k.amount, k.type, k.man, k.note, k.table),
                              {id});
    if (rs.eof())
        return std::nullopt;
    AccountRecord r;
    r.id = rs.integer(k.key);
    r.date = rs.dateTime(k.date);
    // A NULL amount stays an empty optional rather than becoming zero.
    if (!rs.isNull(k.amount))
        r.amount = rs.money(k.amount);
    r.type = rs.text(k.type);
    r.man = rs.text(k.man);
    r.note = rs.text(k.note);
    return r;
}

void AccountStore::store(AccountRecord &r)
{
    const AccountKind &k = m_kind;
    // An invalid date and an empty amount are written as NULL. The list follows the column order
    // used by both the INSERT and the UPDATE.
    QVariantList values{r.date.isValid() ? QVariant(r.date) : QVariant(),
                        r.amount ? r.amount->toVariant() : QVariant(), r.type, r.man, r.note};
    if (r.id <= 0) {
        m_db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                      .arg(k.table, k.date, k.amount, k.type, k.man, k.note),
                  values);
        r.id = m_db.lastInsertId();
        return;
    }
    // The key goes last to bind the WHERE clause.
    values << r.id;
    m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ? WHERE %7 = ?")
                  .arg(k.table, k.date, k.amount, k.type, k.man, k.note, k.key),
              values);
    // Zero changed rows means the row is gone, so the update raises instead of silently storing
    // nothing.
    if (m_db.changes() == 0)
        throw DbError(QStringLiteral("%1 %2 no longer exists").arg(k.table).arg(r.id));
}

void AccountStore::remove(qint64 id)
{
    const AccountKind &k = m_kind;
    // The link update and the delete share one transaction; commit is reached only after both
    // statements ran.
    Transaction t(m_db);
    GiftAccountLink(m_db, k.generatingGift()).recordRemoved(id);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.table, k.key), {id});
    t.commit();
}
