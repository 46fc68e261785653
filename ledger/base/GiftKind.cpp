/*
 * Builds the two GiftKind descriptions, one for gifts received and one for gifts given. Each is
 * filled field by field once and then handed out by reference for the rest of the run. The rules,
 * the store and the windows take one of these references and build their SQL and texts from its
 * names, so the two kinds differ only in the values set here. In both kinds the generated record's
 * key, date, amount and note columns share the gift table's column names.
 */
#include "ledger/base/GiftKind.h"

const GiftKind &GiftKind::received()
{
    // A function-local static built by an immediately called lambda: C++ initialises it once, on
    // the first call, even with concurrent callers, and every later call returns the same object.
    static const GiftKind kind = [] {
        GiftKind k;
        k.table = QStringLiteral("InMoney");
        k.key = QStringLiteral("InID");
        k.occasion = QStringLiteral("InClientName");
        k.relation = QStringLiteral("InClientStye");
        k.date = QStringLiteral("InDate");
        k.amount = QStringLiteral("InMoney");
        k.note = QStringLiteral("InNote");
        k.link = QStringLiteral("SZInID");
        k.account = QStringLiteral("InMoneyAccount");
        k.accountKey = QStringLiteral("InID");
        k.accountType = QStringLiteral("InType");
        k.accountDate = QStringLiteral("InDate");
        k.accountAmount = QStringLiteral("InMoney");
        k.accountMan = QStringLiteral("SRMan");
        k.accountNote = QStringLiteral("InNote");
        k.accountLink = QStringLiteral("LSInID");
        // 0 here and 1 for gifts given; this picks which InOutClass categories the generated
        // record may take.
        k.categoryType = 0;
        k.gift = QStringLiteral("收礼");
        k.accountWord = QStringLiteral("收入");
        k.person = QStringLiteral("收礼人");
        k.personLabel = QStringLiteral("收 礼 人");
        k.notePrefix = QStringLiteral("收礼生成收入，收：");
        k.caption = QStringLiteral("收礼录入");
        k.listName = QStringLiteral("frmInMoney");
        k.cardName = QStringLiteral("frmInMoneyCard");
        k.cardCaption = QStringLiteral("收礼修改");
        k.newCardCaption = QStringLiteral("新增收礼");
        // The card of a gift received names its date as received.
        k.cardDateLabel = QStringLiteral("收礼日期");
        k.cardGenerateName = QStringLiteral("CDSCSR");
        k.cardCategoryName = QStringLiteral("cmbInType");
        k.cardCloseText = QStringLiteral("保存");
        // Only the received kind offers the receipt after storing a new gift and disables the
        // category list on the card's reset; the given kind sets both to false.
        k.receiptOption = true;
        k.resetDisablesCategory = true;
        return k;
    }();
    return kind;
}

const GiftKind &GiftKind::given()
{
    static const GiftKind kind = [] {
        GiftKind k;
        k.table = QStringLiteral("OutMoney");
        k.key = QStringLiteral("OutID");
        k.occasion = QStringLiteral("OutClientName");
        k.relation = QStringLiteral("OutClientStye");
        k.date = QStringLiteral("OutDate");
        k.amount = QStringLiteral("OutMoney");
        k.note = QStringLiteral("OutNote");
        k.link = QStringLiteral("SZOutID");
        k.account = QStringLiteral("OutMoneyAccount");
        k.accountKey = QStringLiteral("OutID");
        k.accountType = QStringLiteral("OutType");
        k.accountDate = QStringLiteral("OutDate");
        k.accountAmount = QStringLiteral("OutMoney");
        k.accountMan = QStringLiteral("ZCMan");
        k.accountNote = QStringLiteral("OutNote");
        k.accountLink = QStringLiteral("LSOutID");
        k.categoryType = 1;
        k.gift = QStringLiteral("送礼");
        k.accountWord = QStringLiteral("支出");
        k.person = QStringLiteral("送礼人");
        k.personLabel = QStringLiteral("送 礼 人");
        k.notePrefix = QStringLiteral("送礼生成支出，送：");
        k.caption = QStringLiteral("送礼录入");
        k.listName = QStringLiteral("frmOutMoneyTable");
        k.cardName = QStringLiteral("frmOutMoney");
        // Both card captions repeat the list's caption, unlike the received kind's separate edit
        // and new captions.
        k.cardCaption = QStringLiteral("送礼录入");
        k.newCardCaption = QStringLiteral("送礼录入");
        k.cardDateLabel = QStringLiteral("送礼日期");
        k.cardGenerateName = QStringLiteral("CDSCZR");
        k.cardCategoryName = QStringLiteral("cmbOutType");
        k.cardCloseText = QStringLiteral("保存退出");
        k.receiptOption = false;
        k.resetDisablesCategory = false;
        return k;
    }();
    return kind;
}
