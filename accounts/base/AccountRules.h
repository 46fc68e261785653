#pragma once

#include "accounts/base/AccountKind.h"
#include "core/db/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One income or expense as the windows hold it. An empty amount or date is
// NULL in the table.
struct AccountRecord
{
    qint64 id = 0;                 // InID / OutID, 0 for a record not stored yet
    QDateTime date;                // InDate
    std::optional<Money> amount;   // InMoney
    QString type;                  // InType: the category's name
    QString man;                   // SRMan
    QString note;                  // InNote
};

namespace AccountRules {

inline bool isBlank(const QString &s) { return s.trimmed().isEmpty(); }

// The list's checks before a row is stored, in their order: the message of the
// first that fails ("没有录入金额！", "没有录入收入类别！", "没有录入收入人！"),
// empty when the row may be stored.
QString checkListRow(const AccountRecord &record, const AccountKind &kind);

// The values a new row of the list starts with after the row just stored:
// category and person when they are inherited, nothing else.
AccountRecord carryOver(const AccountRecord &stored, bool inherit);

// The card's fields as typed, and the field a refusal is about.
struct CardFields
{
    QString amountText;
    QString amountProblem; // why the amount's text is no amount, empty when it is one (or blank)
    QString category;
    QString person;
};
enum class CardField { None, Amount, Category, Person };
// The card's checks in the kind's order; empty when the record may be stored.
QString checkCard(const CardFields &fields, const AccountKind &kind, CardField *field = nullptr);

} // namespace AccountRules
