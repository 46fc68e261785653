/*
 * Holds the checks and carry-over used when an income or expense entry is stored from the list or
 * the card. checkListRow and checkCard return the message of the first check that fails, or an
 * empty string when the record may be stored. checkCard also reports, through the optional
 * out-pointer, which field its refusal is about. carryOver builds the values a new list row starts
 * with from the row just stored.
 */
#include "accounts/base/AccountRules.h"

namespace AccountRules {

QString checkListRow(const AccountRecord &r, const AccountKind &kind)
{
    // A missing amount and a stored zero both count as not entered.
    if (!r.amount || r.amount->isZero())
        return QStringLiteral("没有录入金额！");
    if (isBlank(r.type))
        return QStringLiteral("没有录入%1！").arg(kind.categoryText());
    if (isBlank(r.man))
        return QStringLiteral("没有录入%1！").arg(kind.personText());
    return {};
}

AccountRecord carryOver(const AccountRecord &stored, bool inherit)
{
    AccountRecord next;
    if (inherit) {
        next.type = stored.type;
        next.man = stored.man;
    }
    return next;
}

QString checkCard(const CardFields &f, const AccountKind &kind, CardField *field)
{
    auto refuse = [field](CardField which, const QString &message) {
        if (field)
            *field = which;
        return message;
    };
    // The field is reset first, so after a pass the caller reads None and never a field left from
    // an earlier refusal.
    if (field)
        *field = CardField::None;
    auto amount = [&]() -> QString {
        if (isBlank(f.amountText))
            return refuse(CardField::Amount, QStringLiteral("请输入金额！"));
        // Text that is no amount is refused here too, not only when the field is left.
        if (!f.amountProblem.isEmpty())
            return refuse(CardField::Amount, f.amountProblem);
        return {};
    };
    auto category = [&]() -> QString {
        if (isBlank(f.category))
            return refuse(CardField::Category, QStringLiteral("请选择%1！").arg(kind.categoryText()));
        return {};
    };
    // The kind decides whether the category or the amount is checked first. The person always
    // comes last, and only the first refusal is kept.
    QString refused = kind.cardCategoryFirst ? category() : amount();
    if (refused.isEmpty())
        refused = kind.cardCategoryFirst ? amount() : category();
    if (refused.isEmpty() && isBlank(f.person))
        refused = refuse(CardField::Person, QStringLiteral("请选择%1！").arg(kind.personText()));
    return refused;
}

} // namespace AccountRules
