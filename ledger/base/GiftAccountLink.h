#pragma once

#include "ledger/base/GiftKind.h"
#include "ledger/base/GiftRules.h"

class Database;

// What became of the generated record after a store.
enum class IncomeOutcome { None, Created, Updated, NoCategory, NoAmount };

// The tie between a gift and the record of the household accounts it generated
// (an income for a gift received, an expense for a gift given). It runs both
// ways: the record names its gift (LSInID / LSOutID) and the gift names its
// record (SZInID / SZOutID). Only this class writes the generated records'
// gift columns and the gifts' link columns, so both ends stay in step whether
// the gift or the record is changed or deleted. It runs inside the caller's
// transaction.
class GiftAccountLink
{
public:
    GiftAccountLink(Database &db, const GiftKind &kind) : m_db(db), m_kind(kind) {}

    // True when a generated record points back at the gift.
    bool hasRecord(qint64 giftId);
    // The generated record's category, empty when there is none.
    QString recordCategory(qint64 giftId);

    // Brings the generated record to the gift just written (a new one when
    // isNew): with the option off nothing happens; without a category nothing
    // is generated; without an amount an existing gift loses its record and
    // its link; otherwise the record is updated, or created and linked both ways.
    IncomeOutcome follow(const GiftRecord &gift, bool isNew, const IncomeOption &option);

    // The gift is about to be deleted: its generated record goes first.
    void giftRemoved(qint64 giftId);
    // The generated record recordId is about to be deleted on its own: the
    // gift that generated it loses its link, so that it counts as having no
    // generated record and can generate one again.
    void recordRemoved(qint64 recordId);

private:
    Database &m_db;
    const GiftKind &m_kind;
};
