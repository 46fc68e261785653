#pragma once

#include "core/db/Money.h"
#include "debts/base/DebtRules.h"

#include <QDate>
#include <QList>
#include <QString>

// A bank loan repaid by 等额本息 (equal instalments: the same payment each
// time, its interest on the remaining balance) or 等额本金 (equal principal:
// the same principal each time plus the interest on the remaining balance).
//
// The rate of one period is the yearly rate divided by the cycle's periods a
// year (12 monthly, 6 every two months, 4 quarterly, 1 yearly, 52 weekly, 26
// every two weeks). Every interest is the remaining balance times that rate,
// rounded to the cent once per instalment; the instalment's principal is the
// payment less it; the last instalment pays whatever balance is left, so the
// principal sums exactly to the loan. Due dates step on from the start by the
// cycle, each counted from the start (31 January, 29 February, 31 March).

// A repayment of extra principal on a day. It is paid after the instalments
// due on or before that day; the instalments after it are recomputed on the
// lower balance, either over the same number of instalments (keepTerm, lower
// payments) or with the same payment (fewer instalments, the last one smaller).
// num / den rounded half away from zero (den > 0): how every figure of a plan
// and a schedule is rounded to the cent.
qint64 RoundRatio(__int128 num, __int128 den);

struct LoanPrepayment
{
    QDate date;
    Money amount;
    bool keepTerm = true;
};

// A new yearly rate (percent) from a day: the instalments due after that day
// charge it; an equal-instalment loan recomputes its payment over the
// instalments left.
struct LoanRateChange
{
    QDate date;
    Money rate;
};

struct LoanTerms
{
    Money principal;
    Money rate; // yearly, percent
    int instalments = 0;
    int cycle = CycleMonthly;
    int method = InterestAnnuity; // InterestAnnuity or InterestEqualPrincipal
    QDate begin;
    QList<LoanPrepayment> prepayments;
    QList<LoanRateChange> rateChanges;
};

struct LoanInstalment
{
    int number = 0; // 1, 2, ...; 0 for a prepayment
    QDate due;
    Money payment;
    Money principal;
    Money interest;
    Money balance; // after it
    bool isPrepayment() const { return number == 0; }
};

struct LoanSchedule
{
    QString problem; // why there is no schedule; empty when there is one
    QList<LoanInstalment> rows; // in date order, prepayments among them
    Money paymentSum;
    Money principalSum;
    Money interestSum;
    int instalmentCount() const;
    // The first instalment's figures (none without one).
    const LoanInstalment *firstInstalment() const;
    // Instalment number n (1-based), or none.
    const LoanInstalment *instalment(int n) const;
};

// Whether the plan's interest method is one of the two bank methods.
bool IsLoanMethod(int method);

// The number of instalments of a term in months by a cycle: one per step,
// a step begun at the end counting whole (18 months quarterly: 6; 13 months
// quarterly: 5). 0 for a single payment.
int LoanInstalmentCount(int termMonths, int cycle);

// The whole schedule; with a problem (the plan panel's message) and no rows
// when the terms cannot be repaid this way.
LoanSchedule BuildLoanSchedule(const LoanTerms &terms, const DebtMode &mode = DebtModeOf(0));

// The terms of a stored plan whose loan is `principal`.
LoanTerms LoanTermsOf(const PlanTerms &plan, const QString &rateText, Money principal);

// How far a debt has come along its schedule: its repayments, in ledger order,
// paid the instalments in order, one each (prepayment rows are not matched).
struct LoanProgress
{
    int paid = 0;         // instalments paid
    Money interestPaid;   // the interest of those repayments as recorded
    Money interestToCome; // the scheduled interest of the instalments not paid
    bool isPaid(const LoanInstalment &i) const { return !i.isPrepayment() && i.number <= paid; }
};
LoanProgress MatchRepayments(const LoanSchedule &schedule, const QList<Money> &repaymentInterest);
