/*
 * Registers the balance subcommand: it opens the book named by its single argument, prints one
 * line per row GiftBalance yields, and turns a DbError into a message and exit code 1.
 */
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "ledger/base/GiftBalance.h"
#include "tools/hbtool/Commands.h"

namespace {

int balance(const QStringList &args)
{
    if (args.size() != 1) {
        HbErr(QStringLiteral("usage: hbtool balance DB"));
        return 2;
    }
    try {
        Database db;
        HbOpenBook(db, args[0]);
        // The lines show no initials: none are made.
        for (const BalanceRow &row : GiftBalance(db, false))
            HbOut(BalanceLine(row));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("查询出错！ ") + e.text());
        return 1;
    }
}

HbCommandRegistrar r("balance", "DB  print name|relation|received|given|balance|owed for every person", balance);

} // namespace
