#pragma once

#include <QString>

// What tells gifts received from gifts given: their table and its columns, the
// record of the household accounts a gift can generate (an income for a gift
// received, an expense for a gift given) with its link columns, and the words,
// captions and names of their windows. The rules, the store and the windows
// are written once and take the kind.
struct GiftKind
{
    // The gift table. EnterName, SLP, LPJZ and SLMan are spelt alike in both.
    QString table;      // InMoney
    QString key;        // InID
    QString occasion;   // InClientName
    QString relation;   // InClientStye
    QString date;       // InDate
    QString amount;     // InMoney
    QString note;       // InNote
    QString link;       // SZInID: the generated record's key

    // The generated record.
    QString account;       // InMoneyAccount
    QString accountKey;    // InID
    QString accountType;   // InType: the category's name
    QString accountDate;   // InDate
    QString accountAmount; // InMoney
    QString accountMan;    // SRMan: who took the money
    QString accountNote;   // InNote
    QString accountLink;   // LSInID: the gift's key
    int categoryType = 0;  // InOutClass.Type of its categories

    // Words the texts are made of.
    QString gift;        // 收礼
    QString accountWord; // 收入
    QString person;      // 收礼人
    QString personLabel; // 收 礼 人 (the card's label)
    QString notePrefix;  // 收礼生成收入，收： (the generated record's note before the name)

    // The windows.
    QString caption;           // the list's caption, and the card's for a new gift given
    QString listName;          // objectName of the list window
    QString cardName;          // objectName of the card
    QString cardCaption;       // the card's caption
    QString newCardCaption;    // the card's caption for a new gift
    QString cardDateLabel;
    QString cardGenerateName;  // objectName of the card's generation option
    QString cardCategoryName;  // objectName of the card's category list
    QString cardCloseText;     // the text of the button that stores and closes
    bool receiptOption = false;         // the list offers 打印收据 after storing a new gift
    bool resetDisablesCategory = false; // the card's reset disables the category list

    // "自动生成收入"
    QString generateText() const { return QStringLiteral("自动生成") + accountWord; }
    // "收入类别"
    QString categoryText() const { return accountWord + QStringLiteral("类别"); }

    static const GiftKind &received();
    static const GiftKind &given();
};
