#pragma once

#include "ledger/base/GiftAccountLink.h"
#include "ledger/base/GiftRules.h"

#include <optional>

class Database;

// Reads and writes gifts of one kind with their generated records: gifts
// received (InMoney) with their incomes (InMoneyAccount), gifts given
// (OutMoney) with their expenses (OutMoneyAccount). Every store and delete runs
// in one transaction: the gift and its generated record are written together
// or not at all. Windows of every kind (entry, card, search) store through it.
class GiftStore
{
public:
    explicit GiftStore(Database &db, const GiftKind &kind = GiftKind::received()) : m_db(db), m_kind(kind) {}

    const GiftKind &kind() const { return m_kind; }

    // True when a generated record points back at the gift.
    bool hasGenerated(qint64 id);
    // The generated record's category, empty when there is none.
    QString generatedCategory(qint64 id);
    std::optional<GiftRecord> read(qint64 id);

    // Writes the gift (append when its key is 0, else update; the key is filled
    // in) and then applies the generation rule. A new gift always gets a new
    // record; an existing one gets its record updated, or one created when it
    // has none. Without a category or an amount nothing is
    // generated and the gift is still stored; an existing gift without an
    // amount loses the record it had, and its link. Raises DbError and leaves
    // nothing behind when any step fails.
    IncomeOutcome store(GiftRecord &gift, const IncomeOption &income);

    // Deletes the gift's generated record and then the gift, together.
    void remove(qint64 id);

private:
    GiftAccountLink link() { return GiftAccountLink(m_db, m_kind); }

    Database &m_db;
    const GiftKind &m_kind;
};
