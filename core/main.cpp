/*
 * Creates the Qt application and a translator that lives on main's stack until exit, and passes
 * that translator to LoadQtTranslations. It then registers the ledger, accounts and organiser
 * commands, in that order, and returns whatever RunTallyhouse returns.
 */
#include "accounts/AccountsCommands.h"
#include "core/StartUp.h"
#include "core/platform/QtTranslations.h"
#include "ledger/LedgerCommands.h"
#include "organiser/OrganiserCommands.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator qtTexts;
    LoadQtTranslations(qtTexts);
    RegisterLedgerCommands();
    RegisterAccountsCommands();
    RegisterOrganiserCommands();
    return RunTallyhouse(app);
}
