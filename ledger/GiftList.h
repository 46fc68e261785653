#pragma once

#include "core/widgets/EntryList.h"
#include "ledger/base/GiftStore.h"
#include "ledger/Report.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;

// The entry list of gifts of one kind ("收礼录入", "送礼录入"): a banquet's gifts
// typed row after row into a grid, most cells carried over from the row
// before; the list shows only the gifts entered in this window. Storing a row
// may generate the gift's record in the household accounts.
class GiftListWindow : public EntryListWindow
{
    Q_OBJECT
public:
    explicit GiftListWindow(const GiftKind &kind, QWidget *parent = nullptr);

    const GiftKind &kind() const { return m_kind; }

    void printReceipt(ReportAction action);

    // The grid's row as a gift record, and the fields handed to the receipt.
    GiftRecord rowRecord(int row) const;
    QVariantMap receiptFields(int row) const;

protected:
    // The checks, normalisation, the store with its generated record. False
    // when refused or failed (the row stays in editing).
    bool storeRow(int row, bool isNew) override;
    // The receipt and the messages about the generated record.
    void afterStore(int row, bool isNew) override;
    bool removeRow(int row) override;
    bool mayEdit(int row) override;
    void rowTyped(int row) override;
    void rowLeft() override;

private:
    void onLastColumnEnter(int row);
    void writeRecord(int row, const GiftRecord &gift);

    const GiftKind &m_kind;
    IncomeOutcome m_outcome = IncomeOutcome::None;

    QCheckBox *m_inheritAmount;   // 礼金自动继承
    QCheckBox *m_inheritRelation; // 往来关系自动继承
    QCheckBox *m_generate;        // 自动生成收入 / 自动生成支出
    QComboBox *m_category;        // its category
    QCheckBox *m_printReceipt = nullptr; // 打印收据, where the kind offers it
    QMenu *m_popupMenu;
    QLabel *m_sameOccasionNote; // quiet note: the name has a gift at this occasion on this day
};

// Opens a new entry list of gifts of the kind (MDI child or top-level window).
GiftListWindow *ShowGiftList(const GiftKind &kind, QWidget *parent = nullptr);
