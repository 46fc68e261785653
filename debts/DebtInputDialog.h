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

    DebtPlanPanel *plan() const { return m_plan; }

    // 1 to 7.
    int page() const;
    bool saved() const { return m_saved; }
    void goBack();
    void goNext();
    void save();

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

    QPushButton *m_closeButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QLabel *m_stepLabel = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QComboBox *m_currencyBox = nullptr;
    QLineEdit *m_noteEdit = nullptr;
    QComboBox *m_debtorBox = nullptr;
    QComboBox *m_creditorBox = nullptr;
    QComboBox *m_guarantorBox = nullptr;
    QDateEdit *m_dateEdit = nullptr;
    AmountEdit *m_amountEdit = nullptr;
    QLineEdit *m_collateralEdit = nullptr;
    QRadioButton *m_noPlanButton = nullptr;
    QRadioButton *m_planYesButton = nullptr;
    DebtPlanPanel *m_plan = nullptr;
    QPlainTextEdit *m_summary = nullptr;
};

// Opens the wizard for debts or claims; true when a debt was stored.
bool ShowDebtInputDialog(QWidget *parent, DebtSide side);
