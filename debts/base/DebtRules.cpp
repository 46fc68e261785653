/*
 * Holds the rules behind the debt windows: each register's words, the plan list names, the check
 * and figures of a repayment plan, the stepping of its payment dates, its state on a day and the
 * ledger's running balances. PlanInputProblem is the gate: CalcRepaymentPlan returns empty figures
 * whenever it reports a problem, and both hand the bank methods to BuildLoanSchedule. Every date
 * step goes through stepOf, which gives days for the weekly cycles, months for the others and
 * neither for a single payment. Interest is one exact 128-bit ratio in Money units, rounded once
 * to cents.
 */
#include "debts/base/DebtRules.h"

#include "core/db/AmountText.h"
#include "debts/base/LoanSchedule.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Wide = __int128;

// Any text Money::parse refuses gives 0, which is how a text that is no number counts in the plan
// rules.
Money parseOrZero(const QString &text)
{
    return Money::parse(text.trimmed()).value_or(Money());
}

// A cent is Money::Scale / 100 units, so 12345 cents give 123.45; the RoundRatio results below are
// in cents and come back through here.
Money fromCents(qint64 cents)
{
    return Money::fromUnits(cents * (Money::Scale / 100));
}

// Payments a year of each cycle; 0 for a single payment.
int paymentsPerYear(int cycle)
{
    // Indexed by RepaymentCycle: weekly 52, fortnightly 26, monthly 12, two-monthly 6, quarterly
    // 4, yearly 1; a single payment and any value outside 0 to 6 give 0.
    static const int perYear[] = {0, 52, 26, 12, 6, 4, 1};
    return cycle >= 0 && cycle < 7 ? perYear[cycle] : 0;
}

// The cycle's step: days for the weekly ones, months for the others.
struct Step
{
    int days = 0;
    int months = 0;
};

// A single payment and any unknown cycle leave both fields 0, which callers test as having no
// step.
Step stepOf(int cycle)
{
    switch (cycle) {
    case CycleWeekly: return {7, 0};
    case CycleFortnightly: return {14, 0};
    case CycleMonthly: return {0, 1};
    case CycleTwoMonthly: return {0, 2};
    case CycleQuarterly: return {0, 3};
    case CycleYearly: return {0, 12};
    default: return {};
    }
}

} // namespace

QString DebtMode::principalHeader() const
{
    return mode == 0 ? QStringLiteral("还本金额") : QStringLiteral("收回本金");
}

QString DebtMode::interestHeader() const
{
    return mode == 0 ? QStringLiteral("还款利息") : QStringLiteral("收回利息");
}

// Any value other than 1 gets the debts words, so an unknown stored mode reads as a debt.
const DebtMode &DebtModeOf(int mode)
{
    static const DebtMode debts{0, QStringLiteral("债务"), QStringLiteral("还"), QStringLiteral("入"), 1,
                                QStringLiteral("偿还"), QStringLiteral("债务人不能为空！")};
    static const DebtMode claims{1, QStringLiteral("债权"), QStringLiteral("收"), QStringLiteral("出"), -1,
                                 QStringLiteral("收回"), QStringLiteral("债权人不能为空！")};
    return mode == 1 ? claims : debts;
}

// In RepaymentCycle order, so a list's index is the cycle value.
const QStringList &RepaymentCycleNames()
{
    static const QStringList names{QStringLiteral("仅一次"), QStringLiteral("每周"), QStringLiteral("每两周"),
                                   QStringLiteral("每月"),   QStringLiteral("每两月"), QStringLiteral("每季度"),
                                   QStringLiteral("每年")};
    return names;
}

const QStringList &InterestMethodNames()
{
    static const QStringList names{QStringLiteral("平均分摊利息"), QStringLiteral("第一期偿还利息"),
                                   QStringLiteral("最后一期偿还利息"), QStringLiteral("到期本息一次还清"),
                                   QStringLiteral("等额本息"), QStringLiteral("等额本金")};
    return names;
}

QString PlanInputProblem(const PlanInput &in, const DebtMode &mode)
{
    // Only a text out of range or a parsed negative amount is refused; every other CheckAmountText
    // result falls through, so a text that is no number counts as 0.
    const QString principal = in.principalText.trimmed();
    switch (CheckAmountText(principal)) {
    case AmountText::OutOfRange:
        return AmountLimitMessage();
    case AmountText::Ok:
        if (*Money::parse(principal) < Money())
            return mode.borrowAmountWord() + QStringLiteral("录入有误！");
        break;
    default:
        break;
    }
    const QString rate = in.rateText.trimmed();
    switch (CheckAmountText(rate)) {
    case AmountText::OutOfRange:
        return AmountLimitMessage();
    case AmountText::Ok: {
        const Money r = *Money::parse(rate);
        // Compared in Money units, where PlanMaxRatePercent times Scale is 100 percent: 100 itself
        // passes, anything above fails.
        if (r < Money() || r > Money::fromUnits(qint64(PlanMaxRatePercent) * Money::Scale))
            return QStringLiteral("年利率录入有误！");
        break;
    }
    default:
        break;
    }
    if (in.years < 0 || in.years > PlanMaxYears || in.months < 0 || in.months > 11)
        return mode.verb + QStringLiteral("款期限录入有误！");
    if (IsLoanMethod(in.method)) {
        // The bank methods need a cycle and a term.
        LoanTerms t;
        // Only the method, cycle and instalment count come from the input; BuildLoanSchedule's
        // problem text for them is returned as is.
        t.principal = Money::fromUnits(Money::Scale);
        t.method = in.method;
        t.cycle = in.cycle;
        t.instalments = LoanInstalmentCount(in.years * 12 + in.months, in.cycle);
        t.begin = QDate(2000, 1, 1);
        return BuildLoanSchedule(t, mode).problem;
    }
    return {};
}

PlanFigures CalcRepaymentPlan(const PlanInput &in)
{
    // Within the limits every product below stays far inside 128 bits and
    // every figure inside Money: at most 999999999999.99 * 100% * 100 11/12
    // years of interest.
    if (!PlanInputProblem(in).isEmpty())
        return {};
    const Money principal = parseOrZero(in.principalText);
    const Money rate = parseOrZero(in.rateText);
    const int termMonths = in.years * 12 + in.months;
    const Wide p = principal.units();
    const Wide r = rate.units();

    PlanFigures out;
    // The next date by the cycle; a single payment, like a payment at the end
    // of the term, falls at the term's end.
    const Step step = stepOf(in.cycle);
    // A single payment has neither step and takes the last branch too; with a term of 0 months
    // that date is the start itself.
    if (step.days && in.method != InterestAtEnd)
        out.next = in.begin.addDays(step.days);
    else if (step.months && in.method != InterestAtEnd)
        out.next = in.begin.addMonths(step.months);
    else
        out.next = in.begin.addMonths(termMonths);

    if (IsLoanMethod(in.method)) {
        // The first instalment's principal and interest.
        LoanTerms t = LoanTermsOf(PlanTerms{in.begin, in.years, in.months, in.cycle, in.method}, in.rateText, principal);
        const LoanSchedule s = BuildLoanSchedule(t);
        if (const LoanInstalment *first = s.firstInstalment()) {
            out.principal = first->principal.toString(2);
            out.interest = first->interest.toString(2);
        }
        return out;
    }
    // The whole principal at once with no interest; this also keeps a zero month count out of the
    // divisions below.
    if (termMonths == 0) {
        out.principal = principal.toString(2);
        out.interest = QStringLiteral("0");
        return out;
    }
    // Interest in cents: P * R / 100 * months / 12, P and R in ten-thousandths.
    const Wide unitsSquared = Wide(Money::Scale) * Money::Scale;
    // The rate is in percent, so P * R / 100 currency units is P * R cents: 10000.00 at 6 percent
    // for 24 months gives 10000 * 6 * 24 / 12 = 120000 cents, 1200.00.
    const Money total = fromCents(RoundRatio(p * r * termMonths, unitsSquared * 12));
    const int k = paymentsPerYear(in.cycle);
    // Methods 0 to 2 spread the principal over the payments; a single payment (k of 0) takes the
    // else branch.
    const bool spread = in.method >= InterestSpread && in.method <= InterestLast;
    if (spread && k > 0) {
        // P / T / k with T = months / 12, in cents.
        out.principal = fromCents(RoundRatio(p * 12 * 100, Wide(Money::Scale) * termMonths * k)).toString(2);
        // Method 0 shows a year's interest divided by the payments a year, whatever the term:
        // 12000.00 at 6 percent monthly gives 6000 cents, 60.00; methods 1 and 2 show the term's
        // whole interest.
        if (in.method == InterestSpread)
            out.interest = fromCents(RoundRatio(p * r * 100, unitsSquared * 100 * k)).toString(2);
        else
            out.interest = total.toString(2);
    } else {
        // Paid at the end, or a single payment: the principal text as entered, not reformatted,
        // and the whole interest.
        out.principal = in.principalText;
        out.interest = total.toString(2);
    }
    return out;
}

QDate NextPlanDate(const QDate &begin, const QDate &current, int cycle, int method)
{
    const Step step = stepOf(cycle);
    if (!current.isValid())
        return current;
    if (method == InterestAtEnd || (!step.days && !step.months))
        return current.addMonths(1);
    if (step.days)
        return current.addDays(step.days);
    // One step on from the date shown. A date that is the start's day cut to a
    // short month (31 January -> 29 February) goes back to the start's day
    // where the month has it.
    QDate next = current.addMonths(step.months);
    // Begun on the 31st and shown on the 30th that ends its month, the step lands on the 30th of
    // the next month and is set to the 31st; begun on the 30th and shown on a 28th that ends
    // February, it goes to the 30th.
    if (begin.isValid() && begin.day() > current.day() && current.day() == current.daysInMonth())
        next = QDate(next.year(), next.month(), std::min(begin.day(), next.daysInMonth()));
    return next;
}

QDate PlanStepDate(const QDate &begin, int cycle, int steps)
{
    const Step step = stepOf(cycle);
    if (!begin.isValid())
        return {};
    if (step.days)
        return begin.addDays(qint64(step.days) * steps);
    // Every step is counted from the start, so addMonths clamps only the month it lands in: from
    // the 31st, one month gives a shorter month's last day, two months the 31st again.
    if (step.months)
        return begin.addMonths(step.months * steps);
    return {};
}

int PlanPaymentsPerYear(int cycle)
{
    return paymentsPerYear(cycle);
}

int PlanStepsUpTo(const QDate &begin, const QDate &day, int cycle)
{
    const Step step = stepOf(cycle);
    if (!begin.isValid() || !day.isValid() || day < begin || (!step.days && !step.months))
        return 0;
    // Truncated to whole steps: 14 days after the start on a weekly cycle is 2, 13 days is 1.
    if (step.days)
        return int(begin.daysTo(day) / step.days);
    // The month difference is an estimate because addMonths clamps to short months; the loops
    // settle n so that n steps from the start fall on or before the day and n + 1 after it. Begun
    // on the 31st, monthly, a day on the 28th that ends February counts 1.
    int n = ((day.year() - begin.year()) * 12 + day.month() - begin.month()) / step.months;
    while (n > 0 && begin.addMonths(n * step.months) > day)
        --n;
    while (begin.addMonths((n + 1) * step.months) <= day)
        ++n;
    return n;
}

Money InstalmentInterest(const PlanTerms &plan, const QDate &due, Money interest)
{
    // A single payment carries all of it, as does a plan paid at the end.
    if ((plan.method != InterestFirst && plan.method != InterestLast) || plan.cycle == CycleOnce)
        return interest;
    // Due one step after the start is 1, so with 第一期偿还利息 every instalment due before the second
    // step carries the interest.
    const int instalment = PlanStepsUpTo(plan.begin, due, plan.cycle);
    if (plan.method == InterestFirst)
        return instalment <= 1 ? interest : Money();
    const QDate end = plan.begin.addMonths(plan.years * 12 + plan.months);
    // A term shorter than one step still has a last instalment, number 1.
    const int last = std::max(PlanStepsUpTo(plan.begin, end, plan.cycle), 1);
    return instalment == last ? interest : Money();
}

PlanState PlanStateOn(const QDate &next, int reminderDays, const QDate &today)
{
    if (!next.isValid())
        return PlanState::None;
    if (next <= today)
        return PlanState::Due;
    // A negative reminder count is taken as 0: a next date three days away with a reminder of 3
    // days is DueSoon.
    if (next.addDays(-std::max(reminderDays, 0)) <= today)
        return PlanState::DueSoon;
    return PlanState::NotDue;
}

QString PlanStateName(PlanState state)
{
    switch (state) {
    case PlanState::None: return QStringLiteral("无计划");
    case PlanState::NotDue: return QStringLiteral("未到期");
    case PlanState::DueSoon: return QStringLiteral("即将到期");
    case PlanState::Due: return QStringLiteral("已到期");
    }
    return {};
}

LedgerBalances DebtBalances(const QList<LedgerEntry> &entries, const DebtMode &mode)
{
    LedgerBalances out;
    Money remaining;
    for (const LedgerEntry &e : entries) {
        // Repaid principal less borrowed, in entry order; interest leaves it alone. Borrowing 1000
        // then repaying 300 gives -1000, then -700 for a debt (sign 1), and 1000, then 700 for a
        // claim.
        remaining += e.principal - e.borrowed;
        out.running << (mode.sign < 0 ? -remaining : remaining);
        out.principalSum += e.principal;
        out.interestSum += e.interest;
    }
    return out;
}

Money RemainingPrincipal(Money borrowed, Money repaid, Money writtenOff, const DebtMode &mode)
{
    // A write-off lowers the remainder as a repayment does: 1000 borrowed, 300 repaid and 200
    // written off leave -500 for a debt and 500 for a claim.
    const Money remaining = repaid + writtenOff - borrowed;
    return mode.sign < 0 ? -remaining : remaining;
}

QString TermText(int years, int months)
{
    QString out;
    // A part that is 0 is left out: 0 years and 6 months give 6月.
    if (years != 0)
        out += QString::number(years) + QStringLiteral("年");
    if (months != 0)
        out += QString::number(months) + QStringLiteral("月");
    return out;
}

QString PlainNumber(Money m, int decimals)
{
    QString s = m.toString(decimals);
    // Zeros are cut only after a decimal point, so 100 stays 100; 5.1250 gives 5.125 and 6.0000
    // gives 6.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}
