#pragma once

#include "ledger/GiftCard.h"

// "送礼录入": one gift given on a card.
class TfrmOutMoney : public GiftCardWindow
{
    Q_OBJECT
public:
    TfrmOutMoney(qint64 outId, const QString &defaultName, const QString &defaultRelation,
                 QWidget *parent = nullptr);

    QCheckBox *const CDSCZR;     // 自动生成支出
    QComboBox *const cmbOutType; // 支出类别

    qint64 outId() const { return giftId(); }
};

// Opens the card modally for a gift given (outId 0: a new one with the default
// name and relation); true when something was stored.
bool ShowOutMoney(QWidget *parent, qint64 outId, const QString &defaultName = {},
                  const QString &defaultRelation = {});
