#pragma once

#include "core/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The two registers: debts (money the household borrowed) and claims (money
// it lent out), valued as DebtRecord.DebtClaims stores them.
enum class DebtSide { Debts = 0, Claims = 1 };

// The words of the two registers: debts (money the household borrowed, mode 0)
// and claims (money it lent out, mode 1). Every text of the debt windows that
// names the kind, the verb or the direction is built from these.
struct DebtMode
{
    int mode;            // also DebtRecord.DebtClaims
    QString kind;        // 债务 / 债权
    QString verb;        // 还 / 收
    QString direction;   // 入 / 出
    int sign;            // of the remaining principal as shown
    QString repayWord;   // 偿还 / 收回 (transaction dialog)
    QString requiredParty;    // wizard's required party message

    DebtSide side() const { return mode == 1 ? DebtSide::Claims : DebtSide::Debts; }
    QString borrowType() const { return QStringLiteral("借") + direction; } // 借入 / 借出
    QString repayType() const { return verb + QStringLiteral("款"); }        // 还款 / 收款
    QString caption() const { return kind + QStringLiteral("管理"); }
    QString borrowAmountWord() const { return borrowType() + QStringLiteral("金额"); }
    QString planWord() const { return verb + QStringLiteral("款计划"); }
    // Ledger headers of the principal and interest repaid.
    QString principalHeader() const;
    QString interestHeader() const;
};

const DebtMode &DebtModeOf(int mode);
inline const DebtMode &DebtModeOf(DebtSide side) { return DebtModeOf(int(side)); }

inline const QString WriteOffType = QStringLiteral("坏账");

// The repayment cycles and interest methods of a plan, as the lists show them.
const QStringList &RepaymentCycleNames();
const QStringList &InterestMethodNames();
enum RepaymentCycle { CycleOnce = 0, CycleWeekly, CycleFortnightly, CycleMonthly, CycleTwoMonthly, CycleQuarterly, CycleYearly };
// Methods 0 to 3 charge simple interest on the whole principal; 4 and 5 are
// the bank methods of LoanSchedule.h (stored after them so that older plans
// read as before).
enum InterestMethod { InterestSpread = 0, InterestFirst, InterestLast, InterestAtEnd, InterestAnnuity, InterestEqualPrincipal };

// What the plan panel computes from its fields.
struct PlanInput
{
    QString principalText; // the initial principal as the panel shows it
    QString rateText;      // annual rate in percent
    int years = 0;
    int months = 0;
    int cycle = CycleMonthly;
    int method = InterestSpread;
    QDate begin;
};

struct PlanFigures
{
    QString principal; // per payment
    QString interest;  // per payment (method 0) or the whole interest
    QDate next;
};

// The limits of a plan's inputs: the principal an amount (at most
// 999999999999.99, LargestAmountText), the rate 0 to 100 percent, the term 0 to
// 100 years and 0 to 11 months.
inline constexpr int PlanMaxYears = 100;
inline constexpr int PlanMaxRatePercent = 100;

// Why the plan cannot be computed, with the plan panel's message; empty when
// it can. A text that is no number counts as 0 here, as it does below.
QString PlanInputProblem(const PlanInput &in, const DebtMode &mode = DebtModeOf(0));

// Simple interest on the whole principal for the whole term. Every figure is an
// exact ratio of the inputs rounded once to cents. A text that is no number
// counts as 0. Inputs past their limits (PlanInputProblem) give no figures and
// no date.
PlanFigures CalcRepaymentPlan(const PlanInput &in);

// The next payment date after `current` of a plan that started on `begin`:
// one step of the plan's cycle on from `current`, whatever day it was set to.
// A plan on the 31st keeps the month's last day when the month is shorter and
// comes back to the 31st afterwards. A single payment, or one at the end of the
// term, moves one month.
QDate NextPlanDate(const QDate &begin, const QDate &current, int cycle, int method);

// The day `steps` steps of the cycle after the start, counted from the start,
// so that a start on the 31st keeps the month's last day in short months and
// comes back to the 31st (invalid for a single payment).
QDate PlanStepDate(const QDate &begin, int cycle, int steps);

// Payments a year of a cycle; 0 for a single payment.
int PlanPaymentsPerYear(int cycle);

// How many whole steps of the cycle lie between the start and `day` (0 before
// the first step; 0 for a single payment).
int PlanStepsUpTo(const QDate &begin, const QDate &day, int cycle);

// What decides which instalment of a plan carries the interest.
struct PlanTerms
{
    QDate begin;
    int years = 0;
    int months = 0;
    int cycle = CycleMonthly;
    int method = InterestSpread;
};

// The interest of the instalment due on `due`, from the plan's interest figure
// (per payment for method 0, the whole term's otherwise). With 第一期偿还利息 the
// first instalment (due before the second step) carries it all, with
// 最后一期偿还利息 the last one of the term (due in the term's last step); the
// other instalments carry 0. Every other plan carries the figure each time.
Money InstalmentInterest(const PlanTerms &plan, const QDate &due, Money interest);

// A plan's state on a day.
enum class PlanState { None, NotDue, DueSoon, Due };
PlanState PlanStateOn(const QDate &next, int reminderDays, const QDate &today);
QString PlanStateName(PlanState state);

// One transaction as the ledger needs it.
struct LedgerEntry
{
    QString type;
    Money borrowed;   // DMoneys
    Money principal;  // HKBJMoneys
    Money interest;   // HKLXMoneys
};

// The running remaining principal after each entry (entries in ledger order),
// shown with the mode's sign, and the ledger's three sums.
struct LedgerBalances
{
    QList<Money> running;
    Money principalSum;
    Money interestSum;
    Money totalSum() const { return principalSum + interestSum; }
};
LedgerBalances DebtBalances(const QList<LedgerEntry> &entries, const DebtMode &mode);

// The remaining principal of a debt from its three sums, signed as the register
// shows it.
Money RemainingPrincipal(Money borrowed, Money repaid, Money writtenOff, const DebtMode &mode);

// "5.125", "150.5", "6": the value rounded to at most that many decimals,
// without trailing zeros.
QString PlainNumber(Money m, int decimals);

// The plan term "2年6月" from years and months; empty for 0 and 0.
QString TermText(int years, int months);
