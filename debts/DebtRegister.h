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

    // The context menus of the ledger and the list.
    QMenu *ledgerMenu() const { return m_ledgerMenu; }
    QMenu *listMenu() const { return m_listMenu; }

    qint64 currentDebt() const;
    qint64 currentEntry() const;
    bool selectDebt(qint64 id);
    bool selectEntry(qint64 id);
    const QList<DebtListRow> &rows() const { return m_rows; }

    // Commands, as their buttons and menu items run them.
    void search();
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
    // The schedule tab's export to a workbook and its print preview.
    void exportSchedule();
    void printSchedule();
    // The schedule tab's changes to a bank-loan plan: a prepayment, a new
    // rate, and removing the change of the current row.
    void prepay();
    void changeRate();
    void deleteChange();

private:
    void openList(bool filtered, qint64 selectId = 0);
    void refresh(qint64 entryId = 0);
    void loadTabs();
    void loadLedger(qint64 debt, qint64 selectEntryId);
    void loadOverview(qint64 debt);
    void loadPlan(qint64 debt);
    void loadSchedule(qint64 debt);
    void addChange(DebtPlanChange::Kind kind);
    const DebtListRow *currentRow() const;

    const DebtMode &m_mode;
    DebtStore m_store;
    QStandardItemModel *m_list;
    QStandardItemModel *m_ledger;
    QList<DebtListRow> m_rows;
    QList<DebtLedgerRow> m_entries;
    bool m_filtered = false;
    bool m_loading = false;

    QCheckBox *m_byDate = nullptr;
    QDateEdit *m_dateFrom = nullptr;
    QDateEdit *m_dateTo = nullptr;
    QComboBox *m_debtorBox = nullptr;
    QComboBox *m_creditorBox = nullptr;
    QComboBox *m_guarantorBox = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QPushButton *m_newDebtButton = nullptr;
    QPushButton *m_deleteDebtButton = nullptr;
    QTableView *m_debtGrid = nullptr;
    QLabel *m_listTotals = nullptr;
    QTabWidget *m_tabs = nullptr;
    QToolButton *m_repayButton = nullptr;
    QToolButton *m_planButton = nullptr;
    QToolButton *m_borrowButton = nullptr;
    QToolButton *m_writeOffButton = nullptr;
    QToolButton *m_editEntryButton = nullptr;
    QToolButton *m_deleteEntryButton = nullptr;
    QTableView *m_ledgerGrid = nullptr;
    QLabel *m_ledgerTotals = nullptr;
    QMenu *m_ledgerMenu = nullptr;
    QMenu *m_listMenu = nullptr;
    QPushButton *m_deleteInfoButton = nullptr;
    QTableWidget *m_propertiesGrid = nullptr;
    QTableWidget *m_stateGrid = nullptr;
    QTableWidget *m_planGrid = nullptr;
    QStandardItemModel *m_schedule = nullptr;
    QTableView *m_scheduleGrid = nullptr;
    QLabel *m_scheduleTotals = nullptr;
    QPushButton *m_exportScheduleButton = nullptr;
    QPushButton *m_printScheduleButton = nullptr;
    QPushButton *m_prepayButton = nullptr;
    QPushButton *m_rateButton = nullptr;
    QPushButton *m_deleteChangeButton = nullptr;
    QList<LoanScheduleLine> m_lines;
};

// Opens a new register of debts or claims.
DebtRegister *ShowDebtRegister(DebtSide side);
