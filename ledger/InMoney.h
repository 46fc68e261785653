#pragma once

#include "ledger/GiftList.h"

// "收礼录入": gifts received typed into a grid.
class TfrmInMoney : public GiftListWindow
{
    Q_OBJECT
public:
    explicit TfrmInMoney(QWidget *parent = nullptr);
};

// Opens a new gift list window (MDI child or top-level window).
TfrmInMoney *ShowInMoney(QWidget *parent = nullptr);
