#pragma once

#include "core/db/Money.h"
#include "ledger/base/GiftKind.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Database;

// One gift as the entry windows hold it: the columns of its table (InMoney for
// a gift received, OutMoney for a gift given) that the windows read and write,
// named here as for a gift received. An empty amount or date is NULL in the table.
struct GiftRecord
{
    qint64 inId = 0;               // the gift's key (InID or OutID), 0 for a gift not stored yet
    QString enterName;             // EnterName
    QString occasion;              // InClientName
    QString relation;              // InClientStye
    QDateTime date;                // InDate, invalid = NULL
    std::optional<Money> amount;   // InMoney
    QString present;               // SLP
    std::optional<Money> presentValue; // LPJZ
    QString receiver;              // SLMan
    QString note;                  // InNote
};

// How the stored gift's generated record (an income for a gift received, an
// expense for a gift given) is to be treated.
struct IncomeOption
{
    bool generate = false;  // "自动生成收入" / "自动生成支出"
    QString category;       // chosen category, untrimmed
};

// What became of the generated record after a store.
enum class IncomeOutcome { None, Created, Updated, NoCategory, NoAmount };

namespace GiftRules {

inline bool isBlank(const QString &s) { return s.trimmed().isEmpty(); }
inline bool isZeroOrEmpty(const std::optional<Money> &m) { return !m || m->isZero(); }

// Removes every blank (also the full-width one) from a name.
QString withoutBlanks(const QString &name);

// The list window's checks after the posting mode, in their order; the message
// of the first that fails, empty when the row may be stored.
QString checkListRow(const GiftRecord &gift, const IncomeOption &income,
                     const GiftKind &kind = GiftKind::received());

// The list window's normalisation before a row is stored.
void normaliseListRow(GiftRecord &gift);

// The values a new row of the list starts with, from the row just stored.
GiftRecord carryOver(const GiftRecord &stored, bool inheritAmount, bool inheritRelation);

// The list's message refusing to change a gift whose generated record exists
// while the option is off.
QString lockedEditMessage(const GiftKind &kind = GiftKind::received());

// The list's messages after a store that generated nothing: no category chosen,
// no amount.
QString noCategoryMessage(const GiftKind &kind);
QString noAmountMessage(const GiftKind &kind);

// The card's checks, in their order, on the fields' texts; empty when the gift
// may be stored.
struct CardFields
{
    QString name;
    QString amountText;
    QString presentValueText;
    QString receiver;
    QString present;
    bool generate = false;
    QString category;
};
// The field each check is about, so that the card can put the focus there.
enum class CardField { None, Name, Amount, Receiver, Category, Present };
QString checkCard(const CardFields &fields, CardField *field = nullptr,
                  const GiftKind &kind = GiftKind::received());

// The note written into a newly generated record: "收礼生成收入，收：" and the name.
QString incomeNote(const QString &enterName, const GiftKind &kind = GiftKind::received());

} // namespace GiftRules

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
    // in) and then applies the generation rule. A new gift (mode 0) always gets
    // a new record; an existing one (mode 1) gets its record updated, or one
    // created when it has none. Without a category or an amount nothing is
    // generated and the gift is still stored; an existing gift without an
    // amount loses the record it had, and its link. Raises DbError and leaves
    // nothing behind when any step fails.
    IncomeOutcome store(GiftRecord &gift, const IncomeOption &income);

    // Deletes the gift's generated record and then the gift, together.
    void remove(qint64 id);

private:
    IncomeOutcome applyGenerated(const GiftRecord &gift, bool isNew, const IncomeOption &income);
    Database &m_db;
    const GiftKind &m_kind;
};
