#pragma once

#include <QDialog>

class DebtPlanPanel;
class QPushButton;

// "还款计划" / "收款计划": creates or changes the repayment plan of a debt.
class DebtPlanDialog : public QDialog
{
    Q_OBJECT
public:
    DebtPlanDialog(int mode, qint64 drId, QWidget *parent = nullptr);

    DebtPlanPanel *plan;
    QPushButton *rBtnSave;
    QPushButton *rBtnExit;

    bool saved() const { return m_saved; }
    void rBtnSaveClick();

private:
    int m_mode;
    qint64 m_drId;
    bool m_saved = false;
};

void ShowDebtJH(QWidget *parent, int mode, qint64 drId);
