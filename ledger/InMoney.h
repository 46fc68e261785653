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

// "收礼录入": a banquet's gifts typed row after row into a grid; the list shows
// only the gifts entered in this window.
class TfrmInMoney : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmInMoney(QWidget *parent = nullptr);

    QCheckBox *CBJEJC;   // 礼金自动继承
    QCheckBox *CBWLGX;   // 往来关系自动继承
    QCheckBox *CDSCSR;   // 自动生成收入
    QComboBox *cmbInType;
    QCheckBox *cbSJ;     // 打印收据
    EntryGrid *DBAdvGrid1;
    QPushButton *rBtnAdd;
    QPushButton *rBtnEdit;
    QPushButton *rBtnDel;
    QPushButton *rBtnSave;
    QPushButton *rBtnCancel;
    QPushButton *rBtnExit;
    QMenu *PopupMenu1;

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

private:
    void setEntering(bool on);
    void onLastColumnEnter(int row);
    void onCurrentRowChanged(int current, int previous);
    void onRowEdited(int row);
    // Stores the row being added or edited: checks, normalisation, the store
    // with its income, the receipt. False when refused or failed (the row stays
    // in editing).
    bool storePending();
    void writeRecord(int row, const GiftRecord &gift);
    void updateMarks();

    EntryGridModel *m_model;
    int m_pendingRow = -1;
    bool m_pendingNew = false;
    bool m_pendingTouched = false;
    QVector<QVariant> m_original;
    QVector<QVariant> m_snapshot;
    int m_snapshotRow = -1;
    bool m_moving = false;
};

// Opens a new gift list window (MDI child or top-level window).
TfrmInMoney *ShowInMoney(QWidget *parent = nullptr);
