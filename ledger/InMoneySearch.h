#pragma once

#include "ledger/GiftSearchWindow.h"
#include "ledger/Report.h"

// "收礼查询": finds gifts received by any combination of criteria; the place
// where they are looked at, changed, deleted, printed and exported.
class TfrmInMoneySearch : public GiftSearchWindow
{
    Q_OBJECT
public:
    explicit TfrmInMoneySearch(QWidget *parent = nullptr);

    // The pop-up menu's actions, on the current row.
    void openEntry();          // 收礼录入
    void printReceipt(ReportAction action);
    void printGiftBook(ReportAction action);
    void designTemplate(const QString &templateName);

    // The gift book's report fields: the result's rows padded to whole pages and
    // the running total; the result itself is left as it is.
    QVariantMap giftBookFields() const;
};

// Opens a new gifts-received search window (MDI child or top-level window).
TfrmInMoneySearch *ShowInMoneySearch(QWidget *parent = nullptr);
