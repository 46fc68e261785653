#pragma once

#include "ledger/GiftSearchWindow.h"

// "送礼查询": finds gifts given; looks at, prints and exports them.
class TfrmOutMoneySearch : public GiftSearchWindow
{
    Q_OBJECT
public:
    explicit TfrmOutMoneySearch(QWidget *parent = nullptr);
};

// Opens a new gifts-given search window (MDI child or top-level window).
TfrmOutMoneySearch *ShowOutMoneySearch(QWidget *parent = nullptr);
