#pragma once

#include "debts/base/DebtRules.h"

#include <QDialog>

class DebtPlanPanel;
class QPushButton;

// "还款计划" / "收款计划": creates or changes the repayment plan of a debt.
class DebtPlanDialog : public QDialog
{
    Q_OBJECT
public:
    DebtPlanDialog(DebtSide side, qint64 drId, QWidget *parent = nullptr);

    DebtPlanPanel *plan() const { return m_plan; }

    bool saved() const { return m_saved; }
    void save();

private:
    DebtSide m_side;
    qint64 m_drId;
    bool m_saved = false;

    DebtPlanPanel *m_plan = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_exitButton = nullptr;
};

// Opens the plan of the debt drId modally.
void ShowDebtPlan(QWidget *parent, DebtSide side, qint64 drId);
