/*
 * Builds the two AccountKind descriptions, each once, on the first call to its accessor. Both are
 * function-local statics, so the returned references stay valid for the rest of the program and
 * every caller shares the same object. The two kinds differ in table and column names,
 * categoryType (0 for income, 1 for expense), captions, and two card behaviours that only expenses
 * switch on. generatingGift maps a kind to the gift direction that produces its records.
 */
#include "accounts/base/AccountKind.h"

#include "ledger/base/GiftKind.h"

const AccountKind &AccountKind::income()
{
    static const AccountKind kind = [] {
        AccountKind k;
        k.table = QStringLiteral("InMoneyAccount");
        k.key = QStringLiteral("InID");
        k.date = QStringLiteral("InDate");
        k.amount = QStringLiteral("InMoney");
        k.type = QStringLiteral("InType");
        k.man = QStringLiteral("SRMan");
        k.note = QStringLiteral("InNote");
        k.link = QStringLiteral("LSInID");
        k.categoryType = 0;
        k.word = QStringLiteral("收入");
        k.personLabel = QStringLiteral("收 入 人");
        k.listName = QStringLiteral("frmInMoneyAccount");
        k.listCaption = QStringLiteral("收入录入");
        k.cardName = QStringLiteral("frmInMoneyAccountCard");
        k.cardCaption = QStringLiteral("收入修改");
        // For incomes, the card caption depends on whether the record is stored (收入修改) or new
        // (收入录入).
        k.newCardCaption = QStringLiteral("收入录入");
        k.searchName = QStringLiteral("frmInMoneyAccountSearch");
        k.searchCaption = QStringLiteral("收入查询");
        k.cardCategoryFirst = false;
        k.resetKeepsPerson = false;
        return k;
    }();
    return kind;
}

const AccountKind &AccountKind::expense()
{
    static const AccountKind kind = [] {
        AccountKind k;
        k.table = QStringLiteral("OutMoneyAccount");
        k.key = QStringLiteral("OutID");
        k.date = QStringLiteral("OutDate");
        k.amount = QStringLiteral("OutMoney");
        k.type = QStringLiteral("OutType");
        k.man = QStringLiteral("ZCMan");
        k.note = QStringLiteral("OutNote");
        k.link = QStringLiteral("LSOutID");
        k.categoryType = 1;
        k.word = QStringLiteral("支出");
        k.personLabel = QStringLiteral("支 出 人");
        k.listName = QStringLiteral("frmOutMoneyAccountTable");
        k.listCaption = QStringLiteral("支出录入");
        k.cardName = QStringLiteral("frmOutMoneyAccount");
        // Expense cards use 支出录入 in both cases.
        k.cardCaption = QStringLiteral("支出录入");
        k.newCardCaption = QStringLiteral("支出录入");
        k.searchName = QStringLiteral("frmOutMoneyAccountSearch");
        k.searchCaption = QStringLiteral("支出查询");
        k.cardCategoryFirst = true;
        k.resetKeepsPerson = true;
        return k;
    }();
    return kind;
}

const GiftKind &AccountKind::generatingGift() const
{
    // The match is made on the table name alone. Any kind whose table is not OutMoneyAccount,
    // including income, maps to gifts received.
    return table == expense().table ? GiftKind::given() : GiftKind::received();
}
