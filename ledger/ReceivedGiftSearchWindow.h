#pragma once

#include "ledger/GiftSearchWindow.h"
#include "ledger/Report.h"

// The vertical gift book's template: columns right to left, names top to
// bottom, amounts in capitals.
inline const QString VerticalGiftBook = QStringLiteral("礼薄(竖排)");

// "收礼查询": finds gifts received by any combination of criteria; the place
// where they are looked at, changed, deleted, printed and exported.
class ReceivedGiftSearchWindow : public GiftSearchWindow
{
    Q_OBJECT
public:
    explicit ReceivedGiftSearchWindow(QWidget *parent = nullptr);

    // The pop-up menu's actions, on the current row.
    void openEntry();          // 收礼录入
    void printReceipt(ReportAction action);
    // The gift book in the template chosen: the grid-like one or the vertical one.
    void printGiftBook(ReportAction action, const QString &templateName = QStringLiteral("礼薄"));
    void designTemplate(const QString &templateName);

    // The gift book's report fields for the template: the result's rows padded
    // to whole pages and the running total; the result itself is left as it is.
    QVariantMap giftBookFields(const QString &templateName = QStringLiteral("礼薄")) const;
};

// Opens a new gifts-received search window (MDI child or top-level window).
ReceivedGiftSearchWindow *ShowReceivedGiftSearch(QWidget *parent = nullptr);
