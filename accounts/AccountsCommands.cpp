#include "accounts/AccountsCommands.h"
#include "accounts/InOutClassSet.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"

void RegisterAccountsCommands()
{
    SetMainCommandRun(QStringLiteral("N90"), [](TfrmInOutMain &w) { ShowInOutClassSet(&w, true); });
}
