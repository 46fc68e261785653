#pragma once

#include <QString>

struct GiftKind;

// What tells incomes from expenses: their table and its columns, the gift whose
// record an income or expense can be (a gift received generates an income, a
// gift given an expense), and the words, captions and names of their windows.
// The rules, the store, the windows and the search are written once and take
// the kind.
struct AccountKind
{
    QString table;   // InMoneyAccount
    QString key;     // InID
    QString date;    // InDate
    QString amount;  // InMoney
    QString type;    // InType: the category's name
    QString man;     // SRMan: who took or spent the money
    QString note;    // InNote
    QString link;    // LSInID: the generating gift's key

    int categoryType = 0; // InOutClass.Type of its categories

    QString word;         // 收入 / 支出
    QString personLabel;  // 收 入 人 (the cards' and search's label)

    QString listName;     // objectName of the list window
    QString listCaption;  // 收入录入
    QString cardName;     // objectName of the card
    QString cardCaption;  // 收入修改 / 支出录入: a stored record
    QString newCardCaption; // 收入录入 / 支出录入: a new one
    QString searchName;   // objectName of the search window
    QString searchCaption; // 收入查询

    // The card checks the category before the amount.
    bool cardCategoryFirst = false;
    // The card's reset leaves the chosen person as it is.
    bool resetKeepsPerson = false;

    // objectNames of the category and person pick lists: cmbInType / cmbOutType, SRMan / ZCMan.
    QString categoryName() const { return QStringLiteral("cmb") + type; }
    QString personName() const { return man; }

    QString dateText() const { return word + QStringLiteral("日期"); }     // 收入日期
    QString categoryText() const { return word + QStringLiteral("类别"); } // 收入类别
    QString personText() const { return word + QStringLiteral("人"); }     // 收入人

    // The gifts whose generated records are of this kind: gifts received for
    // incomes, gifts given for expenses.
    const GiftKind &generatingGift() const;

    static const AccountKind &income();
    static const AccountKind &expense();
};
