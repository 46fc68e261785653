/*
 * Registers three debt subcommands. repayment-plan parses seven arguments and prints a plan's
 * principal, interest and next date from CalcRepaymentPlan. loan-schedule checks a monthly bank
 * loan and its prepayments with the panel's messages, then prints every instalment and a totals
 * line from BuildLoanSchedule. debts opens a book and lists the chosen register with each plan's
 * state as of today. Wrong argument counts, and unparsable repayment-plan arguments, give exit 2
 * with the usage; other failures exit 1 with a message.
 */
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/platform/base/Clock.h"
#include "debts/base/DebtRules.h"
#include "debts/base/DebtStore.h"
#include "debts/base/LoanSchedule.h"
#include "core/db/AmountText.h"
#include "tools/hbtool/Commands.h"

namespace {

int repaymentPlan(const QStringList &args)
{
    const QString usage = QStringLiteral("usage: hbtool repayment-plan PRINCIPAL YEARS MONTHS RATE CYCLE METHOD BEGIN");
    if (args.size() != 7) {
        HbErr(usage);
        return 2;
    }
    // Each integer has its own ok flag so a non-number is told apart from a real 0.
    bool okYears = false, okMonths = false, okCycle = false, okMethod = false;
    PlanInput in;
    in.principalText = args[0];
    in.years = args[1].toInt(&okYears);
    in.months = args[2].toInt(&okMonths);
    in.rateText = args[3];
    in.cycle = args[4].toInt(&okCycle);
    in.method = args[5].toInt(&okMethod);
    in.begin = QDate::fromString(args[6], QStringLiteral("yyyy-MM-dd"));
    // cycle and method index the name lists, so each must lie in 0..size-1; principal and rate
    // need only parse as Money here, since in keeps their raw text for PlanInputProblem.
    if (!okYears || !okMonths || !okCycle || !okMethod || !in.begin.isValid() || in.cycle < 0
        || in.cycle >= RepaymentCycleNames().size() || in.method < 0 || in.method >= InterestMethodNames().size()
        || !Money::parse(args[0]) || !Money::parse(args[3])) {
        HbErr(usage);
        return 2;
    }
    // Parsing proves only the form; PlanInputProblem applies the plan rules, and its message ends
    // with exit 1.
    const QString problem = PlanInputProblem(in);
    if (!problem.isEmpty()) {
        HbErr(problem);
        return 1;
    }
    const PlanFigures f = CalcRepaymentPlan(in);
    HbOut(QStringLiteral("%1|%2|%3").arg(f.principal, f.interest, f.next.toString(QStringLiteral("yyyy-MM-dd"))));
    return 0;
}

// The panel's message for an amount text that is no amount, or empty.
QString amountProblem(const QString &text, const QString &label)
{
    // Every AmountText case returns or breaks, so an empty result means the text passed.
    switch (CheckAmountText(text)) {
    case AmountText::Empty: return label + QStringLiteral("不能为空！");
    case AmountText::NotNumber: return label + QStringLiteral("录入有误！");
    case AmountText::OutOfRange: return AmountLimitMessage();
    case AmountText::Ok: break;
    }
    return {};
}

int loanSchedule(const QStringList &args)
{
    // Only the five fixed arguments are counted here; each prepay argument after them is checked
    // in the loop below.
    if (args.size() < 5) {
        HbErr(QStringLiteral("usage: hbtool loan-schedule PRINCIPAL RATE MONTHS annuity|principal BEGIN "
                             "[prepay=yyyy-mm-dd:AMOUNT:keep-term|keep-payment]..."));
        return 2;
    }
    // Mode 0 gives the wording of every message and is the mode the schedule is built with.
    const DebtMode &mode = DebtModeOf(0);
    const QString day = QStringLiteral("yyyy-MM-dd");
    auto fail = [](const QString &message) {
        HbErr(message);
        return 1;
    };
    // The principal is checked before the rate, and only the first problem is reported.
    QString problem = amountProblem(args[0].trimmed(), mode.borrowAmountWord());
    if (problem.isEmpty())
        problem = amountProblem(args[1].trimmed(), QStringLiteral("年利率"));
    if (!problem.isEmpty())
        return fail(problem);
    bool okMonths = false;
    const int months = args[2].toInt(&okMonths);
    // The top is PlanMaxYears years and 11 months, counted in months; a PlanMaxYears of 30, for
    // instance, would allow 1 to 371.
    if (!okMonths || months <= 0 || months > (PlanMaxYears * 12 + 11))
        return fail(mode.verb + QStringLiteral("款期限录入有误！"));
    LoanTerms t;
    t.principal = *Money::parse(args[0].trimmed());
    t.rate = *Money::parse(args[1].trimmed());
    t.instalments = months;
    t.cycle = CycleMonthly;
    if (args[3] == QLatin1String("annuity"))
        t.method = InterestAnnuity;
    else if (args[3] == QLatin1String("principal"))
        t.method = InterestEqualPrincipal;
    else
        return fail(QStringLiteral("利息计算方式不能为空！"));
    t.begin = QDate::fromString(args[4], day);
    if (!t.begin.isValid())
        return fail(mode.borrowType() + QStringLiteral("日期录入有误！"));
    const QString prepayWord = QStringLiteral("提前") + mode.verb + QStringLiteral("款");
    for (const QString &arg : args.mid(5)) {
        // prepay=DAY:5000:keep-term splits into date, amount and mode. An argument without the
        // prefix yields no parts and fails the size test, as does an amount holding a colon.
        const QStringList parts = arg.startsWith(QLatin1String("prepay=")) ? arg.mid(7).split(QLatin1Char(':'))
                                                                            : QStringList();
        if (parts.size() != 3 || (parts[2] != QLatin1String("keep-term") && parts[2] != QLatin1String("keep-payment")))
            return fail(prepayWord + QStringLiteral("录入有误！"));
        LoanPrepayment p;
        p.date = QDate::fromString(parts[0], day);
        if (!p.date.isValid())
            return fail(prepayWord + QStringLiteral("日期录入有误！"));
        const QString amountText = parts[1].trimmed();
        if (const QString bad = amountProblem(amountText, prepayWord + QStringLiteral("金额")); !bad.isEmpty())
            return fail(bad);
        p.amount = *Money::parse(amountText);
        // keep-payment, the only other value the check above lets through, leaves keepTerm false.
        p.keepTerm = parts[2] == QLatin1String("keep-term");
        t.prepayments << p;
    }
    const LoanSchedule s = BuildLoanSchedule(t, mode);
    if (!s.problem.isEmpty())
        return fail(s.problem);
    // Prepayment rows print prepay where an instalment number would stand; amounts show two
    // decimals.
    for (const LoanInstalment &i : s.rows)
        HbOut(QStringLiteral("%1|%2|%3|%4|%5|%6")
                  .arg(i.isPrepayment() ? QStringLiteral("prepay") : QString::number(i.number), i.due.toString(day),
                       i.payment.toString(2), i.principal.toString(2), i.interest.toString(2), i.balance.toString(2)));
    HbOut(QStringLiteral("total|%1|%2|%3")
              .arg(s.paymentSum.toString(2), s.principalSum.toString(2), s.interestSum.toString(2)));
    return 0;
}

// An absent amount prints as an empty field, not as zero, so each line keeps its seven fields.
QString amount(const std::optional<Money> &m)
{
    return m ? m->toString(2) : QString();
}

int debts(const QStringList &args)
{
    // Only the exact texts 0 and 1 pass, so forms such as 01 are refused before toInt.
    if (args.size() != 2 || (args[1] != QLatin1String("0") && args[1] != QLatin1String("1"))) {
        HbErr(QStringLiteral("usage: hbtool debts DB 0|1"));
        return 2;
    }
    try {
        Database db;
        HbOpenBook(db, args[0]);
        DebtStore store(db, DebtModeOf(args[1].toInt()));
        // today is read once, so every row's plan state is judged against the same day.
        const QDate today = AppClock().today();
        for (const DebtListRow &r : store.debts())
            HbOut(QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                      .arg(QString::number(r.id), r.name, amount(r.borrowed), amount(r.repaid), amount(r.writtenOff),
                           r.remaining.toString(2), PlanStateName(r.planState(today))));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("读取数据出错！") + e.text());
        return 1;
    }
}

HbCommandRegistrar planCommand("repayment-plan", "P Y M RATE CYCLE METHOD BEGIN  principal|interest|next date of a plan", repaymentPlan);
HbCommandRegistrar loanCommand("loan-schedule",
                               "P RATE MONTHS annuity|principal BEGIN [prepay=DAY:AMOUNT:keep-term|keep-payment]...  "
                               "a bank loan's instalments, then the totals",
                               loanSchedule);
HbCommandRegistrar debtsCommand("debts", "DB 0|1      the debt (0) or claim (1) register, one line per debt", debts);

} // namespace
