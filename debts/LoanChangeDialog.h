#pragma once

#include "debts/base/LoanChanges.h"

#include <QDialog>

class AmountEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "提前还款" / "利率调整": records a prepayment or a new rate against the
// bank-loan plan of a stored debt, after checking that its schedule can be
// recomputed with it.
class LoanChangeDialog : public QDialog
{
    Q_OBJECT
public:
    using Kind = DebtPlanChange::Kind;
    LoanChangeDialog(DebtSide side, Kind kind, qint64 drId, const QString &name, QWidget *parent = nullptr);

    bool saved() const { return m_saved; }
    qint64 changeId() const { return m_changeId; }
    void save();

private:
    const DebtMode &m_mode;
    Kind m_kind;
    qint64 m_drId;
    bool m_saved = false;
    qint64 m_changeId = 0;

    QDateEdit *m_dateEdit = nullptr;
    QLineEdit *m_debtName = nullptr;
    QLabel *m_valueLabel = nullptr;
    AmountEdit *m_valueEdit = nullptr;
    QRadioButton *m_keepTerm = nullptr;
    QRadioButton *m_keepPayment = nullptr;
    QLineEdit *m_noteEdit = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_exitButton = nullptr;
};

// Opens the dialog modally; true when a change was stored.
bool ShowLoanChangeDialog(QWidget *parent, DebtSide side, DebtPlanChange::Kind kind, qint64 drId, const QString &name);
