/*
 * Builds the schedule of an annuity or equal-principal loan in whole cents, and matches repayments
 * to it. BuildLoanSchedule checks the terms and merges the rate changes and prepayments into one
 * date-sorted list of events. It then walks the instalments, applying every event dated before
 * each due day. A prepayment adds a row of its own and then either keeps the number of instalments
 * left or keeps the payment (annuity) or principal (equal principal) and shortens the term. Any
 * problem replaces the whole result with an empty schedule that carries only its message.
 */
#include "debts/base/LoanSchedule.h"

#include "core/db/AmountText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Wide = __int128;
constexpr qint64 UnitsPerCent = Money::Scale / 100;

Money fromCents(qint64 cents)
{
    return Money::fromUnits(cents * UnitsPerCent);
}

// Whole cents of an amount (amounts of a loan have at most two decimals; more
// are rounded).
qint64 centsOf(Money m)
{
    return RoundRatio(m.units(), UnitsPerCent);
}

// One period's interest on a balance in cents at a yearly rate (percent in
// ten-thousandths) over k periods a year, rounded to the cent.
qint64 periodInterest(qint64 balance, qint64 rateUnits, int k)
{
    // The rate's units over Scale give percent, so dividing by Scale·100·k gives one period's
    // fraction; e.g. 100000 cents at 12% monthly gives 100000·12·Scale / (Scale·100·12) = 1000
    // cents. The 128-bit product keeps balance times rate from overflowing.
    return RoundRatio(Wide(balance) * rateUnits, Wide(Money::Scale) * 100 * k);
}

// The equal payment that repays a balance over n periods, rounded to the cent.
qint64 annuityPayment(qint64 balance, qint64 rateUnits, int k, int n)
{
    // With no periods left the whole balance is due at once; without interest it is split evenly,
    // 120000 cents over 12 giving 10000.
    if (n <= 0)
        return balance;
    if (rateUnits == 0)
        return RoundRatio(balance, n);
    const long double r = (long double)rateUnits / ((long double)Money::Scale * 100 * k);
    const long double growth = std::pow(1.0L + r, (long double)n);
    // Uses the annuity formula balance·r·(1+r)^n / ((1+r)^n − 1) in long double, rounded to the
    // nearest cent.
    const long double payment = (long double)balance * r * growth / (growth - 1.0L);
    return (qint64)std::llround(payment);
}

// How many instalments of a payment repay a balance (0 when the payment does
// not even cover the interest).
int annuityCount(qint64 balance, qint64 payment, qint64 rateUnits, int k)
{
    int n = 0;
    while (balance > 0) {
        const qint64 principal = payment - periodInterest(balance, rateUnits, k);
        if (principal <= 0)
            return 0;
        balance -= std::min(principal, balance);
        ++n;
    }
    return n;
}

int ceilDiv(qint64 a, qint64 b)
{
    // Rounds up for positive a and b, e.g. 52 over 12 gives 5.
    return int((a + b - 1) / b);
}

// A rate change or a prepayment, merged into one list so both are applied in date order.
struct Event
{
    QDate date;
    bool isRate = false;
    Money rate;
    Money amount;
    bool keepTerm = true;
};

} // namespace

qint64 RoundRatio(__int128 num, __int128 den)
{
    const bool negative = num < 0;
    if (negative)
        num = -num;
    // Rounds half away from zero: 5/2 gives 3, −5/2 gives −3, 7/3 gives 2; den is taken to be
    // positive.
    const __int128 q = (num * 2 + den) / (den * 2);
    return qint64(negative ? -q : q);
}


int LoanSchedule::instalmentCount() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const LoanInstalment &i) { return !i.isPrepayment(); }));
}

const LoanInstalment *LoanSchedule::firstInstalment() const
{
    return instalment(1);
}

const LoanInstalment *LoanSchedule::instalment(int n) const
{
    for (const LoanInstalment &i : rows)
        if (i.number == n && n > 0)
            return &i;
    return nullptr;
}

bool IsLoanMethod(int method)
{
    return method == InterestAnnuity || method == InterestEqualPrincipal;
}

int LoanInstalmentCount(int termMonths, int cycle)
{
    const int k = PlanPaymentsPerYear(cycle);
    if (k <= 0 || termMonths <= 0)
        return 0;
    // A part period counts as a whole instalment: 13 months quarterly is 13·4/12 = 4.33, so 5.
    return ceilDiv(qint64(termMonths) * k, 12);
}

LoanTerms LoanTermsOf(const PlanTerms &plan, const QString &rateText, Money principal)
{
    LoanTerms t;
    t.principal = principal;
    // An unreadable rate becomes zero, which BuildLoanSchedule accepts as an interest-free loan.
    t.rate = Money::parse(rateText.trimmed()).value_or(Money());
    t.instalments = LoanInstalmentCount(plan.years * 12 + plan.months, plan.cycle);
    t.cycle = plan.cycle;
    t.method = plan.method;
    t.begin = plan.begin;
    return t;
}

LoanSchedule BuildLoanSchedule(const LoanTerms &terms, const DebtMode &mode)
{
    LoanSchedule out;
    // Resetting to a fresh schedule drops any rows already made, so a failed result holds no
    // partial figures.
    auto fail = [&out](const QString &message) {
        out = LoanSchedule();
        out.problem = message;
        return out;
    };
    const Money largest = *Money::parse(LargestAmountText());
    const Money maxRate = Money::fromUnits(qint64(PlanMaxRatePercent) * Money::Scale);
    if (!IsLoanMethod(terms.method))
        return fail(QStringLiteral("利息计算方式不能为空！"));
    if (terms.principal > largest)
        return fail(AmountLimitMessage());
    if (centsOf(terms.principal) <= 0)
        return fail(mode.borrowAmountWord() + QStringLiteral("应大于0！"));
    if (terms.rate < Money() || terms.rate > maxRate)
        return fail(QStringLiteral("年利率录入有误！"));
    const int k = PlanPaymentsPerYear(terms.cycle);
    if (k <= 0)
        return fail(QStringLiteral("等额本息和等额本金须按期") + mode.verb + QStringLiteral("款，请选择") + mode.verb
                    + QStringLiteral("款周期！"));
    if (terms.instalments <= 0 || terms.instalments > (PlanMaxYears + 1) * 52)
        return fail(mode.verb + QStringLiteral("款期限录入有误！"));
    if (!terms.begin.isValid())
        return fail(mode.borrowType() + QStringLiteral("日期录入有误！"));

    QList<Event> events;
    for (const LoanRateChange &c : terms.rateChanges) {
        if (!c.date.isValid() || c.rate < Money() || c.rate > maxRate)
            return fail(QStringLiteral("年利率录入有误！"));
        events.append({c.date, true, c.rate, {}, true});
    }
    for (const LoanPrepayment &p : terms.prepayments) {
        if (!p.date.isValid() || p.date < terms.begin)
            return fail(QStringLiteral("提前") + mode.verb + QStringLiteral("款日期录入有误！"));
        if (centsOf(p.amount) <= 0 || p.amount > largest)
            return fail(QStringLiteral("提前") + mode.verb + QStringLiteral("款金额应大于0！"));
        events.append({p.date, false, {}, p.amount, p.keepTerm});
    }
    // Rate changes of a day before its prepayments; otherwise as given.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        // The sort is stable so that prepayments of one day keep the given order, on which
        // ScheduleLines relies to pair rows with changes.
        return a.date != b.date ? a.date < b.date : (a.isRate && !b.isRate);
    });

    const bool annuity = terms.method == InterestAnnuity;
    qint64 balance = centsOf(terms.principal);
    qint64 rate = terms.rate.units();
    int left = terms.instalments;            // instalments still to pay
    qint64 payment = annuityPayment(balance, rate, k, left);
    qint64 principalEach = RoundRatio(balance, left);
    int step = 1;
    int next = 0; // next event

    auto apply = [&](const Event &e) -> QString {
        if (e.isRate) {
            rate = e.rate.units();
            // Under equal principal a new rate changes only the interest, so principalEach stays.
            if (annuity)
                payment = annuityPayment(balance, rate, k, left);
            return {};
        }
        const qint64 extra = centsOf(e.amount);
        if (extra > balance)
            return QStringLiteral("提前") + mode.verb + QStringLiteral("款金额超过剩余本金！");
        balance -= extra;
        LoanInstalment row;
        row.due = e.date;
        // The row takes no instalment number and step does not advance, so later instalments keep
        // the numbers of their due dates.
        row.payment = row.principal = fromCents(extra);
        row.balance = fromCents(balance);
        out.rows << row;
        if (balance == 0)
            return {};
        // Keeping the term spreads the smaller balance over the same left instalments; otherwise
        // the annuity keeps its payment and recounts, and equal principal keeps its principal
        // each: 50000 cents at 10000 each leaves 5.
        if (e.keepTerm) {
            payment = annuityPayment(balance, rate, k, left);
            principalEach = RoundRatio(balance, left);
        } else if (annuity) {
            left = annuityCount(balance, payment, rate, k);
            // Zero means the kept payment no longer covers even one period's interest.
            if (left == 0)
                return QStringLiteral("年利率录入有误！");
        } else {
            left = ceilDiv(balance, std::max<qint64>(principalEach, 1));
        }
        return {};
    };

    while (balance > 0 && left > 0) {
        const QDate due = PlanStepDate(terms.begin, terms.cycle, step);
        // What happens before this instalment falls due; a prepayment or new
        // rate of the due day itself comes after it.
        while (next < events.size() && events[next].date < due) {
            const QString problem = apply(events[next++]);
            if (!problem.isEmpty())
                return fail(problem);
        }
        // A prepayment may have cleared the loan before this due day.
        if (balance == 0)
            break;
        const qint64 interest = periodInterest(balance, rate, k);
        qint64 principal = annuity ? payment - interest : principalEach;
        // The last instalment takes all that is left, so rounding in payment or principalEach
        // leaves no remainder.
        if (left == 1 || principal > balance)
            principal = balance;
        // A negative principal means the payment falls short of the period's interest.
        if (principal < 0)
            return fail(QStringLiteral("年利率录入有误！"));
        balance -= principal;
        LoanInstalment row;
        row.number = step;
        row.due = due;
        row.principal = fromCents(principal);
        row.interest = fromCents(interest);
        row.payment = fromCents(principal + interest);
        row.balance = fromCents(balance);
        out.rows << row;
        --left;
        ++step;
    }
    // Changes of rate after the loan is repaid change nothing; a prepayment
    // after it has nothing left to repay.
    for (; next < events.size(); ++next)
        if (!events[next].isRate)
            return fail(QStringLiteral("提前") + mode.verb + QStringLiteral("款日期晚于最后一期！"));
    // The sums include the prepayment rows.
    for (const LoanInstalment &r : out.rows) {
        out.paymentSum += r.payment;
        out.principalSum += r.principal;
        out.interestSum += r.interest;
    }
    return out;
}

LoanProgress MatchRepayments(const LoanSchedule &schedule, const QList<Money> &repaymentInterest)
{
    LoanProgress out;
    // Repayments are matched to instalments in order; those beyond the instalment count are
    // ignored, and prepayment rows never take one.
    out.paid = std::min(int(repaymentInterest.size()), schedule.instalmentCount());
    for (int i = 0; i < out.paid; ++i)
        out.interestPaid += repaymentInterest[i];
    for (const LoanInstalment &i : schedule.rows)
        if (!i.isPrepayment() && !out.isPaid(i))
            out.interestToCome += i.interest;
    return out;
}
