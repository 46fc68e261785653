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

    QLabel *interestLabel() const { return m_interestLabel; }

    // A new plan for the principal from the start date: the next date one month
    // on; the figures computed when compute is set, else left empty.
    void prepare(const QString &principal, const QDate &begin, bool compute);
    // A stored plan exactly as stored; nothing is recomputed.
    void showPlan(const DebtPlan &plan);
    void recalculate();
    // The first field that stops the plan from being stored, with its message.
    QString problem(QWidget **field = nullptr) const;
    DebtPlan plan() const;
    // The fields as they read, for the wizard's summary.
    QString cycleText() const;
    QString methodText() const;
    QString principalPerPaymentText() const;
    QString rateText() const;
    QString interestText() const;

private:
    void methodChanged();
    void recalcUnlessLoading();
    void applyMethod();

    const DebtMode &m_mode;
    bool m_loading = false;

    QDateEdit *m_beginDate = nullptr;
    QLineEdit *m_principalEdit = nullptr;
    QComboBox *m_methodBox = nullptr;
    QSpinBox *m_reminderDays = nullptr;
    AmountEdit *m_rateEdit = nullptr;
    QComboBox *m_cycleBox = nullptr;
    AmountEdit *m_principalPerPayment = nullptr;
    QSpinBox *m_years = nullptr;
    QSpinBox *m_months = nullptr;
    AmountEdit *m_interestPerPayment = nullptr;
    QDateEdit *m_nextDate = nullptr;
    QLabel *m_interestLabel = nullptr;
};
