#pragma once

#include "debts/base/LoanSchedule.h"

#include <QWidget>

class AmountEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTableWidget;

// "贷款计算器": what a bank loan costs, stored nowhere. The amount, the yearly
// rate, the term and the method give the schedule of that method and its
// totals; beside it 等额本息 and 等额本金 are compared (first and last payment,
// total interest, total repaid). A prepayment (keeping the term or the
// payment) and a new rate from a day, when given, apply to both. Every change
// recomputes.
class LoanCalculator : public QWidget
{
    Q_OBJECT
public:
    explicit LoanCalculator(QWidget *parent = nullptr);

    // The schedule shown (empty with a problem).
    const LoanSchedule &schedule() const { return m_shown; }
    void recalculate();

private:
    LoanTerms termsFor(int method) const;

    LoanSchedule m_shown;
    AmountEdit *m_amount = nullptr;
    AmountEdit *m_rate = nullptr;
    QSpinBox *m_years = nullptr;
    QSpinBox *m_months = nullptr;
    QComboBox *m_cycle = nullptr;
    QComboBox *m_method = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_prepayDate = nullptr;
    AmountEdit *m_prepayAmount = nullptr;
    QComboBox *m_prepayKeep = nullptr;
    QDateEdit *m_rateDate = nullptr;
    AmountEdit *m_newRate = nullptr;
    QLabel *m_problem = nullptr;
    QTableWidget *m_compare = nullptr;
    QStandardItemModel *m_rows = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_totals = nullptr;
};

// Opens a calculator among the task windows.
LoanCalculator *ShowLoanCalculator();
