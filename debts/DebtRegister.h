#pragma once

#include "debts/base/DebtStore.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;

// "债务管理" / "债权管理": the register of one mode with the ledger, overview
// and due plan of the current debt; every other debt window opens from here.
class DebtRegister : public QWidget
{
    Q_OBJECT
public:
    explicit DebtRegister(DebtSide side, QWidget *parent = nullptr);

    // filter strip
    QCheckBox *CBDate;
    QDateEdit *DateBegin;
    QDateEdit *DateEnd;
    QComboBox *cmbDebtMan;
    QComboBox *cmbClaimsMan;
    QComboBox *cmbGuaranteeMan;
    QPushButton *rBtnSearch;
    QPushButton *rBtnExit;
    QPushButton *BtnNewZW;
    QPushButton *BtnDelZW;
    // debt list
    QTableView *DBAdvGrid1;
    QLabel *lblListTotals;
    QTabWidget *RzPageControl1;
    // ledger
    QToolButton *rfbHK;
    QToolButton *rfbHKJH;
    QToolButton *frbJR;
    QToolButton *rfbBadDebts;
    QToolButton *rfbEdit;
    QToolButton *rfbdel;
    QTableView *DBAdvGrid2;
    QLabel *lblLedgerTotals;
    QMenu *ledgerMenu;
    QMenu *listMenu;
    // overview
    QPushButton *rfbInfoEdit;
    QTableWidget *AdvStringGrid1;
    QTableWidget *AdvStringGrid2;
    // plan
    QTableWidget *AdvStringGrid3;

    qint64 currentDebt() const;
    qint64 currentEntry() const;
    bool selectDebt(qint64 id);
    bool selectEntry(qint64 id);
    const QList<DebtListRow> &rows() const { return m_rows; }

    // Commands, as their buttons and menu items run them.
    void rBtnSearchClick();
    void newDebt();
    void deleteDebt();
    void newRepayment();
    void newBorrowing();
    void newWriteOff();
    void openPlan();
    void editEntry();
    void deleteEntry();
    void openAttachments();
    void executePlan();
    void skipPlan();

private:
    void openList(bool filtered, qint64 selectId = 0);
    void refresh(qint64 entryId = 0);
    void loadTabs();
    void loadLedger(qint64 debt, qint64 selectEntryId);
    void loadOverview(qint64 debt);
    void loadPlan(qint64 debt);
    const DebtListRow *currentRow() const;

    const DebtMode &m_mode;
    DebtStore m_store;
    QStandardItemModel *m_list;
    QStandardItemModel *m_ledger;
    QList<DebtListRow> m_rows;
    QList<DebtLedgerRow> m_entries;
    bool m_filtered = false;
    bool m_loading = false;
};

// Opens a new register of debts or claims.
DebtRegister *ShowDebtRegister(DebtSide side);
