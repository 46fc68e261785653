#pragma once

#include "debts/DebtFields.h"
#include "debts/base/DebtStore.h"

#include <QWidget>

class AmountEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

// The repayment plan's fields, shared by the new-debt wizard and the plan
// window. Changing the rate, the cycle or the term recomputes the payment
// figures and the next date; changing the interest method relabels the
// interest field and enables the cycle before it recomputes.
class DebtPlanPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DebtPlanPanel(const DebtMode &mode, QWidget *parent = nullptr);

    QDateEdit *BeginDate;
    QLineEdit *edBJ;
    QComboBox *InterestSettlement;
    QSpinBox *TXDay;
    AmountEdit *APR;
    QComboBox *HKCycle;
    AmountEdit *HKBJMoneys;
    QSpinBox *qx;
    QSpinBox *qx2;
    AmountEdit *BCHKLXMoneys;
    QDateEdit *EndDate;
    QLabel *interestLabel;

    // A new plan for the principal from the start date: the next date one month
    // on; the figures computed when compute is set, else left empty.
    void prepare(const QString &principal, const QDate &begin, bool compute);
    // A stored plan exactly as stored; nothing is recomputed.
    void showPlan(const DebtPlan &plan);
    void CalcRepaymentPlan();
    // The first field that stops the plan from being stored, with its message.
    QString problem(QWidget **field = nullptr) const;
    DebtPlan plan() const;

private:
    void methodChanged();
    void recalcUnlessLoading();
    void applyMethod();

    const DebtMode &m_mode;
    bool m_loading = false;
};
