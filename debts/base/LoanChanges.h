#pragma once

#include "core/db/Money.h"
#include "debts/base/LoanSchedule.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// A change to a stored bank-loan plan from a day on: a prepayment of extra
// principal (recorded in the ledger as a repayment, `entry`) that keeps the
// term or the payment, or a new yearly rate.
struct DebtPlanChange
{
    enum class Kind { Prepayment, Rate };
    qint64 id = 0;
    qint64 entry = 0; // a prepayment's repayment in the ledger
    Kind kind = Kind::Prepayment;
    QDate date;
    Money amount;         // a prepayment's principal
    bool keepTerm = true; // a prepayment: the same number of instalments
    Money rate;           // a new rate: yearly, percent
    QString note;
    bool isPrepayment() const { return kind == Kind::Prepayment; }
};

// "提前还款" / "提前收款", and a new rate's "利率调整".
QString PrepaymentWord(const DebtMode &mode);
inline const QString RateChangeWord = QStringLiteral("利率调整");

// The changes ordered as the schedule applies them: by day, then as stored.
QList<DebtPlanChange> OrderedChanges(QList<DebtPlanChange> changes);

// The terms with the changes added to them.
LoanTerms WithChanges(LoanTerms terms, const QList<DebtPlanChange> &changes);

// The ledger rows that are prepayments: they pay no instalment.
QSet<qint64> PrepaymentEntries(const QList<DebtPlanChange> &changes);

// One row of a stored loan's schedule as shown: an instalment, a prepayment
// (with its change) or a new rate (with its change, no figures).
struct LoanScheduleLine
{
    enum class Kind { Instalment, Prepayment, Rate };
    Kind kind = Kind::Instalment;
    LoanInstalment instalment; // instalments and prepayments
    DebtPlanChange change;     // prepayments and new rates
    bool isChange() const { return kind != Kind::Instalment; }
};

// The schedule's rows with the changes among them where they apply: a new
// rate after the instalments due on or before its day and before that day's
// prepayments. A schedule with a problem has no instalments; its changes are
// listed alone so that the one at fault can be removed.
QList<LoanScheduleLine> ScheduleLines(const LoanSchedule &schedule, const QList<DebtPlanChange> &changes);

// The yearly rate (percent) set by a day: the plan's, or the last new rate
// of that day or before.
Money RateOn(const QDate &day, Money planRate, const QList<DebtPlanChange> &changes);
