#pragma once

#include "ledger/GiftCard.h"

// "新增收礼" / "收礼修改": one gift received on a card.
class TfrmInMoneyCard : public GiftCardWindow
{
    Q_OBJECT
public:
    TfrmInMoneyCard(qint64 inId, const QString &defaultName, const QString &defaultRelation,
                    QWidget *parent = nullptr);

    QCheckBox *const CDSCSR;   // 自动生成收入
    QComboBox *const cmbInType; // 收入类别

    qint64 inId() const { return giftId(); }
};

// Opens the card modally for a gift (inId 0: a new one with the default name and
// relation); true when something was stored.
bool ShowInMoneyCard(QWidget *parent, qint64 inId, const QString &defaultName = {},
                     const QString &defaultRelation = {});
