#include "DebtFixture.h"

#include "debts/base/LoanChanges.h"

// A stored loan of 100,000 at 4.9% over 36 months from 31 January 2024 with
// prepayments and new rates kept in the database: its schedule is the one the
// engine gives for the same changes, and the figures after a change are those
// worked out apart from the code (see LoanScheduleTest).

namespace {

QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

QString figures(const LoanInstalment &i)
{
    return QStringLiteral("%1|%2|%3|%4").arg(i.payment.toString(2), i.principal.toString(2), i.interest.toString(2),
                                             i.balance.toString(2));
}

DebtPlanChange prepayment(const char *on, const char *amount, bool keepTerm, qint64 id = 0)
{
    DebtPlanChange c;
    c.id = id;
    c.date = day(on);
    c.amount = *Money::parse(QString::fromLatin1(amount));
    c.keepTerm = keepTerm;
    return c;
}

Money money6()
{
    return *Money::parse(QStringLiteral("6"));
}

DebtPlanChange newRate(const char *on, const char *rate, qint64 id = 0)
{
    DebtPlanChange c;
    c.id = id;
    c.kind = DebtPlanChange::Kind::Rate;
    c.date = day(on);
    c.rate = *Money::parse(QString::fromLatin1(rate));
    return c;
}

class LoanChanges : public DebtFixture
{
protected:
    qint64 addLoan(int method)
    {
        const qint64 debt = addDebt(0, QStringLiteral("房贷"), "100000", "2024-01-31");
        DebtPlan p;
        p.begin = day("2024-01-31");
        p.next = day("2024-02-29");
        p.rate = QStringLiteral("4.9");
        p.method = method;
        p.years = 3;
        p.cycle = CycleMonthly;
        store().savePlan(debt, p);
        return debt;
    }
    DebtStore store() { return DebtStore(db(), DebtModeOf(0)); }
    LoanSchedule storedSchedule(qint64 debt)
    {
        const DebtPlan p = *store().plan(debt);
        return p.schedule(store().firstBorrowing(debt)->first);
    }
};

} // namespace

TEST_F(LoanChanges, StoredChangesGiveTheEngineSchedule)
{
    const struct
    {
        const char *what;
        int method;
        QList<DebtPlanChange> changes;
        int count;
        const char *thirteenth; // "" when not worked out apart
    } cases[] = {
        {"annuity, prepaid keeping the term", InterestAnnuity, {prepayment("2025-02-10", "20000", true)}, 36,
         "2116.07|1918.92|197.15|46363.87"},
        {"annuity, prepaid keeping the payment", InterestAnnuity, {prepayment("2025-02-10", "20000", false)}, 29,
         "2992.60|2795.45|197.15|45487.34"},
        {"equal principal, prepaid keeping the payment", InterestEqualPrincipal,
         {prepayment("2025-02-10", "20000", false)}, 29, "2968.34|2777.78|190.56|43888.86"},
        {"annuity, new rate", InterestAnnuity, {newRate("2025-02-01", "4.2")}, 36, "2971.26|2732.27|238.99|65550.52"},
        {"equal principal, new rate", InterestEqualPrincipal, {newRate("2025-02-01", "4.2")}, 36,
         "3011.11|2777.78|233.33|63888.86"},
        {"both kinds, stored out of order", InterestAnnuity,
         {prepayment("2025-06-05", "5000", true), newRate("2025-02-01", "4.2"), prepayment("2024-08-15", "10000", false)},
         0, ""},
    };
    for (const auto &c : cases) {
        const qint64 debt = addLoan(c.method);
        LoanTerms t;
        t.principal = money("100000");
        t.rate = money("4.9");
        t.instalments = 36;
        t.method = c.method;
        t.begin = day("2024-01-31");
        for (const DebtPlanChange &change : c.changes) {
            store().addPlanChange(debt, change);
            if (change.isPrepayment())
                t.prepayments << LoanPrepayment{change.date, change.amount, change.keepTerm};
            else
                t.rateChanges << LoanRateChange{change.date, change.rate};
        }
        std::stable_sort(t.prepayments.begin(), t.prepayments.end(),
                         [](const LoanPrepayment &a, const LoanPrepayment &b) { return a.date < b.date; });
        const LoanSchedule engine = BuildLoanSchedule(t);
        const LoanSchedule stored = storedSchedule(debt);
        ASSERT_TRUE(stored.problem.isEmpty()) << c.what << ": " << stored.problem.toStdString();
        ASSERT_EQ(stored.rows.size(), engine.rows.size()) << c.what;
        for (int r = 0; r < engine.rows.size(); ++r) {
            EXPECT_EQ(stored.rows[r].number, engine.rows[r].number) << c.what << " row " << r;
            EXPECT_EQ(stored.rows[r].due, engine.rows[r].due) << c.what << " row " << r;
            EXPECT_EQ(figures(stored.rows[r]), figures(engine.rows[r])) << c.what << " row " << r;
        }
        EXPECT_EQ(stored.principalSum, t.principal) << c.what;
        if (c.count) {
            EXPECT_EQ(stored.instalmentCount(), c.count) << c.what;
            EXPECT_EQ(figures(*stored.instalment(13)), QString::fromLatin1(c.thirteenth)) << c.what;
        }
        store().deleteDebt(debt);
    }
    EXPECT_EQ(count("DebtPlanChange"), 0); // gone with their debts
}

// Where the changes stand among the instalments: a new rate after those due
// on or before its day, before that day's prepayments; one after the last
// instalment at the end; each prepayment row with its own change.
TEST(LoanScheduleLines, ChangesStandWhereTheyApply)
{
    LoanTerms t;
    t.principal = *Money::parse(QStringLiteral("12000"));
    t.rate = *Money::parse(QStringLiteral("6"));
    t.instalments = 6;
    t.method = InterestAnnuity;
    t.begin = day("2024-01-31");
    const QList<DebtPlanChange> changes{
        prepayment("2024-03-31", "1000", true, 7), newRate("2024-03-31", "5", 9),   newRate("2024-02-10", "5.5", 3),
        prepayment("2024-03-31", "500", false, 4), newRate("2024-12-01", "4", 11),
    };
    const LoanSchedule s = BuildLoanSchedule(WithChanges(t, changes));
    ASSERT_TRUE(s.problem.isEmpty()) << s.problem.toStdString();
    QStringList shown;
    for (const LoanScheduleLine &line : ScheduleLines(s, changes))
        shown << (line.isChange() ? QStringLiteral("c%1").arg(line.change.id) : QString::number(line.instalment.number));
    // 2024-02-29 is the first due day, 2024-03-31 the second
    EXPECT_EQ(shown.join(' ').toStdString(), "c3 1 2 c9 c4 c7 3 4 5 6 c11");

    // A schedule the changes spoil lists the changes alone.
    LoanTerms late = t;
    late.instalments = 1;
    const LoanSchedule bad = BuildLoanSchedule(WithChanges(late, changes));
    ASSERT_FALSE(bad.problem.isEmpty());
    const QList<LoanScheduleLine> alone = ScheduleLines(bad, changes);
    ASSERT_EQ(alone.size(), changes.size());
    EXPECT_EQ(alone[0].change.id, 3);
    EXPECT_TRUE(std::all_of(alone.begin(), alone.end(), [](const LoanScheduleLine &l) { return l.isChange(); }));

    EXPECT_EQ(RateOn(day("2024-03-30"), money6(), changes), *Money::parse(QStringLiteral("5.5")));
    EXPECT_EQ(RateOn(day("2024-03-31"), money6(), changes), *Money::parse(QStringLiteral("5")));
    EXPECT_EQ(RateOn(day("2024-01-31"), money6(), changes), money6());
}

// A prepayment is a repayment of principal in the ledger and pays no
// instalment; removing either removes both, and a change of the repayment in
// the ledger changes the prepayment.
TEST_F(LoanChanges, APrepaymentIsARepaymentOfTheLedger)
{
    const qint64 debt = addLoan(InterestAnnuity);
    addEntry(0, debt, QStringLiteral("还款"), "2584.27", "2024-02-29", "408.33");
    DebtPlanChange p = prepayment("2024-03-10", "20000", true);
    p.note = QStringLiteral("年终奖");
    const qint64 change = store().addPlanChange(debt, p, QTime(9, 30));
    const qint64 rate = store().addPlanChange(debt, newRate("2024-03-10", "4.2"));

    const DebtLedger ledger = store().ledger(debt);
    ASSERT_EQ(ledger.rows.size(), 3);
    const DebtLedgerRow &row = ledger.rows[2];
    EXPECT_EQ(row.type, QStringLiteral("还款"));
    EXPECT_EQ(row.date, QDateTime(day("2024-03-10"), QTime(9, 30)));
    EXPECT_EQ(row.principal, money("20000"));
    EXPECT_EQ(row.interest, Money());
    EXPECT_EQ(row.note, QStringLiteral("提前还款：年终奖"));
    EXPECT_EQ(row.remaining, money("-77415.73")); // a debt shows below zero
    EXPECT_EQ(store().debts()[0].remaining, money("-77415.73"));

    const QList<DebtPlanChange> changes = store().planChanges(debt);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].id, change);
    EXPECT_EQ(changes[0].entry, row.id);
    EXPECT_EQ(changes[0].note, QStringLiteral("年终奖"));
    EXPECT_EQ(changes[1].entry, 0); // a new rate has no repayment
    EXPECT_EQ(changes[1].rate, money("4.2"));
    EXPECT_EQ(PrepaymentEntries(changes), QSet<qint64>{row.id});

    // Changed in the ledger: the prepayment follows.
    DebtTransaction t = *store().transaction(row.id);
    t.principal = money("15000");
    t.date = QDateTime(day("2024-03-12"), QTime(8, 0));
    store().saveTransaction(t);
    const DebtPlanChange moved = store().planChanges(debt).last(); // now after the new rate
    EXPECT_EQ(moved.id, change);
    EXPECT_EQ(moved.amount, money("15000"));
    EXPECT_EQ(moved.date, day("2024-03-12"));

    // Removed with its repayment, either way round; a new rate alone.
    store().deleteTransaction(row.id);
    EXPECT_EQ(store().planChanges(debt).size(), 1);
    const qint64 again = store().addPlanChange(debt, p);
    store().deletePlanChange(again);
    store().deletePlanChange(rate);
    EXPECT_EQ(count("DebtPlanChange"), 0);
    EXPECT_EQ(store().ledger(debt).rows.size(), 2);
}
