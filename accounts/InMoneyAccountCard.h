#pragma once

#include "accounts/AccountCard.h"

// "收入修改": one income on a card.
class TfrmInMoneyAccountCard : public AccountCardWindow
{
    Q_OBJECT
public:
    explicit TfrmInMoneyAccountCard(qint64 inId, QWidget *parent = nullptr);

    QComboBox *const cmbInType; // 收入类别
    QComboBox *const SRMan;     // 收入人
};

// Opens the card modally for an income (inId 0: a new one); true when something was stored.
bool ShowInMoneyAccountCard(QWidget *parent, qint64 inId);
