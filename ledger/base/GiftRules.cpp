/*
 * Pure checks and transforms for the entry windows, shared by both gift kinds and touching no
 * database. They cover validating a list row and the card's fields, normalising a row before it is
 * stored, choosing what a following row inherits, and building the messages from the kind's words.
 * Each check returns the message of its first failure, so the window shows one message at a time.
 */
#include "ledger/base/GiftRules.h"

namespace GiftRules {

QString withoutBlanks(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        if (!c.isSpace())
            out.append(c);
    return out;
}

QString checkListRow(const GiftRecord &g, const IncomeOption &income, const GiftKind &kind)
{
    // A zero or absent amount passes when a present is named, so a gift of only a present is
    // accepted; only the lack of both is refused.
    if (isZeroOrEmpty(g.amount) && isBlank(g.present))
        return QStringLiteral("没有录入礼金！");
    if (isBlank(g.enterName))
        return QStringLiteral("没有录入姓名！");
    if (isBlank(g.receiver))
        return QStringLiteral("没有录入%1！").arg(kind.person);
    if (!isZeroOrEmpty(g.presentValue) && isBlank(g.present))
        return QStringLiteral("您录入了礼品价值，但没有录入礼品！");
    if (income.generate && isBlank(income.category))
        return QStringLiteral("您选择了自动生成%1，但没有选择%1类别，无法保存！").arg(kind.accountWord);
    return {};
}

void normaliseListRow(GiftRecord &g)
{
    g.enterName = withoutBlanks(g.enterName);
    if (isBlank(g.present))
        g.present = QString();
    if (isBlank(g.note))
        g.note = QString();
    // An absent present value becomes zero rather than NULL; the card's check in turn reads zero
    // as no present value.
    if (!g.presentValue)
        g.presentValue = Money();
}

GiftRecord carryOver(const GiftRecord &stored, bool inheritAmount, bool inheritRelation)
{
    // The new row's key stays 0, so storing it inserts; with inheritAmount a stored gift without
    // an amount hands on zero instead of an empty amount.
    GiftRecord next;
    next.occasion = stored.occasion;
    next.date = stored.date;
    next.receiver = stored.receiver;
    if (inheritRelation)
        next.relation = stored.relation;
    if (inheritAmount)
        next.amount = stored.amount ? stored.amount : std::optional<Money>(Money());
    return next;
}

QString lockedEditMessage(const GiftKind &kind)
{
    return QStringLiteral("你此条%1已自动生成了%2，你在修改前，必须先选中“自动生成%2”，才能进行修改。")
        .arg(kind.gift, kind.accountWord);
}

QString noCategoryMessage(const GiftKind &kind)
{
    return QStringLiteral("您选择了自动生成%1，但没有选择%1类别，无法生成%1！").arg(kind.accountWord);
}

QString noAmountMessage(const GiftKind &kind)
{
    return QStringLiteral("您选择了自动生成%1，但没有输入礼金，无法生成%1！").arg(kind.accountWord);
}

QString checkCard(const CardFields &f, CardField *field, const GiftKind &kind)
{
    auto refuse = [field](CardField which, const QString &message) {
        if (field)
            *field = which;
        return message;
    };
    // Reset first so that a passing check leaves *field at None; refuse writes it only when the
    // caller passed a pointer.
    if (field)
        *field = CardField::None;
    if (isBlank(f.name))
        return refuse(CardField::Name, QStringLiteral("请输入姓名！"));
    if (isBlank(f.amountText) && isBlank(f.presentValueText))
        return refuse(CardField::Amount, QStringLiteral("请输入礼金！"));
    if (f.generate && isBlank(f.amountText))
        return refuse(CardField::Amount,
                      QStringLiteral("你选择了自动生成%1，但没有录入礼金，请输入礼金！").arg(kind.accountWord));
    if (isBlank(f.receiver))
        return refuse(CardField::Receiver, QStringLiteral("请选择%1！").arg(kind.person));
    if (f.generate && isBlank(f.category))
        return refuse(CardField::Category, QStringLiteral("请选择%1！").arg(kind.categoryText()));
    // A present value of 0 is no present value, as the list stores a gift without one.
    const std::optional<Money> presentValue = Money::parse(f.presentValueText.trimmed());
    // Only blank text or text parsing to zero counts as no value; text that does not parse, such
    // as "abc", counts as a value and so demands a present.
    const bool noPresentValue = isBlank(f.presentValueText) || (presentValue && presentValue->isZero());
    if (!noPresentValue && isBlank(f.present))
        return refuse(CardField::Present, QStringLiteral("您录入了礼品价值，但没有录入礼品，请录入礼品！"));
    return {};
}

QString incomeNote(const QString &enterName, const GiftKind &kind)
{
    return kind.notePrefix + enterName;
}

} // namespace GiftRules
