#pragma once

#include "ledger/GiftList.h"

// "送礼录入": gifts given typed into a grid.
class TfrmOutMoneyTable : public GiftListWindow
{
    Q_OBJECT
public:
    explicit TfrmOutMoneyTable(QWidget *parent = nullptr);
};

// Opens a new list of gifts given (MDI child or top-level window).
TfrmOutMoneyTable *ShowOutMoneyTable(QWidget *parent = nullptr);
