/*
 * Table-driven checks of the debt rules that need no database: the figures of a repayment plan,
 * the next due date, which instalment carries the interest, the due state around reminder days,
 * running balances, and the words of each register. Each case gives its inputs and the exact text,
 * date or state expected, and every failure message names its case, so one run reports all wrong
 * cases instead of stopping at the first.
 */
#include "debts/base/DebtRules.h"

#include <gtest/gtest.h>

namespace {

// Text that does not match the format gives a null QDate.
QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// Principal and rate go in as text, as the plan input takes them; the expected principal and
// interest are compared as text, so their exact formatting counts.
struct PlanCase
{
    const char *what;
    const char *principal;
    const char *rate;
    int years, months, cycle, method;
    const char *begin;
    const char *perPrincipal;
    const char *interest;
    const char *next;
};

TEST(CalcRepaymentPlan, Table)
{
    // Worked example: 1 year 6 months monthly is 18 instalments, 10000 / 18 = 555.555… shown as
    // 555.56, and interest 10000 × 6% / 12 = 50.00 per month. Other cycles count their steps per
    // year: weekly 5200 / 52 = 100.00 with 5200 × 10% / 52 = 10.00, quarterly 1200 / 4 = 300.00
    // with 1200 × 12% / 4 = 36.00. A single payment keeps the principal text as entered and
    // carries the whole term's interest, e.g. 18 months at 6% on 10000 is 900.00. Rates that do
    // not parse count as 0.
    const PlanCase cases[] = {
        {"worked example", "10000", "6", 1, 6, CycleMonthly, InterestSpread, "2024-03-10", "555.56", "50.00", "2024-04-10"},
        {"zero term", "10000", "6", 0, 0, CycleMonthly, InterestFirst, "2024-03-10", "10000.00", "0", "2024-04-10"},
        // a single payment falls due at the end of the term, as method 3 does
        {"once keeps text, due at the end", "10000", "6", 1, 0, CycleOnce, InterestSpread, "2024-03-10", "10000", "600.00", "2025-03-10"},
        {"once over two years", "10000", "6", 2, 0, CycleOnce, InterestSpread, "2024-03-10", "10000", "1200.00", "2026-03-10"},
        {"once, interest first", "10000", "6", 1, 6, CycleOnce, InterestFirst, "2024-01-31", "10000", "900.00", "2025-07-31"},
        {"once, interest last", "10000", "6", 0, 1, CycleOnce, InterestLast, "2024-01-31", "10000", "50.00", "2024-02-29"},
        {"weekly", "5200", "10", 1, 0, CycleWeekly, InterestSpread, "2024-03-10", "100.00", "10.00", "2024-03-17"},
        {"fortnightly", "5200", "10", 1, 0, CycleFortnightly, InterestSpread, "2024-03-10", "200.00", "20.00", "2024-03-24"},
        {"two-monthly", "1200", "12", 1, 0, CycleTwoMonthly, InterestSpread, "2024-03-10", "200.00", "24.00", "2024-05-10"},
        {"quarterly", "1200", "12", 1, 0, CycleQuarterly, InterestSpread, "2024-03-10", "300.00", "36.00", "2024-06-10"},
        {"yearly", "1200", "12", 2, 0, CycleYearly, InterestSpread, "2024-03-10", "600.00", "144.00", "2025-03-10"},
        {"first instalment carries all interest", "1200", "12", 1, 0, CycleMonthly, InterestFirst, "2024-03-10", "100.00", "144.00", "2024-04-10"},
        {"last instalment carries all interest", "1200", "12", 1, 0, CycleMonthly, InterestLast, "2024-03-10", "100.00", "144.00", "2024-04-10"},
        {"method 3 at the end of the term", "1200", "12", 2, 6, CycleMonthly, InterestAtEnd, "2024-03-10", "1200", "360.00", "2026-09-10"},
        {"31 January monthly", "1000", "5", 1, 0, CycleMonthly, InterestSpread, "2024-01-31", "83.33", "4.17", "2024-02-29"},
        {"31 January monthly, common year", "1000", "5", 1, 0, CycleMonthly, InterestSpread, "2023-01-31", "83.33", "4.17", "2023-02-28"},
        {"rate not a number counts 0", "1000", "abc", 1, 0, CycleMonthly, InterestSpread, "2024-03-10", "83.33", "0.00", "2024-04-10"},
        // 1000 / 7 / 12 / ... rounded once: 1000 * 12 / 7 / 12 = 142.857...
        {"rounded once", "1000", "7", 0, 7, CycleMonthly, InterestSpread, "2024-03-10", "142.86", "5.83", "2024-04-10"},
    };
    for (const PlanCase &c : cases) {
        PlanInput in;
        in.principalText = QString::fromUtf8(c.principal);
        in.rateText = QString::fromUtf8(c.rate);
        in.years = c.years;
        in.months = c.months;
        in.cycle = c.cycle;
        in.method = c.method;
        in.begin = day(c.begin);
        // The figures are strings, and next is the first due date; with a begin on the 31st it is
        // cut to the last day of a shorter month.
        const PlanFigures f = CalcRepaymentPlan(in);
        EXPECT_EQ(f.principal, QString::fromLatin1(c.perPrincipal)) << c.what;
        EXPECT_EQ(f.interest, QString::fromLatin1(c.interest)) << c.what;
        EXPECT_EQ(f.next, day(c.next)) << c.what;
    }
}

// A plan started on the 31st comes back to the 31st whenever the month has one: from a February 29
// due date the next is March 31, then April 30, then May 31. A due date that is not the start's
// day cut short is taken as set by hand and moves one step from its own day, so a start on the
// 15th with a due date of February 29 gives March 29, while a start on the 30th with the same date
// gives March 30.
TEST(NextPlanDate, MovesByTheCycleFromTheStart)
{
    struct Case
    {
        const char *begin;
        const char *current;
        int cycle, method;
        const char *next;
    } cases[] = {
        {"2024-01-31", "2024-02-29", CycleMonthly, InterestSpread, "2024-03-31"},
        {"2024-01-31", "2024-03-31", CycleMonthly, InterestSpread, "2024-04-30"},
        {"2024-01-31", "2024-04-30", CycleMonthly, InterestSpread, "2024-05-31"},
        {"2024-01-10", "2024-01-17", CycleWeekly, InterestSpread, "2024-01-24"},
        {"2024-01-10", "2024-01-24", CycleFortnightly, InterestSpread, "2024-02-07"},
        {"2024-01-31", "2024-04-30", CycleQuarterly, InterestSpread, "2024-07-31"},
        {"2024-01-31", "2024-06-30", CycleQuarterly, InterestSpread, "2024-09-30"},
        {"2024-01-31", "2024-09-30", CycleQuarterly, InterestSpread, "2024-12-31"},
        {"2024-02-29", "2025-02-28", CycleYearly, InterestSpread, "2026-02-28"},
        {"2024-02-29", "2027-02-28", CycleYearly, InterestSpread, "2028-02-29"},
        // a date set by hand moves one step on from itself, in every cycle
        {"2024-01-10", "2024-03-20", CycleMonthly, InterestSpread, "2024-04-20"},
        {"2026-01-31", "2026-12-10", CycleMonthly, InterestSpread, "2027-01-10"},
        {"2026-01-31", "2026-12-16", CycleMonthly, InterestSpread, "2027-01-16"},
        {"2026-01-31", "2026-12-31", CycleMonthly, InterestSpread, "2027-01-31"},
        {"2024-01-31", "2024-03-15", CycleTwoMonthly, InterestSpread, "2024-05-15"},
        {"2024-01-15", "2024-03-15", CycleWeekly, InterestSpread, "2024-03-22"},
        {"2024-01-15", "2024-03-16", CycleFortnightly, InterestSpread, "2024-03-30"},
        // only the start's own day cut short comes back; another month's end stays
        {"2024-01-15", "2024-02-29", CycleMonthly, InterestSpread, "2024-03-29"},
        {"2024-01-31", "2024-05-30", CycleMonthly, InterestSpread, "2024-06-30"},
        {"2024-01-30", "2024-02-29", CycleMonthly, InterestSpread, "2024-03-30"},
        // a single payment moves one month
        {"2024-01-10", "2024-02-10", CycleOnce, InterestSpread, "2024-03-10"},
        {"2024-01-10", "2026-01-10", CycleMonthly, InterestAtEnd, "2026-02-10"},
    };
    // Each case is a separate expectation, so every wrong date is reported together with its
    // start, current date and cycle.
    for (const Case &c : cases)
        EXPECT_EQ(NextPlanDate(day(c.begin), day(c.current), c.cycle, c.method), day(c.next))
            << c.begin << " " << c.current << " cycle " << c.cycle;
}

// A plan from 31 January 2024 over a year with 900.00 interest: which
// instalment carries it.
TEST(InstalmentInterest, TheFirstOrTheLastInstalmentCarriesAllOfIt)
{
    // The due date is matched to an instalment by the period it falls in, not by exact day: a
    // payment later in the first month, or set before its day, still counts as the first.
    struct Case
    {
        const char *what;
        int years, months, cycle, method;
        const char *due;
        const char *interest;
    } cases[] = {
        {"first: the first instalment", 1, 0, CycleMonthly, InterestFirst, "2024-02-29", "900.00"},
        {"first: the first paid later in its month", 1, 0, CycleMonthly, InterestFirst, "2024-03-20", "900.00"},
        {"first: set before its day", 1, 0, CycleMonthly, InterestFirst, "2024-02-10", "900.00"},
        {"first: the second instalment", 1, 0, CycleMonthly, InterestFirst, "2024-03-31", "0.00"},
        {"first: the last instalment", 1, 0, CycleMonthly, InterestFirst, "2025-01-31", "0.00"},
        {"last: the first instalment", 1, 0, CycleMonthly, InterestLast, "2024-02-29", "0.00"},
        {"last: the one before the last", 1, 0, CycleMonthly, InterestLast, "2024-12-31", "0.00"},
        {"last: the last instalment", 1, 0, CycleMonthly, InterestLast, "2025-01-31", "900.00"},
        {"last: the last paid later in its month", 1, 0, CycleMonthly, InterestLast, "2025-02-20", "900.00"},
        {"last: past the term", 1, 0, CycleMonthly, InterestLast, "2025-02-28", "0.00"},
        {"last: the 52nd week of a year", 1, 0, CycleWeekly, InterestLast, "2025-01-29", "900.00"},
        {"last: the 51st week", 1, 0, CycleWeekly, InterestLast, "2025-01-22", "0.00"},
        {"last: the fourth quarter", 1, 0, CycleQuarterly, InterestLast, "2025-01-31", "900.00"},
        {"last: a term shorter than one step", 0, 2, CycleQuarterly, InterestLast, "2024-04-30", "900.00"},
        {"first: yearly, the second year", 2, 0, CycleYearly, InterestFirst, "2026-01-31", "0.00"},
        {"spread: every instalment its share", 1, 0, CycleMonthly, InterestSpread, "2024-05-31", "900.00"},
        {"at the end: the whole", 1, 0, CycleMonthly, InterestAtEnd, "2025-01-31", "900.00"},
        {"a single payment: the whole", 1, 0, CycleOnce, InterestFirst, "2025-01-31", "900.00"},
    };
    for (const Case &c : cases) {
        // Field order is begin, years, months, cycle, method.
        const PlanTerms terms{day("2024-01-31"), c.years, c.months, c.cycle, c.method};
        // 9000000 units print as 900.00, so one unit is a ten-thousandth. Weekly, the 52nd step
        // from the begin is 364 days later, which in this leap year lands on the 29th of the
        // following January, and it carries all interest under the last-instalment method, while
        // the 51st carries none. A quarterly plan of two months has a single instalment, which is
        // both first and last.
        EXPECT_EQ(InstalmentInterest(terms, day(c.due), Money::fromUnits(9000000)).toString(2), QString::fromLatin1(c.interest))
            << c.what;
    }
}

// A date on or before today is Due; within the reminder days ahead, both ends included, DueSoon: 3
// days ahead with a 3-day reminder is DueSoon, 4 days is NotDue. A zero or negative reminder
// leaves only Due and NotDue, and a null date gives None.
TEST(PlanState, AroundTheReminderDays)
{
    const QDate today = day("2024-05-10");
    struct Case
    {
        int offset, reminder;
        PlanState state;
    } cases[] = {
        {0, 3, PlanState::Due},      {-5, 3, PlanState::Due},    {2, 3, PlanState::DueSoon},
        {3, 3, PlanState::DueSoon},  {4, 3, PlanState::NotDue},  {0, 0, PlanState::Due},
        {1, 0, PlanState::NotDue},   {1, -2, PlanState::NotDue},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlanStateOn(today.addDays(c.offset), c.reminder, today), c.state)
            << "offset " << c.offset << " reminder " << c.reminder;
    EXPECT_EQ(PlanStateOn(QDate(), 3, today), PlanState::None);
    EXPECT_EQ(PlanStateName(PlanState::DueSoon), QStringLiteral("即将到期"));
}

TEST(DebtBalances, RunningBalanceInBothModes)
{
    // The amounts are in cents, such as 0.10 + 0.20 against 0.30, so the exact isZero check below
    // needs Money to sum them without rounding error.
    auto m = [](const char *t) { return *Money::parse(QString::fromLatin1(t)); };
    const QList<LedgerEntry> entries{{QStringLiteral("借入"), m("0.30"), {}, {}},
                                     {QStringLiteral("还款"), {}, m("0.10"), m("0.05")},
                                     {QStringLiteral("还款"), {}, m("0.20"), {}}};
    // In mode 0 borrowing makes the balance negative and repaid principal brings it back: -0.30,
    // then -0.20, then zero. The 0.05 interest leaves the running balance alone but is in the
    // total, 0.30 + 0.05 = 0.35. Mode 1 turns the sign, so the same borrowing reads 0.30.
    const LedgerBalances debts = DebtBalances(entries, DebtModeOf(0));
    ASSERT_EQ(debts.running.size(), 3);
    EXPECT_EQ(debts.running[0].toString(2), QStringLiteral("-0.30"));
    EXPECT_EQ(debts.running[1].toString(2), QStringLiteral("-0.20"));
    EXPECT_TRUE(debts.running[2].isZero());
    EXPECT_EQ(debts.principalSum.toString(2), QStringLiteral("0.30"));
    EXPECT_EQ(debts.totalSum().toString(2), QStringLiteral("0.35"));
    const LedgerBalances claims = DebtBalances(entries, DebtModeOf(1));
    EXPECT_EQ(claims.running[0].toString(2), QStringLiteral("0.30"));
}

TEST(DebtMode, WordsOfBothRegisters)
{
    // Mode 1 uses the claims words for lending, collecting and its plan; TermText leaves out a
    // zero year count and gives an empty string for a term of no years and no months.
    EXPECT_EQ(DebtModeOf(0).caption(), QStringLiteral("债务管理"));
    EXPECT_EQ(DebtModeOf(1).caption(), QStringLiteral("债权管理"));
    EXPECT_EQ(DebtModeOf(1).borrowType(), QStringLiteral("借出"));
    EXPECT_EQ(DebtModeOf(1).repayType(), QStringLiteral("收款"));
    EXPECT_EQ(DebtModeOf(1).planWord(), QStringLiteral("收款计划"));
    EXPECT_EQ(TermText(2, 6), QStringLiteral("2年6月"));
    EXPECT_EQ(TermText(0, 6), QStringLiteral("6月"));
    EXPECT_EQ(TermText(0, 0), QString());
}

} // namespace
