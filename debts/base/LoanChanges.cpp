/*
 * Turns a stored plan's prepayments and new rates into loan terms, and into the lines a schedule
 * is shown with. Both paths order the changes through OrderedChanges. So the schedule built from
 * WithChanges and the lines that ScheduleLines lays over it see the prepayments in one order, and
 * ScheduleLines pairs the schedule's prepayment rows with their changes by that shared order
 * alone.
 */
#include "debts/base/LoanChanges.h"

#include <algorithm>

QString PrepaymentWord(const DebtMode &mode)
{
    return QStringLiteral("提前") + mode.repayType();
}

QList<DebtPlanChange> OrderedChanges(QList<DebtPlanChange> changes)
{
    std::stable_sort(changes.begin(), changes.end(), [](const DebtPlanChange &a, const DebtPlanChange &b) {
        // Changes of one day fall back on their stored key, so they keep a fixed order however the
        // list was read.
        return a.date != b.date ? a.date < b.date : a.id < b.id;
    });
    return changes;
}

LoanTerms WithChanges(LoanTerms terms, const QList<DebtPlanChange> &changes)
{
    for (const DebtPlanChange &c : OrderedChanges(changes)) {
        if (c.isPrepayment())
            terms.prepayments << LoanPrepayment{c.date, c.amount, c.keepTerm};
        else
            terms.rateChanges << LoanRateChange{c.date, c.rate};
    }
    return terms;
}

QSet<qint64> PrepaymentEntries(const QList<DebtPlanChange> &changes)
{
    QSet<qint64> out;
    for (const DebtPlanChange &c : changes)
        if (c.isPrepayment() && c.entry)
            out.insert(c.entry);
    return out;
}

QList<LoanScheduleLine> ScheduleLines(const LoanSchedule &schedule, const QList<DebtPlanChange> &changes)
{
    const QList<DebtPlanChange> ordered = OrderedChanges(changes);
    QList<LoanScheduleLine> out;
    // A failed schedule has no rows, so each change becomes a line of its own, and a prepayment
    // shows its amount as both payment and principal.
    if (!schedule.problem.isEmpty()) {
        for (const DebtPlanChange &c : ordered) {
            LoanScheduleLine line;
            line.kind = c.isPrepayment() ? LoanScheduleLine::Kind::Prepayment : LoanScheduleLine::Kind::Rate;
            line.change = c;
            line.instalment.due = c.date;
            line.instalment.payment = line.instalment.principal = c.amount;
            out << line;
        }
        return out;
    }
    // The schedule's prepayment rows come in the order the changes were given.
    QList<DebtPlanChange> prepayments, rates;
    for (const DebtPlanChange &c : ordered)
        (c.isPrepayment() ? prepayments : rates) << c;
    int nextPrepayment = 0;
    int nextRate = 0;
    auto rateBefore = [&](const LoanInstalment &row) {
        if (nextRate >= rates.size())
            return false;
        const QDate day = rates[nextRate].date;
        // A rate of an instalment's due day goes after that instalment but before a prepayment of
        // the same day, which is how the schedule applies it.
        return row.isPrepayment() ? day <= row.due : day < row.due;
    };
    auto addRate = [&] {
        LoanScheduleLine line;
        line.kind = LoanScheduleLine::Kind::Rate;
        line.change = rates[nextRate++];
        line.instalment.due = line.change.date;
        out << line;
    };
    for (const LoanInstalment &row : schedule.rows) {
        while (rateBefore(row))
            addRate();
        LoanScheduleLine line;
        line.instalment = row;
        if (row.isPrepayment()) {
            line.kind = LoanScheduleLine::Kind::Prepayment;
            // The guard leaves the change empty if the schedule holds more prepayment rows than
            // there are prepayments.
            if (nextPrepayment < prepayments.size())
                line.change = prepayments[nextPrepayment++];
        }
        out << line;
    }
    // Rates dated after the last row still get a line each.
    while (nextRate < rates.size())
        addRate();
    return out;
}

Money RateOn(const QDate &day, Money planRate, const QList<DebtPlanChange> &changes)
{
    Money rate = planRate;
    // Going in order means that, of two rates on one day, the later stored one wins.
    for (const DebtPlanChange &c : OrderedChanges(changes))
        if (!c.isPrepayment() && c.date <= day)
            rate = c.rate;
    return rate;
}
