/*
 * Writes debts through DebtStore, the same calls the program makes, so tests see the rows as the
 * store leaves them. The mode number picks the register through DebtModeOf, and each helper opens
 * its own DebtStore on the test database.
 */
#pragma once

#include "NamedWidget.h"
#include "TestSupport.h"
#include "debts/base/DebtStore.h"

// Debts written straight into a test database: a debt with its first
// borrowing, then further transactions and a plan.
class DebtFixture : public DbTest
{
protected:
    // The text has to parse, since the result is dereferenced without a check.
    static Money money(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
    // Transactions are placed at 10:00 on the given day, not at midnight.
    static QDateTime at(const char *day) { return QDateTime(QDate::fromString(QString::fromLatin1(day), QStringLiteral("yyyy-MM-dd")), QTime(10, 0)); }

    qint64 addDebt(int mode, const QString &name, const char *amount, const char *day = "2024-01-15",
                   const QString &debtMan = QStringLiteral("admin"), const QString &claimsMan = QString())
    {
        NewDebt d;
        d.name = name;
        d.currency = QStringLiteral("人民币");
        d.debtMan = debtMan;
        d.claimsMan = claimsMan;
        d.date = QDate::fromString(QString::fromLatin1(day), QStringLiteral("yyyy-MM-dd"));
        d.amount = money(amount);
        return DebtStore(db(), DebtModeOf(mode)).createDebt(d);
    }

    qint64 addEntry(int mode, qint64 debt, const QString &type, const char *amount, const char *day,
                    const char *interest = "0")
    {
        DebtTransaction t;
        t.debt = debt;
        t.type = type;
        t.date = at(day);
        // A type equal to the mode's borrow word records the amount as borrowed; any other type
        // records it as principal repaid.
        if (type == DebtModeOf(mode).borrowType())
            t.borrowed = money(amount);
        else
            t.principal = money(amount);
        t.interest = money(interest);
        return DebtStore(db(), DebtModeOf(mode)).saveTransaction(t);
    }

    // The table name is joined into the SQL text, so it has to be a plain table name.
    qint64 count(const char *table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toLongLong();
    }
};
