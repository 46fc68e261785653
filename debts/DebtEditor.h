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

    QLabel *interestLabel() const { return m_interestLabel; }
    QLabel *totalLabel() const { return m_totalLabel; }

    DebtEntryDialog(DebtSide side, Kind kind, Purpose purpose, qint64 dedId, qint64 drId, const QString &name,
                    bool byPlan, QWidget *parent);

    bool saved() const { return m_saved; }
    void save();
    // Amount + interest as the shortest decimal text.
    void updateTotal();

private:
    void load();

    const DebtMode &m_mode;
    Kind m_kind;
    bool m_edit;
    qint64 m_dedId;
    qint64 m_drId;
    bool m_byPlan;
    bool m_saved = false;

    QDateTimeEdit *m_dateEdit = nullptr;
    QLineEdit *m_debtName = nullptr;
    QLabel *m_amountLabel = nullptr;
    AmountEdit *m_amountEdit = nullptr;
    QLabel *m_interestLabel = nullptr;
    AmountEdit *m_interestEdit = nullptr;
    QLabel *m_totalLabel = nullptr;
    QLineEdit *m_totalEdit = nullptr;
    QLineEdit *m_noteEdit = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_exitButton = nullptr;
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
