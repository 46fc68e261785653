#pragma once

#include "accounts/base/AccountKind.h"
#include "core/search/base/SearchQuery.h"

#include <QDate>
#include <optional>

// The criteria of an income or expense search as the window's boxes hold them.
struct AccountCriteria
{
    std::optional<QDate> from;  // the date range, when its check box is on
    QDate to;
    QString category;           // a category also finds its sub-categories
    QString person;
    QString note;               // the summary
    bool exact = false;
    QString amountFrom;
    QString amountTo;
};

// The result columns in the window's order: 日期 金额 类别 人 摘要.
QVector<SearchColumn> AccountSearchColumns(const AccountKind &kind);
// Every column of the table, over all records, ending in a condition every row meets.
QString AccountStartStatement(const AccountKind &kind);

// The statement for the criteria; empty (with *error set to the window's
// message) when an amount bound is not a number.
std::optional<SearchStatement> AccountSearchStatement(const AccountKind &kind, const AccountCriteria &criteria,
                                                      QString *error);

// Reads criteria given as name=value words (category, person, summary, exact,
// from, to, min, max); *error tells what is wrong.
std::optional<AccountCriteria> ParseAccountCriteria(const QStringList &words, QString *error);
