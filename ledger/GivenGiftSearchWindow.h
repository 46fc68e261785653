#pragma once

#include "ledger/GiftSearchWindow.h"

// "送礼查询": finds gifts given; the place where they are looked at, changed,
// deleted, printed and exported.
class GivenGiftSearchWindow : public GiftSearchWindow
{
    Q_OBJECT
public:
    explicit GivenGiftSearchWindow(QWidget *parent = nullptr);

    void openEntry(); // 送礼录入: a new gift on the card, then the result again
};

// Opens a new gifts-given search window (MDI child or top-level window).
GivenGiftSearchWindow *ShowGivenGiftSearch(QWidget *parent = nullptr);
