#pragma once

#include "debts/base/DebtRules.h"

#include <QDialog>

class AmountEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// One transaction of a debt entered or changed in a small dialog: a further
// borrowing, a repayment (also one that executes the plan) or a write-off.
class DebtEntryDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Borrowing, Repayment, WriteOff };
    // A new transaction, or a change to the stored one dedId.
    enum class Purpose { New, Change };

    DebtEntryDialog(DebtSide side, Kind kind, Purpose purpose, qint64 dedId, qint64 drId, const QString &name,
                    bool byPlan, QWidget *parent);

    QDateTimeEdit *DDate;
    QLineEdit *edZH;
    QLabel *RzLabel3;
    AmountEdit *DMoneys;
    QLabel *lblInterest;
    AmountEdit *HKLXMoneys;
    QLabel *lblTotal;
    QLineEdit *edHJ;
    QLineEdit *edNote;
    QPushButton *rBtnSearch;
    QPushButton *rBtnExit;

    bool saved() const { return m_saved; }
    void rBtnSearchClick();
    // Amount + interest as the shortest decimal text.
    void DMoneysExit();

private:
    void load();

    const DebtMode &m_mode;
    Kind m_kind;
    bool m_edit;
    qint64 m_dedId;
    qint64 m_drId;
    bool m_byPlan;
    bool m_saved = false;
};

// "借入" / "还款" and their "修改 - " forms.
class DebtEditor : public DebtEntryDialog
{
    Q_OBJECT
public:
    // kind is Borrowing or Repayment.
    DebtEditor(DebtSide side, Kind kind, Purpose purpose, qint64 dedId, qint64 drId, const QString &name, bool byPlan,
               QWidget *parent = nullptr);
};

// Opens the transaction dialog; true when a transaction was stored.
bool ShowDebtEditor(QWidget *parent, DebtSide side, DebtEntryDialog::Kind kind, DebtEntryDialog::Purpose purpose,
                    qint64 dedId, qint64 drId, const QString &name, bool byPlan);
