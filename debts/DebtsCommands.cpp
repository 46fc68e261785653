/*
 * Binds two main-window commands, "N84" and "N85", to ShowDebtMana, passing 1 and 0 respectively.
 */
#include "debts/DebtsCommands.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"
#include "debts/DebtMana.h"

void RegisterDebtsCommands()
{
    SetMainCommandRun(QStringLiteral("N84"), [](TfrmInOutMain &) { ShowDebtMana(1); });
    SetMainCommandRun(QStringLiteral("N85"), [](TfrmInOutMain &) { ShowDebtMana(0); });
}
