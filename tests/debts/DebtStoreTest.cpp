/*
 * Checks DebtStore against the fixture's database: register rows and totals for both modes, exact
 * cent sums, ledger order and running balance, period and text filters, and proposed names. It
 * also checks that creating a debt, repaying by plan and deleting either store everything or leave
 * no rows behind. Failures are forced with database triggers that abort with RAISE. The second
 * group runs the hbtool program from ProgramFolder() as its own process. It compares hbtool's
 * stdout, exit code and stderr with the figures the windows show.
 */
#include "DebtFixture.h"

#include "core/settings/AppPaths.h"
#include "core/db/AmountText.h"
#include "core/db/Database.h"

#include <QDir>
#include <QProcess>

namespace {

using DebtStoreTest = DebtFixture;

// Linear scan by id. Returns a pointer into rows, valid only while that list lives, or null when
// no row has the id.
const DebtListRow *find(const QList<DebtListRow> &rows, qint64 id)
{
    for (const DebtListRow &r : rows)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Remaining carries the side's sign: positive for a claim, negative for a debt. Here the debt is
// 1000 - 300 repaid - 100 written off = 600, shown as -600.00, and the bare debt 50 gives -50.00.
TEST_F(DebtStoreTest, RegisterFiguresInBothModes)
{
    // The same figures as a claim and as a debt: 1000 out, 400 back.
    const qint64 claim = addDebt(1, QStringLiteral("债权1"), "1000");
    // The 12.50 interest does not count toward repaid, which stays 400.00.
    addEntry(1, claim, QStringLiteral("收款"), "400", "2024-02-01", "12.50");
    const qint64 debt = addDebt(0, QStringLiteral("债务1"), "1000");
    addEntry(0, debt, QStringLiteral("还款"), "300", "2024-02-01");
    addEntry(0, debt, WriteOffType, "100", "2024-02-02");
    const qint64 bare = addDebt(0, QStringLiteral("债务2"), "50");

    // A store built for mode 1 lists only claims, so the two debts are not in this list.
    const QList<DebtListRow> claims = DebtStore(db(), DebtModeOf(1)).debts();
    ASSERT_EQ(claims.size(), 1);
    EXPECT_EQ(claims[0].borrowed->toString(2), QStringLiteral("1000.00"));
    EXPECT_EQ(claims[0].repaid->toString(2), QStringLiteral("400.00"));
    EXPECT_EQ(claims[0].remaining.toString(2), QStringLiteral("600.00"));

    const QList<DebtListRow> debts = DebtStore(db(), DebtModeOf(0)).debts();
    ASSERT_EQ(debts.size(), 2);
    EXPECT_EQ(debts[0].id, bare); // newest first
    // With no entries of a type, repaid and writtenOff are empty optionals, not zero.
    EXPECT_FALSE(debts[0].repaid.has_value());
    EXPECT_FALSE(debts[0].writtenOff.has_value());
    EXPECT_EQ(debts[0].remaining.toString(2), QStringLiteral("-50.00"));
    EXPECT_EQ(find(debts, debt)->writtenOff->toString(2), QStringLiteral("100.00"));
    EXPECT_EQ(find(debts, debt)->remaining.toString(2), QStringLiteral("-600.00"));
    // Totals add rows with no repayment as nothing: repaid 300, remaining -600 + -50 = -650.
    const DebtListTotals totals = TotalDebts(debts);
    EXPECT_EQ(totals.repaid.toString(2), QStringLiteral("300.00"));
    EXPECT_EQ(totals.remaining.toString(2), QStringLiteral("-650.00"));
}

TEST_F(DebtStoreTest, CentsAddUpExactlyAndOverpaymentTurnsPositive)
{
    // 0.30 - 0.10 - 0.20 must be exactly zero, which binary doubles do not give. A further
    // repayment of 5 overpays, so remaining becomes +5.00.
    const qint64 debt = addDebt(0, QStringLiteral("小额"), "0.30");
    addEntry(0, debt, QStringLiteral("还款"), "0.10", "2024-02-01");
    addEntry(0, debt, QStringLiteral("还款"), "0.20", "2024-02-02");
    DebtStore store(db(), DebtModeOf(0));
    EXPECT_TRUE(store.debts()[0].remaining.isZero());
    EXPECT_TRUE(store.ledger(debt).rows.last().remaining.isZero());
    addEntry(0, debt, QStringLiteral("还款"), "5", "2024-02-03");
    EXPECT_EQ(store.debts()[0].remaining.toString(2), QStringLiteral("5.00"));
}

// The ledger orders by date, then by entry for equal dates. The running balance is -1000, then
// -1500 after the 500 borrowed on 10 March, then -1300 and -1200 after the two repayments of 20
// March. principalSum counts repayments only, 200 + 100 = 300, and interestSum is 7.
TEST_F(DebtStoreTest, LedgerRunsByDateThenEntry)
{
    const qint64 debt = addDebt(0, QStringLiteral("账"), "1000", "2024-03-01");
    // entered in another order than their dates; two on the same moment
    addEntry(0, debt, QStringLiteral("还款"), "200", "2024-03-20");
    addEntry(0, debt, QStringLiteral("借入"), "500", "2024-03-10");
    addEntry(0, debt, QStringLiteral("还款"), "100", "2024-03-20", "7");
    const DebtLedger l = DebtStore(db(), DebtModeOf(0)).ledger(debt);
    QStringList running;
    for (const DebtLedgerRow &r : l.rows)
        running << r.remaining.toString(2);
    EXPECT_EQ(running, (QStringList{"-1000.00", "-1500.00", "-1300.00", "-1200.00"}));
    EXPECT_EQ(l.principalSum.toString(2), QStringLiteral("300.00"));
    EXPECT_EQ(l.interestSum.toString(2), QStringLiteral("7.00"));
}

// A period keeps a debt when any of its transactions falls inside it. The 31 March repayment is
// kept, the 1 April one is not, and the January borrowings do not count. The text cases check that
// the debtMan filter matches literally: % and _ act as no wildcards, and a quote causes no error.
TEST_F(DebtStoreTest, FiltersByAnyTransactionInThePeriodAndByLiteralText)
{
    const qint64 march = addDebt(0, QStringLiteral("一月借"), "100", "2024-01-10", QStringLiteral("张三"));
    addEntry(0, march, QStringLiteral("还款"), "10", "2024-03-31");
    const qint64 april = addDebt(0, QStringLiteral("四月还"), "100", "2024-01-10", QStringLiteral("李四"));
    addEntry(0, april, QStringLiteral("还款"), "10", "2024-04-01");
    addDebt(0, QStringLiteral("怪名"), "100", "2024-01-10", QStringLiteral("O'Neil 100%"));
    DebtStore store(db(), DebtModeOf(0));

    DebtFilter period;
    period.byDate = true;
    period.from = QDate(2024, 3, 1);
    period.to = QDate(2024, 3, 31);
    // Only the debt repaid on 31 March has a transaction in March.
    const QList<DebtListRow> inMarch = store.debts(&period);
    ASSERT_EQ(inMarch.size(), 1);
    EXPECT_EQ(inMarch[0].id, march);

    struct Case
    {
        QString text;
        QStringList names;
    } cases[] = {
        {QStringLiteral("张"), {QStringLiteral("一月借")}},
        {QStringLiteral("'"), {QStringLiteral("怪名")}},
        {QStringLiteral("100%"), {QStringLiteral("怪名")}},
        {QStringLiteral("%"), {QStringLiteral("怪名")}},
        {QStringLiteral("_"), {}},
    };
    // Each case uses a fresh filter with only debtMan set. The debt name is collected so the cases
    // can list which debts matched.
    for (const Case &c : cases) {
        DebtFilter f;
        f.debtMan = c.text;
        QStringList names;
        for (const DebtListRow &r : store.debts(&f))
            names << r.name;
        EXPECT_EQ(names, c.names) << c.text.toStdString();
    }
}

// The proposal is the side's prefix plus one more than that side's debt count, stepped up while
// the name is taken. One claim exists, so the proposal is 债权2; that name is taken, so the result
// is 债权3. The debts side counts on its own and starts at 债务1.
TEST_F(DebtStoreTest, ProposedNameCountsTheModeAndSkipsNamesInUse)
{
    DebtStore claims(db(), DebtModeOf(1));
    EXPECT_EQ(claims.proposedName(), QStringLiteral("债权1"));
    addDebt(1, QStringLiteral("债权2"), "10");
    // one claim exists, so 债权2 would be next, but it is taken
    EXPECT_EQ(claims.proposedName(), QStringLiteral("债权3"));
    EXPECT_EQ(DebtStore(db(), DebtModeOf(0)).proposedName(), QStringLiteral("债务1"));
    // nameInUse trims spaces before comparing.
    EXPECT_TRUE(claims.nameInUse(QStringLiteral("  债权2 ")));
}

// createDebt writes the DebtRecord row (DebtClaims 1 for a claim), a first detail row typed 借出,
// and the plan.
TEST_F(DebtStoreTest, NewDebtStoresModeAndPlanTogether)
{
    NewDebt d;
    d.name = QStringLiteral("借给老王");
    d.currency = QStringLiteral("人民币");
    d.claimsMan = QStringLiteral("admin");
    d.date = QDate(2024, 1, 31);
    d.amount = money("1200");
    DebtPlan p;
    p.begin = d.date;
    p.next = QDate(2024, 2, 29);
    p.rate = QStringLiteral("5.5");
    p.principal = money("100");
    p.interest = money("5.50");
    p.years = 1;
    d.plan = p;
    DebtStore store(db(), DebtModeOf(1));
    const qint64 id = store.createDebt(d);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT DebtClaims FROM DebtRecord WHERE DRID = ?"), {id}).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT JYType FROM DebtRecord_Detail WHERE DRID = ?"), {id}).toString(),
              QStringLiteral("借出"));
    const auto plan = store.plan(id);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->rate, QStringLiteral("5.5"));
    EXPECT_EQ(plan->next, QDate(2024, 2, 29));

    // A plan that cannot be stored leaves no debt behind.
    db().exec(QStringLiteral("CREATE TRIGGER no_plan BEFORE INSERT ON DebtRecord_JH BEGIN SELECT RAISE(ABORT, 'full'); END"));
    d.name = QStringLiteral("第二笔");
    EXPECT_THROW(store.createDebt(d), DbError);
    EXPECT_EQ(count("DebtRecord"), 1);
    EXPECT_EQ(count("DebtRecord_Detail"), 1);
}

// saveTransaction with true stores the repayment and moves next one monthly cycle. The expected
// dates follow begin's 31st, clamped to each month's length: 29 Feb, then 31 Mar. skipPlan moves
// next the same way without storing an entry: 31 Mar to 30 Apr.
TEST_F(DebtStoreTest, RepaymentByPlanMovesThePlanInTheSameTransaction)
{
    const qint64 debt = addDebt(0, QStringLiteral("房贷"), "1000", "2024-01-31");
    DebtStore store(db(), DebtModeOf(0));
    DebtPlan p;
    p.begin = QDate(2024, 1, 31);
    p.next = QDate(2024, 2, 29);
    p.rate = QStringLiteral("6");
    store.savePlan(debt, p);

    DebtTransaction t;
    t.debt = debt;
    t.type = QStringLiteral("还款");
    t.date = at("2024-02-29");
    t.principal = money("100");
    store.saveTransaction(t, true);
    EXPECT_EQ(store.plan(debt)->next, QDate(2024, 3, 31));
    store.skipPlan(debt);
    EXPECT_EQ(store.plan(debt)->next, QDate(2024, 4, 30));

    // The plan's move fails: the repayment is not stored either, so trying
    // again cannot store it twice.
    db().exec(QStringLiteral("CREATE TRIGGER stuck BEFORE UPDATE ON DebtRecord_JH BEGIN SELECT RAISE(ABORT, 'x'); END"));
    // Taken after the successful repayment, so the failed save can be checked to add no detail
    // row.
    const qint64 before = count("DebtRecord_Detail");
    EXPECT_THROW(store.saveTransaction(t, true), DbError);
    EXPECT_EQ(count("DebtRecord_Detail"), before);
}

// deleteDebt must remove the debt, its entries, its plan and its entries' attachments together, or
// none of them.
TEST_F(DebtStoreTest, DeletingADebtIsAllOrNothing)
{
    const qint64 debt = addDebt(0, QStringLiteral("删"), "1000");
    const qint64 entry = addEntry(0, debt, QStringLiteral("还款"), "10", "2024-02-01");
    DebtStore store(db(), DebtModeOf(0));
    DebtPlan p;
    p.begin = QDate(2024, 1, 15);
    p.next = QDate(2024, 2, 15);
    store.savePlan(debt, p);
    // The attachment hangs off the entry through DEDID, not off the debt.
    db().exec(QStringLiteral("INSERT INTO DebtRecord_Accessories (DEDID, AName) VALUES (?, 'a.png')"), {entry});

    // the third statement (the plan's) fails
    db().exec(QStringLiteral("CREATE TRIGGER keep_plan BEFORE DELETE ON DebtRecord_JH BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_THROW(store.deleteDebt(debt), DbError);
    // After the aborted delete every table still has its rows.
    for (const char *table : {"DebtRecord", "DebtRecord_Detail", "DebtRecord_JH", "DebtRecord_Accessories"})
        EXPECT_GT(count(table), 0) << table;

    // With the trigger gone, the same call empties all four tables.
    db().exec(QStringLiteral("DROP TRIGGER keep_plan"));
    store.deleteDebt(debt);
    for (const char *table : {"DebtRecord", "DebtRecord_Detail", "DebtRecord_JH", "DebtRecord_Accessories"})
        EXPECT_EQ(count(table), 0) << table;
}

// Deleting an entry removes its attachments. The borrowing detail row stays, so one detail row
// remains.
TEST_F(DebtStoreTest, DeletingATransactionTakesItsAttachments)
{
    const qint64 debt = addDebt(0, QStringLiteral("附"), "1000");
    const qint64 entry = addEntry(0, debt, QStringLiteral("还款"), "10", "2024-02-01");
    db().exec(QStringLiteral("INSERT INTO DebtRecord_Accessories (DEDID, AName) VALUES (?, 'a.png')"), {entry});
    DebtStore(db(), DebtModeOf(0)).deleteTransaction(entry);
    EXPECT_EQ(count("DebtRecord_Accessories"), 0);
    EXPECT_EQ(count("DebtRecord_Detail"), 1);
}

} // namespace

namespace {

// Starts hbtool next to the program and waits up to 60 s. It stores the exit code and, when asked,
// the trimmed stderr, and returns stdout unchanged.
QString runHbtool(const QStringList &args, int *code, QString *err = nullptr)
{
    QProcess p;
    p.start(QDir(ProgramFolder()).filePath(QStringLiteral("hbtool")), args);
    p.waitForFinished(60000);
    *code = p.exitCode();
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// hbtool repayment-plan: the panel's figures and next date, or the panel's
// message for an input out of range.
TEST(HbtoolRepaymentPlan, FiguresOrTheMessage)
{
    // out is the exact stdout: the principal per instalment, the interest, and the next due date,
    // separated by |. For an input out of range, hbtool exits with 1 and prints nothing to stdout,
    // and stderr holds the panel's message.
    const struct
    {
        QStringList args; // PRINCIPAL YEARS MONTHS RATE CYCLE METHOD BEGIN
        const char *out;
        int code;
        QString err;
    } cases[] = {
        {{"10000", "1", "6", "6", "3", "0", "2024-01-31"}, "555.56|50.00|2024-02-29\n", 0, {}},
        // a single payment is due at the end of the term, as method 3 is
        {{"10000", "2", "0", "6", "0", "0", "2024-03-10"}, "10000|1200.00|2026-03-10\n", 0, {}},
        {{"10000", "2", "0", "6", "3", "3", "2024-03-10"}, "10000|1200.00|2026-03-10\n", 0, {}},
        // the limits: the largest of each input computes without overflow
        {{"999999999999.99", "100", "11", "100", "3", "3", "2024-01-01"},
         "999999999999.99|100916666666665.66|2124-12-01\n", 0, {}},
        {{"999999999999.99", "100", "11", "100", "1", "0", "2024-01-01"},
         "190560884.20|19230769230.77|2024-01-08\n", 0, {}},
        {{"1000000000000", "100", "0", "1000", "3", "3", "2024-01-01"}, "", 1, AmountLimitMessage()},
        {{"1000", "1", "0", "100.01", "3", "0", "2024-01-01"}, "", 1, QStringLiteral("年利率录入有误！")},
        {{"1000", "1", "0", "-1", "3", "0", "2024-01-01"}, "", 1, QStringLiteral("年利率录入有误！")},
        {{"1000", "1", "0", "0.001", "3", "0", "2024-01-01"}, "", 1, AmountLimitMessage()},
        {{"-1000", "1", "0", "5", "3", "0", "2024-01-01"}, "", 1, QStringLiteral("借入金额录入有误！")},
        {{"1000", "-1", "0", "5", "3", "0", "2024-01-01"}, "", 1, QStringLiteral("还款期限录入有误！")},
        {{"1000", "101", "0", "5", "3", "0", "2024-01-01"}, "", 1, QStringLiteral("还款期限录入有误！")},
        {{"1000", "2147483647", "0", "5", "3", "0", "2024-01-01"}, "", 1, QStringLiteral("还款期限录入有误！")},
        {{"1000", "1", "12", "5", "3", "0", "2024-01-01"}, "", 1, QStringLiteral("还款期限录入有误！")},
        {{"1000", "1", "-1", "5", "3", "0", "2024-01-01"}, "", 1, QStringLiteral("还款期限录入有误！")},
    };
    // Each case is run with repayment-plan in front of its arguments. The arguments are attached
    // to every failure message so the failing case can be told apart.
    for (const auto &c : cases) {
        int code = -1;
        QString err;
        EXPECT_EQ(runHbtool(QStringList{QStringLiteral("repayment-plan")} + c.args, &code, &err),
                  QString::fromLatin1(c.out))
            << c.args.join(u' ').toStdString();
        EXPECT_EQ(code, c.code) << c.args.join(u' ').toStdString();
        EXPECT_EQ(err, c.err) << c.args.join(u' ').toStdString();
    }
}

// hbtool debts <db> <mode> prints one line per debt, newest first: id, name, borrowed, repaid,
// written off (empty when there is none), remaining, and the plan state. The plans use the real
// current date because hbtool runs in its own process and does not see the test's clock.
TEST_F(DebtStoreTest, HbtoolPrintsTheRegisterAndThePlanAsTheWindowsDo)
{
    const QDate today = QDate::currentDate();
    const qint64 due = addDebt(0, QStringLiteral("到期"), "1000");
    addEntry(0, due, QStringLiteral("还款"), "0.10", "2024-02-01");
    addEntry(0, due, WriteOffType, "0.20", "2024-02-02");
    const qint64 soon = addDebt(0, QStringLiteral("快到"), "0.30");
    addEntry(0, soon, QStringLiteral("还款"), "0.10", "2024-02-01");
    addEntry(0, soon, QStringLiteral("还款"), "0.20", "2024-02-02");
    const qint64 claim = addDebt(1, QStringLiteral("借出"), "1000");
    addEntry(1, claim, QStringLiteral("收款"), "400", "2024-02-01");
    DebtStore store(db(), DebtModeOf(0));
    DebtPlan p;
    p.begin = today.addMonths(-1);
    p.next = today;
    // Due today with no reminder days gives 已到期. Three days ahead within three reminder days gives
    // 即将到期. A claim without a plan gives 无计划.
    p.reminderDays = 0;
    store.savePlan(due, p);
    p.next = today.addDays(3);
    p.reminderDays = 3;
    store.savePlan(soon, p);

    int code = -1;
    // Remaining values: 0.30 - 0.10 - 0.20 = 0.00, and 1000 - 0.10 - 0.20 gives -999.70.
    EXPECT_EQ(runHbtool({QStringLiteral("debts"), db().path(), QStringLiteral("0")}, &code),
              QStringLiteral("%1|快到|0.30|0.30||0.00|即将到期\n%2|到期|1000.00|0.10|0.20|-999.70|已到期\n")
                  .arg(soon)
                  .arg(due));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(runHbtool({QStringLiteral("debts"), db().path(), QStringLiteral("1")}, &code),
              QStringLiteral("%1|借出|1000.00|400.00||600.00|无计划\n").arg(claim));
    EXPECT_EQ(runHbtool({QStringLiteral("repayment-plan"), QStringLiteral("10000"), QStringLiteral("1"),
                         QStringLiteral("6"), QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("0"),
                         QStringLiteral("2024-01-31")},
                        &code),
              QStringLiteral("555.56|50.00|2024-02-29\n"));
    // Arguments that cannot be read give exit code 2, apart from the 1 used for values out of
    // range.
    runHbtool({QStringLiteral("repayment-plan"), QStringLiteral("abc")}, &code);
    EXPECT_EQ(code, 2);
}

} // namespace
