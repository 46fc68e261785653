#pragma once

#include "debts/base/DebtRules.h"

#include <QDialog>

class AmountEdit;
class DebtPlanPanel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// "新增债务" / "新增债权": the seven-page wizard that stores a debt, its first
// transaction and, when one was agreed, its repayment plan.
class DebtInputDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DebtInputDialog(DebtSide side, QWidget *parent = nullptr);

    QPushButton *BtnClose;
    QPushButton *Btn1;
    QPushButton *Btn2;
    QPushButton *BtnSave;
    QLabel *LStep;
    QStackedWidget *AdvOfficePager1;
    QLineEdit *edDebtClaimsName;
    QComboBox *cmbCurrency;
    QLineEdit *edNote;
    QComboBox *cmbDebtMan;
    QComboBox *cmbClaimsMan;
    QComboBox *cmbGuaranteeMan;
    QDateEdit *DDate;
    AmountEdit *DMoneys;
    QLineEdit *Collateral;
    QRadioButton *rbNo;
    QRadioButton *rbYes;
    DebtPlanPanel *plan;
    QPlainTextEdit *RzMemo1;

    // 1 to 7.
    int page() const;
    bool saved() const { return m_saved; }
    void Btn1Click();
    void Btn2Click();
    void BtnSaveClick();

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage(int page);
    bool validate(int page);
    void buildSummary();
    bool confirmClose();

    const DebtMode &m_mode;
    bool m_saved = false;
};

// Opens the wizard for debts or claims; true when a debt was stored.
bool ShowDebtInputDialog(QWidget *parent, DebtSide side);
