#pragma once

#include "core/db/Money.h"
#include "debts/base/DebtRules.h"
#include "debts/base/LoanChanges.h"
#include "debts/base/LoanSchedule.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The texts of a debt's record.
struct DebtRecordTexts
{
    QString name;
    QString note;
    QString currency;
    QString debtMan;
    QString claimsMan;
    QString guaranteeMan;
};

// One debt as the register lists it: its record and the sums of its
// transactions (none when it has no transaction of that type).
struct DebtListRow : DebtRecordTexts
{
    qint64 id = 0;
    std::optional<Money> borrowed;
    std::optional<Money> repaid;
    std::optional<Money> writtenOff;
    Money remaining; // signed as the register shows it
    QDate planNext;  // invalid without a plan
    int planReminderDays = 0;
    PlanState planState(const QDate &today) const { return PlanStateOn(planNext, planReminderDays, today); }
};

// The register's filters; blank texts and an unticked period filter nothing.
struct DebtFilter
{
    bool byDate = false;
    QDate from;
    QDate to;
    QString debtMan;
    QString claimsMan;
    QString guaranteeMan;
};

struct DebtListTotals
{
    Money repaid;
    Money writtenOff;
    Money remaining;
};
DebtListTotals TotalDebts(const QList<DebtListRow> &rows);

// One transaction of the ledger with its running remaining principal.
struct DebtLedgerRow
{
    qint64 id = 0;
    QDateTime date; // as stored, a plain (UTC) date-time: no time-zone conversion
    QString type;
    Money borrowed;
    Money principal;
    Money interest;
    int attachments = 0;
    QString collateral;
    QString note;
    Money remaining; // after this row, signed as shown
    Money sum() const { return principal + interest; }
};

struct DebtLedger
{
    QList<DebtLedgerRow> rows;
    Money principalSum;
    Money interestSum;
};

// A repayment plan as stored.
struct DebtPlan
{
    QDate begin;
    QDate next;
    int reminderDays = 3;
    int cycle = CycleMonthly;
    QString rate; // percent, as typed
    int method = InterestSpread;
    Money principal; // per payment
    Money interest;  // per payment or in all
    int years = 5;
    int months = 0;

    // The interest of the instalment due on the next date.
    Money dueInterest() const { return InstalmentInterest(terms(), next, interest); }
    PlanTerms terms() const { return PlanTerms{begin, years, months, cycle, method}; }
    // Its prepayments and new rates, as stored.
    QList<DebtPlanChange> changes;
    // With 等额本息 or 等额本金: the schedule of a loan of `loan` with the
    // changes applied, and the number of the instalment due on the next date.
    bool isLoan() const { return IsLoanMethod(method); }
    LoanSchedule schedule(Money loan) const
    {
        return BuildLoanSchedule(WithChanges(LoanTermsOf(terms(), rate, loan), changes));
    }
    int dueInstalment() const { return PlanStepsUpTo(begin, next, cycle); }
};

// What the new-debt wizard stores.
struct NewDebt
{
    QString name;
    QString currency;
    QString note;
    QString debtMan;
    QString claimsMan;
    QString guaranteeMan;
    QDate date;
    Money amount;
    QString collateral;
    std::optional<DebtPlan> plan;
};

// A borrowing, repayment or write-off entered in a dialog.
struct DebtTransaction
{
    qint64 id = 0; // 0 for a new one
    qint64 debt = 0;
    QString type;
    QDateTime date;
    Money borrowed;
    Money principal;
    Money interest;
    QString note;
};

// The overview of one debt.
struct DebtOverview : DebtRecordTexts
{
    std::optional<Money> firstAmount;
    QDate firstDate;
    QString term;
    QDate lastEntryDate;
};

// Reads and writes the debts of one register. Every value is a bound
// parameter; every write of several rows is one transaction. Raises DbError.
class DebtStore
{
public:
    DebtStore(Database &db, const DebtMode &mode) : m_db(db), m_mode(mode) {}

    // The index the register's sums read by; made when missing.
    static void EnsureIndex(Database &db);

    QList<DebtListRow> debts(const DebtFilter *filter = nullptr);
    DebtLedger ledger(qint64 debt);
    DebtOverview overview(qint64 debt);
    std::optional<DebtPlan> plan(qint64 debt);
    // The debt's first transaction: its amount and date (none without one).
    std::optional<std::pair<Money, QDate>> firstBorrowing(qint64 debt);
    std::optional<DebtTransaction> transaction(qint64 id);

    // "债务N" for the next debt of this register, never a name in use.
    QString proposedName();
    bool nameInUse(const QString &name);

    // The debt, its first transaction and its plan; returns the debt's key.
    qint64 createDebt(const NewDebt &debt);
    // Adds or changes a transaction; with byPlan the debt's plan moves to its
    // next date in the same transaction. Returns the transaction's key.
    qint64 saveTransaction(const DebtTransaction &t, bool byPlan = false);
    void savePlan(qint64 debt, const DebtPlan &plan);
    // The prepayments and new rates of a debt's plan, by day.
    QList<DebtPlanChange> planChanges(qint64 debt);
    // Stores a change; a prepayment also as a repayment of its principal in
    // the ledger at `time` of its day. Returns the change's key.
    qint64 addPlanChange(qint64 debt, const DebtPlanChange &change, const QTime &time = QTime(0, 0));
    // The change, with a prepayment's repayment and that one's attachments.
    void deletePlanChange(qint64 id);
    // Moves the plan to its next date without a repayment.
    void skipPlan(qint64 debt);
    // The debt with its attachments, transactions and plan, all or nothing.
    void deleteDebt(qint64 debt);
    // The transaction with its attachments (and the prepayment it records).
    void deleteTransaction(qint64 id);

private:
    void movePlan(qint64 debt);
    void writePlan(qint64 debt, const DebtPlan &plan);

    Database &m_db;
    const DebtMode &m_mode;
};
