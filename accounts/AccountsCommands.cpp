/*
 * Binds main-window command names to the functions that open the income and expense windows; the
 * category setup, income card and expense calls get the main window as parent, the others are
 * opened with no argument.
 */
#include "accounts/AccountsCommands.h"
#include "accounts/InMoneyAccount.h"
#include "accounts/InMoneyAccountCard.h"
#include "accounts/InMoneyAccountSearch.h"
#include "accounts/InOutClassSet.h"
#include "accounts/OutMoneyAccount.h"
#include "accounts/OutMoneyAccountSearch.h"
#include "accounts/OutMoneyAccountTable.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"

void RegisterAccountsCommands()
{
    // Each lambda receives the main window; those that ignore it pass nothing to the window they
    // open.
    SetMainCommandRun(QStringLiteral("N90"), [](TfrmInOutMain &w) { ShowInOutClassSet(&w, true); });
    SetMainCommandRun(QStringLiteral("N37"), [](TfrmInOutMain &) { ShowInMoneyAccount(); });
    SetMainCommandRun(QStringLiteral("N100"), [](TfrmInOutMain &w) { ShowInMoneyAccountCard(&w, 0); });
    SetMainCommandRun(QStringLiteral("N38"), [](TfrmInOutMain &) { ShowInMoneyAccountSearch(); });
    SetMainCommandRun(QStringLiteral("N101"), [](TfrmInOutMain &) { ShowOutMoneyAccountTable(); });
    SetMainCommandRun(QStringLiteral("N40"), [](TfrmInOutMain &w) { ShowOutMoneyAccount(&w, 0); });
    SetMainCommandRun(QStringLiteral("N41"), [](TfrmInOutMain &) { ShowOutMoneyAccountSearch(); });
}
