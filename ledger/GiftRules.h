#pragma once

#include "core/db/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Database;

// One gift received as the entry windows hold it: the InMoney columns that the
// windows read and write. An empty amount or date is NULL in the table.
struct GiftRecord
{
    qint64 inId = 0;               // 0 for a gift not stored yet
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

// How the stored gift's income record is to be treated.
struct IncomeOption
{
    bool generate = false;  // "自动生成收入"
    QString category;       // chosen income category, untrimmed
};

// What became of the income after a store.
enum class IncomeOutcome { None, Created, Updated, NoCategory, NoAmount };

namespace GiftRules {

inline bool isBlank(const QString &s) { return s.trimmed().isEmpty(); }
inline bool isZeroOrEmpty(const std::optional<Money> &m) { return !m || m->isZero(); }

// Removes every blank (also the full-width one) from a name.
QString withoutBlanks(const QString &name);

// The list window's checks after the posting mode, in their order; the message
// of the first that fails, empty when the row may be stored.
QString checkListRow(const GiftRecord &gift, const IncomeOption &income);

// The list window's normalisation before a row is stored.
void normaliseListRow(GiftRecord &gift);

// The values a new row of the list starts with, from the row just stored.
GiftRecord carryOver(const GiftRecord &stored, bool inheritAmount, bool inheritRelation);

// The message refusing to change a gift whose generated income exists while the
// option is off.
QString lockedEditMessage();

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
QString checkCard(const CardFields &fields, CardField *field = nullptr);

// The income summary written into a generated income record.
QString incomeNote(const QString &enterName);

} // namespace GiftRules

// Reads and writes gifts received with their generated income records. Every
// store and delete runs in one transaction: the gift and its income are written
// together or not at all.
class GiftStore
{
public:
    explicit GiftStore(Database &db) : m_db(db) {}

    // True when an income record points back at the gift.
    bool hasIncome(qint64 inId);
    // The income record's category, empty when there is none.
    QString incomeCategory(qint64 inId);
    std::optional<GiftRecord> read(qint64 inId);

    // Writes the gift (append when inId is 0, else update; inId is filled in)
    // and then applies the income rule. A new gift (mode 0) always gets a new
    // income record; an existing one (mode 1) gets its record updated, or one
    // created when it has none. Without a category or an amount no income is
    // generated and the gift is still stored; an existing gift without an amount
    // loses the income it had, and its link. Raises DbError and leaves nothing
    // behind when any step fails.
    IncomeOutcome store(GiftRecord &gift, const IncomeOption &income);

    // Deletes the gift's generated income and then the gift, together.
    void remove(qint64 inId);

private:
    IncomeOutcome applyIncome(const GiftRecord &gift, bool isNew, const IncomeOption &income);
    Database &m_db;
};
