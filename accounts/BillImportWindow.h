#pragma once

#include "accounts/base/BillImport.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;

// 导入账单: a WeChat Pay or Alipay bill previewed row by row with its decision
// and category (changeable, also for every row of a counterparty), the counts
// and totals beside the file's own, then booked as one batch; the history of
// batches, each of which can be undone; the category rules.
class BillImportWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BillImportWindow(QWidget *parent = nullptr);

    // Reads and decides the file; false (with the reason shown) when it is no bill.
    bool openFile(const QString &path);
    const std::optional<BillImport::File> &file() const { return m_file; }

    // Grid columns.
    enum Column { CLine, CTime, CCounterparty, CItem, CDirection, CAmount, CStatus, CDecision, CCategory, ColumnCount };

    QTableWidget *rowGrid() const { return m_grid; }
    QTableWidget *historyGrid() const { return m_history; }
    QTableWidget *ruleGrid() const { return m_rules; }

private:
    void chooseFile();
    void fillGrid();
    void refreshCategories();
    void updateTotals();
    void onCellChanged(int row, int column);
    void applyToCounterparty();
    void importRows();
    void fillHistory();
    void undoBatch();
    void fillRules();
    void addRule();
    void deleteRule();
    void saveRules();
    void redecide();

    QStringList m_categories[2];
    std::optional<BillImport::File> m_file;
    bool m_filling = false;

    QPushButton *m_choose;
    QLineEdit *m_path;
    QComboBox *m_member;
    QTabWidget *m_tabs;
    QTableWidget *m_grid;
    QPushButton *m_apply;
    QLabel *m_readTotals;
    QLabel *m_fileTotals;
    QProgressBar *m_progress;
    QPushButton *m_import;
    QTableWidget *m_history;
    QPushButton *m_undo;
    QTableWidget *m_rules;
};

// Opens a new import window (MDI child or top-level window).
BillImportWindow *ShowBillImport(QWidget *parent = nullptr);
