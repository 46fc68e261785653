#pragma once

#include "core/db/Money.h"

#include <QDate>
#include <QString>
#include <QVector>

class Database;

// One bar group of a chart: a label with two amounts side by side (income and
// expense, or received and given).
struct ChartBar
{
    QString label;
    Money first;
    Money second;
};

// One slice of a share chart.
struct ChartSlice
{
    QString label;
    Money value;
};

// Income (InMoneyAccount) and expense (OutMoneyAccount) of every month from the
// month of from to the month of to, months without records included, labelled
// "yyyy-MM". Raises DbError.
QVector<ChartBar> AccountsByMonth(Database &db, const QDate &from, const QDate &to);

// Income or expense of the days from..to by category (records without one
// under "未分类"), largest first. Raises DbError.
QVector<ChartSlice> AccountsByCategory(Database &db, bool income, const QDate &from, const QDate &to);

// Gifts received and given (money and present values) by year, every year from
// the first to the last with gifts included (a year without any as zero), and
// by relation (gifts without one under "未填写"). Raises DbError.
QVector<ChartBar> GiftsByYear(Database &db);
QVector<ChartBar> GiftsByRelation(Database &db);

// Whether the bars need a logarithmic value axis: when the largest value is more
// than twenty times the median of the values above zero, a linear axis would
// flatten every other bar to nothing.
bool NeedsLogScale(const QVector<ChartBar> &bars);
