/*
 * Expense entry grid: AccountListWindow with the expense kind, shown as a task window.
 */
#include "accounts/OutMoneyAccountTable.h"

#include "core/widgets/WindowHost.h"

TfrmOutMoneyAccountTable::TfrmOutMoneyAccountTable(QWidget *parent)
    : AccountListWindow(AccountKind::expense(), parent)
{
}

TfrmOutMoneyAccountTable *ShowOutMoneyAccountTable(QWidget *parent)
{
    auto *w = new TfrmOutMoneyAccountTable(parent);
    ShowTaskWindow(w);
    return w;
}
