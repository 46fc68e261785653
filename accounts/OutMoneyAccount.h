#pragma once

#include "accounts/AccountCard.h"

// "支出录入": one expense on a card.
class TfrmOutMoneyAccount : public AccountCardWindow
{
    Q_OBJECT
public:
    explicit TfrmOutMoneyAccount(qint64 outId, QWidget *parent = nullptr);

    QComboBox *const cmbOutType; // 支出类别
    QComboBox *const ZCMan;      // 支出人
};

// Opens the card modally for an expense (outId 0: a new one); true when something was stored.
bool ShowOutMoneyAccount(QWidget *parent, qint64 outId);
