#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/platform/base/Clock.h"
#include "debts/base/DebtRules.h"
#include "debts/base/DebtStore.h"
#include "tools/hbtool/Commands.h"

namespace {

int repaymentPlan(const QStringList &args)
{
    const QString usage = QStringLiteral("usage: hbtool repayment-plan PRINCIPAL YEARS MONTHS RATE CYCLE METHOD BEGIN");
    if (args.size() != 7) {
        HbErr(usage);
        return 2;
    }
    bool okYears = false, okMonths = false, okCycle = false, okMethod = false;
    PlanInput in;
    in.principalText = args[0];
    in.years = args[1].toInt(&okYears);
    in.months = args[2].toInt(&okMonths);
    in.rateText = args[3];
    in.cycle = args[4].toInt(&okCycle);
    in.method = args[5].toInt(&okMethod);
    in.begin = QDate::fromString(args[6], QStringLiteral("yyyy-MM-dd"));
    if (!okYears || !okMonths || !okCycle || !okMethod || !in.begin.isValid() || in.cycle < 0
        || in.cycle >= RepaymentCycleNames().size() || in.method < 0 || in.method >= InterestMethodNames().size()
        || !Money::parse(args[0]) || !Money::parse(args[3])) {
        HbErr(usage);
        return 2;
    }
    const QString problem = PlanInputProblem(in);
    if (!problem.isEmpty()) {
        HbErr(problem);
        return 1;
    }
    const PlanFigures f = CalcRepaymentPlan(in);
    HbOut(QStringLiteral("%1|%2|%3").arg(f.principal, f.interest, f.next.toString(QStringLiteral("yyyy-MM-dd"))));
    return 0;
}

QString amount(const std::optional<Money> &m)
{
    return m ? m->toString(2) : QString();
}

int debts(const QStringList &args)
{
    if (args.size() != 2 || (args[1] != QLatin1String("0") && args[1] != QLatin1String("1"))) {
        HbErr(QStringLiteral("usage: hbtool debts DB 0|1"));
        return 2;
    }
    try {
        Database db;
        HbOpenBook(db, args[0]);
        DebtStore store(db, DebtModeOf(args[1].toInt()));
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
HbCommandRegistrar debtsCommand("debts", "DB 0|1      the debt (0) or claim (1) register, one line per debt", debts);

} // namespace
