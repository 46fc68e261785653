#pragma once

#include "core/db/Money.h"
#include "ledger/base/GiftKind.h"

#include <QDateTime>
#include <QString>
#include <optional>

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
