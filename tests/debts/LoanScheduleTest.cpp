/*
 * Checks BuildLoanSchedule, LoanInstalmentCount and the plan-panel helpers against figures worked
 * out separately. Small helpers build LoanTerms from text, print a row as
 * payment|principal|interest|balance, and check that a whole schedule adds up. Table-driven tests
 * cover both bank methods over several cycles, due dates stepped at month ends, a prepayment or a
 * rate change after the twelfth instalment, terms refused with a message, and the instalment count
 * of a term. Every case goes through the same builder and streams its description, so a failure
 * names the case it came from.
 */
#include "debts/base/LoanSchedule.h"

#include <gtest/gtest.h>

// The expected figures below were worked out apart from this code, with
// decimal arithmetic (payment = P·r·(1+r)^n / ((1+r)^n − 1) rounded to the
// cent, each interest the balance times r rounded to the cent, the last
// instalment taking what is left) and checked against the banks' published
// examples where there is one (100,000 at 4.9% over 36 months: 2,992.60 a
// month; 1,000,000 at 3.95% over 30 years: 4,745.37 a month).

namespace {

// Parses yyyy-MM-dd text; an impossible date gives an invalid QDate here rather than failing.
QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

Money money(const char *text)
{
    // Takes the parse result directly, so every literal passed in must be an amount Money::parse
    // accepts.
    return *Money::parse(QString::fromLatin1(text));
}

// By default the loan is monthly and starts on 31 January 2024, a month end that the due-date and
// prepayment expectations depend on. The rate is the yearly percentage held as Money, so "4.9"
// means 4.9%.
LoanTerms terms(const char *principal, const char *rate, int n, int method, int cycle = CycleMonthly,
                const char *begin = "2024-01-31")
{
    LoanTerms t;
    t.principal = money(principal);
    t.rate = money(rate);
    t.instalments = n;
    t.method = method;
    t.cycle = cycle;
    t.begin = day(begin);
    return t;
}

// payment|principal|interest|balance of a row.
QString figures(const LoanInstalment &i)
{
    // Each amount is printed with two decimals, so expected strings compare whole cents. The
    // balance is what is left after the row.
    return QStringLiteral("%1|%2|%3|%4").arg(i.payment.toString(2), i.principal.toString(2), i.interest.toString(2),
                                             i.balance.toString(2));
}

// Checks the rules every finished schedule keeps. Principal repaid equals the loan. Payments equal
// principal plus interest, both in total and on each row. The balance, worked out again by taking
// each row's principal off the loan in order, matches every row and ends at zero. Prepayment rows
// are part of the walk because their principal also lowers the balance.
void expectWhole(const LoanSchedule &s, const LoanTerms &t, const char *what)
{
    EXPECT_EQ(s.principalSum, t.principal) << what;
    EXPECT_EQ(s.paymentSum, s.principalSum + s.interestSum) << what;
    // Asserted so that rows.last() below is never reached on an empty list.
    ASSERT_FALSE(s.rows.isEmpty()) << what;
    EXPECT_TRUE(s.rows.last().balance.isZero()) << what;
    Money balance = t.principal;
    for (const LoanInstalment &i : s.rows) {
        balance -= i.principal;
        EXPECT_EQ(i.balance, balance) << what << " row " << i.number;
        EXPECT_EQ(i.payment, i.principal + i.interest) << what << " row " << i.number;
    }
}

// One expected schedule. count is the number of numbered instalments. first and last are rows in
// the figures() format, and interest is the total over all rows.
struct ScheduleCase
{
    const char *what;
    const char *principal;
    const char *rate;
    int n;
    int method;
    int cycle;
    int count;
    const char *first; // payment|principal|interest|balance
    const char *last;
    const char *interest; // total
};

TEST(LoanSchedule, BothMethodsAgainstWorkedFigures)
{
    // In the annuity cases the last row differs from the others by a few cents (2,992.69 against
    // 2,992.60) because it clears what rounding left. In the equal-principal cases the payment
    // falls with the balance: the first is 100,000/36 = 2,777.78 plus 100,000 × 4.9%/12 = 408.33,
    // giving 3,186.11.
    const ScheduleCase cases[] = {
        {"annuity 100,000 4.9% 36 months", "100000", "4.9", 36, InterestAnnuity, CycleMonthly, 36,
         "2992.60|2584.27|408.33|97415.73", "2992.69|2980.52|12.17|0.00", "7733.69"},
        {"annuity mortgage 1,000,000 3.95% 30 years", "1000000", "3.95", 360, InterestAnnuity, CycleMonthly, 360,
         "4745.37|1453.70|3291.67|998546.30", "4747.07|4731.50|15.57|0.00", "708334.90"},
        {"equal principal 100,000 4.9% 36 months", "100000", "4.9", 36, InterestEqualPrincipal, CycleMonthly, 36,
         "3186.11|2777.78|408.33|97222.22", "2789.04|2777.70|11.34|0.00", "7554.16"},
        {"equal principal mortgage", "1000000", "3.95", 360, InterestEqualPrincipal, CycleMonthly, 360,
         "6069.45|2777.78|3291.67|997222.22", "2786.12|2776.98|9.14|0.00", "594145.35"},
        // the rate of a period is the yearly rate over the periods a year
        {"quarterly: 6% is 1.5% a quarter", "120000", "6", 8, InterestAnnuity, CycleQuarterly, 8,
         "16030.08|14230.08|1800.00|105769.92", "16030.10|15793.20|236.90|0.00", "8240.66"},
        {"weekly: 5.2% is 0.1% a week", "52000", "5.2", 52, InterestAnnuity, CycleWeekly, 52,
         "1026.73|974.73|52.00|51025.27", "1026.50|1025.47|1.03|0.00", "1389.73"},
        {"no interest", "1000", "0", 3, InterestAnnuity, CycleMonthly, 3, "333.33|333.33|0.00|666.67",
         "333.34|333.34|0.00|0.00", "0.00"},
    };
    // With no interest the payments are 333.33 and 333.33, and the last is 333.34, which takes the
    // leftover cent.
    for (const ScheduleCase &c : cases) {
        const LoanTerms t = terms(c.principal, c.rate, c.n, c.method, c.cycle);
        const LoanSchedule s = BuildLoanSchedule(t);
        // A refused case stops here, printing the builder's message, before rows.first() is called
        // on an empty schedule.
        ASSERT_TRUE(s.problem.isEmpty()) << c.what << ": " << s.problem.toStdString();
        EXPECT_EQ(s.instalmentCount(), c.count) << c.what;
        EXPECT_EQ(figures(s.rows.first()), QString::fromLatin1(c.first)) << c.what;
        EXPECT_EQ(figures(s.rows.last()), QString::fromLatin1(c.last)) << c.what;
        EXPECT_EQ(s.interestSum, money(c.interest)) << c.what;
        expectWhole(s, t, c.what);
    }
}

TEST(LoanSchedule, DueDatesStepFromTheStartKeepingTheMonthEnd)
{
    // Each due date is the start date moved on by k cycles, cut back to the last day of a short
    // month. After 29 February the next monthly due is 31 March, not 29 March, and a 30 November
    // quarterly start gives 30 May. A yearly start on 29 February returns to the 29th only in a
    // leap year.
    const struct
    {
        int cycle;
        const char *begin;
        QStringList dues; // the first four
    } cases[] = {
        {CycleMonthly, "2024-01-31", {"2024-02-29", "2024-03-31", "2024-04-30", "2024-05-31"}},
        {CycleTwoMonthly, "2023-12-31", {"2024-02-29", "2024-04-30", "2024-06-30", "2024-08-31"}},
        {CycleQuarterly, "2024-11-30", {"2025-02-28", "2025-05-30", "2025-08-30", "2025-11-30"}},
        {CycleYearly, "2024-02-29", {"2025-02-28", "2026-02-28", "2027-02-28", "2028-02-29"}},
        {CycleWeekly, "2024-12-25", {"2025-01-01", "2025-01-08", "2025-01-15", "2025-01-22"}},
        {CycleFortnightly, "2024-12-25", {"2025-01-08", "2025-01-22", "2025-02-05", "2025-02-19"}},
    };
    for (const auto &c : cases) {
        // The amounts do not matter here, and only the four due dates are compared.
        const LoanSchedule s = BuildLoanSchedule(terms("10000", "5", 4, InterestEqualPrincipal, c.cycle, c.begin));
        ASSERT_EQ(s.rows.size(), 4) << c.begin;
        QStringList dues;
        for (const LoanInstalment &i : s.rows)
            dues << i.due.toString(QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(dues, c.dues) << "cycle " << c.cycle;
    }
}

// A prepayment of 20,000 after the twelfth instalment of the 36-month loan
// (due 2025-01-31; the next one 2025-02-28), and a new rate of 4.2% from the
// same point.
TEST(LoanSchedule, PrepaymentAndNewRateRecomputeTheRest)
{
    // Every case starts from 100,000 at 4.9% over 36 months. rate picks a change to 4.2% instead
    // of a 20,000 prepayment. keepTerm keeps the 36 instalments and lowers the payment; without it
    // the payment stays and the count falls, to 29. For the annuity, the 48,282.79 left after the
    // prepayment times 4.9%/12 gives the thirteenth's interest of 197.15. Spread over the 24
    // instalments still due, that balance gives 2,116.07 a month.
    const struct
    {
        const char *what;
        int method;
        bool rate;       // a rate change, else a prepayment
        bool keepTerm;
        const char *on;  // the day of the change
        int count;
        const char *thirteenth; // the first instalment after it
        const char *last;
        const char *interest;
    } cases[] = {
        {"annuity, keep the term", InterestAnnuity, false, true, "2025-02-10", 36, "2116.07|1918.92|197.15|46363.87",
         "2116.11|2107.50|8.61|0.00", "6696.92"},
        {"annuity, keep the payment", InterestAnnuity, false, false, "2025-02-10", 29,
         "2992.60|2795.45|197.15|45487.34", "2168.27|2159.45|8.82|0.00", "5961.07"},
        {"equal principal, keep the term", InterestEqualPrincipal, false, true, "2025-02-10", 36,
         "2135.00|1944.44|190.56|44722.20", "1952.46|1944.52|7.94|0.00", "6533.39"},
        {"equal principal, keep the payment", InterestEqualPrincipal, false, false, "2025-02-10", 29,
         "2968.34|2777.78|190.56|43888.86", "2231.23|2222.16|9.07|0.00", "5848.24"},
        // on the twelfth's own due day it comes after that instalment
        {"prepaid on a due day", InterestAnnuity, false, true, "2025-01-31", 36, "2116.07|1918.92|197.15|46363.87",
         "2116.11|2107.50|8.61|0.00", "6696.92"},
        {"annuity, new rate", InterestAnnuity, true, true, "2025-02-01", 36, "2971.26|2732.27|238.99|65550.52",
         "2971.21|2960.85|10.36|0.00", "7221.39"},
        {"equal principal, new rate", InterestEqualPrincipal, true, true, "2025-02-01", 36,
         "3011.11|2777.78|233.33|63888.86", "2787.42|2777.70|9.72|0.00", "7068.05"},
    };
    for (const auto &c : cases) {
        LoanTerms t = terms("100000", "4.9", 36, c.method);
        // A new rate of 4.2% from 2025-02-01 makes the thirteenth's interest 68,282.79 × 4.2%/12 =
        // 238.99.
        if (c.rate)
            t.rateChanges << LoanRateChange{day(c.on), money("4.2")};
        else
            t.prepayments << LoanPrepayment{day(c.on), money("20000"), c.keepTerm};
        const LoanSchedule s = BuildLoanSchedule(t);
        ASSERT_TRUE(s.problem.isEmpty()) << c.what << ": " << s.problem.toStdString();
        EXPECT_EQ(s.instalmentCount(), c.count) << c.what;
        // the twelve before it are those of the loan without it
        const LoanSchedule plain = BuildLoanSchedule(terms("100000", "4.9", 36, c.method));
        for (int n = 1; n <= 12; ++n)
            EXPECT_EQ(figures(*s.instalment(n)), figures(*plain.instalment(n))) << c.what << " " << n;
        // instalment(n) looks rows up by instalment number, so the prepayment row at index 12 is
        // not counted as the thirteenth. It is asserted non-null before it is dereferenced.
        ASSERT_NE(s.instalment(13), nullptr) << c.what;
        EXPECT_EQ(figures(*s.instalment(13)), QString::fromLatin1(c.thirteenth)) << c.what;
        // The due date stays 2025-02-28, so the change moves amounts but not dates.
        EXPECT_EQ(s.instalment(13)->due, day("2025-02-28")) << c.what;
        EXPECT_EQ(figures(s.rows.last()), QString::fromLatin1(c.last)) << c.what;
        EXPECT_EQ(s.interestSum, money(c.interest)) << c.what;
        expectWhole(s, t, c.what);
        if (!c.rate) {
            // the prepayment is a row of its own, after the twelfth
            EXPECT_TRUE(s.rows[12].isPrepayment()) << c.what;
            // This is the balance after the prepayment. For the annuity, 68,282.79 left after
            // twelve instalments less 20,000 gives 48,282.79. For equal principal, 100,000 − 12 ×
            // 2,777.78 = 66,666.64 less 20,000 gives 46,666.64.
            const QString left = c.method == InterestAnnuity ? QStringLiteral("48282.79") : QStringLiteral("46666.64");
            EXPECT_EQ(figures(s.rows[12]), QStringLiteral("20000.00|20000.00|0.00|") + left) << c.what;
        }
    }
}

TEST(LoanSchedule, PrepayingEverythingEndsTheLoan)
{
    LoanTerms t = terms("10000", "6", 12, InterestAnnuity);
    t.prepayments << LoanPrepayment{day("2024-04-10"), money("10000"), true};
    const LoanSchedule over = BuildLoanSchedule(t);
    EXPECT_FALSE(over.problem.isEmpty()); // more than the 8,3xx left after two instalments
    const LoanSchedule two = BuildLoanSchedule(terms("10000", "6", 12, InterestAnnuity));
    // The prepayment on 2024-04-10 falls after the second due of 2024-03-31, so it is set to
    // exactly the balance left then, taken from the plain schedule.
    t.prepayments[0].amount = two.rows[1].balance;
    const LoanSchedule s = BuildLoanSchedule(t);
    ASSERT_TRUE(s.problem.isEmpty()) << s.problem.toStdString();
    // instalmentCount counts only the two numbered instalments; the prepayment row that clears the
    // balance still follows them in rows.
    EXPECT_EQ(s.instalmentCount(), 2);
    expectWhole(s, t, "paid off");
}

// Refused terms give no rows and a problem. Where an exact text is given it is the panels'
// message. For CycleOnce any message will do, and InterestSpread is not a method the builder
// schedules.
TEST(LoanSchedule, TermsThatCannotBeRepaidSaySo)
{
    const struct
    {
        const char *what;
        LoanTerms t;
        QString message;
    } cases[] = {
        {"no principal", terms("0", "5", 12, InterestAnnuity), QStringLiteral("借入金额应大于0！")},
        {"no term", terms("1000", "5", 0, InterestAnnuity), QStringLiteral("还款期限录入有误！")},
        {"rate over 100", terms("1000", "100.01", 12, InterestAnnuity), QStringLiteral("年利率录入有误！")},
        {"single payment", terms("1000", "5", 12, InterestAnnuity, CycleOnce), QString()},
        {"simple-interest method", terms("1000", "5", 12, InterestSpread), QStringLiteral("利息计算方式不能为空！")},
    };
    for (const auto &c : cases) {
        const LoanSchedule s = BuildLoanSchedule(c.t);
        EXPECT_TRUE(s.rows.isEmpty()) << c.what;
        if (c.message.isEmpty())
            EXPECT_FALSE(s.problem.isEmpty()) << c.what;
        else
            EXPECT_EQ(s.problem, c.message) << c.what;
    }
    // Three monthly instalments end on 2024-04-30, so a prepayment on 2024-06-01 falls after the
    // last one and is refused.
    LoanTerms late = terms("1000", "5", 3, InterestAnnuity);
    late.prepayments << LoanPrepayment{day("2024-06-01"), money("100"), true};
    EXPECT_FALSE(BuildLoanSchedule(late).problem.isEmpty());
    // a claim's words
    EXPECT_EQ(BuildLoanSchedule(terms("0", "5", 12, InterestAnnuity), DebtModeOf(1)).problem,
              QStringLiteral("借出金额应大于0！"));
}

TEST(LoanSchedule, InstalmentsOfATerm)
{
    const struct
    {
        int months, cycle, count;
    } cases[] = {{36, CycleMonthly, 36}, {18, CycleQuarterly, 6}, {13, CycleQuarterly, 5}, {12, CycleWeekly, 52},
                 {6, CycleFortnightly, 13}, {24, CycleYearly, 2}, {12, CycleOnce, 0}, {0, CycleMonthly, 0}};
    // A term is turned into instalments by its cycle. 13 months quarterly gives 5, so a part
    // period counts as a whole one. 12 months weekly gives 52 and 6 months fortnightly gives 13.
    // CycleOnce and a zero term give 0.
    for (const auto &c : cases)
        EXPECT_EQ(LoanInstalmentCount(c.months, c.cycle), c.count) << c.months << " months, cycle " << c.cycle;
}

// The plan panel shows the first instalment of the bank methods.
TEST(LoanSchedule, PlanPanelFiguresAreTheFirstInstalment)
{
    // years is whole years, so 3 gives the same 36 monthly instalments as the worked case. The
    // panel's figures come back as two-decimal text.
    PlanInput in;
    in.principalText = QStringLiteral("100000");
    in.rateText = QStringLiteral("4.9");
    in.years = 3;
    in.cycle = CycleMonthly;
    in.begin = day("2024-01-31");
    // Both methods share the first interest of 408.33, the full principal times 4.9%/12; only the
    // first principal differs.
    for (auto [method, principal, interest] : {std::tuple{InterestAnnuity, "2584.27", "408.33"},
                                               std::tuple{InterestEqualPrincipal, "2777.78", "408.33"}}) {
        in.method = method;
        const PlanFigures f = CalcRepaymentPlan(in);
        EXPECT_EQ(f.principal, QString::fromLatin1(principal)) << method;
        EXPECT_EQ(f.interest, QString::fromLatin1(interest)) << method;
        EXPECT_EQ(f.next, day("2024-02-29")) << method;
    }
    // PlanInputProblem refuses CycleOnce for a bank method, as the builder does.
    in.cycle = CycleOnce;
    EXPECT_FALSE(PlanInputProblem(in).isEmpty());
}

} // namespace
