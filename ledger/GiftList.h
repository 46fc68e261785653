#pragma once

#include "ledger/GiftRules.h"
#include "ledger/Report.h"

#include <QVector>
#include <QWidget>

class EntryGrid;
class EntryGridModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

// The entry list of gifts of one kind ("收礼录入", "送礼录入"): a banquet's gifts
// typed row after row into a grid, most cells carried over from the row
// before; the list shows only the gifts entered in this window. Storing a row
// may generate the gift's record in the household accounts.
class GiftListWindow : public QWidget
{
    Q_OBJECT
public:
    const GiftKind &kind() const { return m_kind; }

    QCheckBox *CBJEJC;   // 礼金自动继承
    QCheckBox *CBWLGX;   // 往来关系自动继承
    QCheckBox *CDSCSR;   // 自动生成收入 / 自动生成支出
    QComboBox *cmbInType; // its category
    QCheckBox *cbSJ = nullptr; // 打印收据, where the kind offers it
    EntryGrid *DBAdvGrid1;
    QPushButton *rBtnAdd;
    QPushButton *rBtnEdit;
    QPushButton *rBtnDel;
    QPushButton *rBtnSave;
    QPushButton *rBtnCancel;
    QPushButton *rBtnExit;
    QMenu *PopupMenu1;
    QLabel *lblSameOccasion; // quiet note: the name has a gift at this occasion on this day

    EntryGridModel *model() const { return m_model; }
    // The row being added or edited, -1 when none.
    int pendingRow() const { return m_pendingRow; }

    void rBtnAddClick();
    void rBtnEditClick();
    void rBtnDelClick();
    void rBtnSaveClick();
    void rBtnCancelClick();
    void printReceipt(ReportAction action);

    // The grid's row as a gift record, and the fields handed to the receipt.
    GiftRecord rowRecord(int row) const;
    QVariantMap receiptFields(int row) const;

protected:
    GiftListWindow(const GiftKind &kind, QWidget *parent);

private:
    void setEntering(bool on);
    void onLastColumnEnter(int row);
    void onCurrentRowChanged(int current, int previous);
    void onRowEdited(int row);
    // Stores the row being added or edited: checks, normalisation, the store
    // with its generated record, the receipt. False when refused or failed (the row stays
    // in editing).
    bool storePending();
    void writeRecord(int row, const GiftRecord &gift);
    void updateMarks();
    void updateSameOccasionHint(int row);

    const GiftKind &m_kind;
    EntryGridModel *m_model;
    int m_pendingRow = -1;
    bool m_pendingNew = false;
    bool m_pendingTouched = false;
    QVector<QVariant> m_original;
    QVector<QVariant> m_snapshot;
    int m_snapshotRow = -1;
    bool m_moving = false;
};
