/*
 * Income entry grid: AccountListWindow with the income kind, opened as a task window.
 */
#include "accounts/InMoneyAccount.h"

#include "core/widgets/WindowHost.h"

TfrmInMoneyAccount::TfrmInMoneyAccount(QWidget *parent)
    : AccountListWindow(AccountKind::income(), parent)
{
}

TfrmInMoneyAccount *ShowInMoneyAccount(QWidget *parent)
{
    auto *w = new TfrmInMoneyAccount(parent);
    ShowTaskWindow(w);
    return w;
}
