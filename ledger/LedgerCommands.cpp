#include "ledger/LedgerCommands.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"
#include "ledger/BaseClientSet.h"
#include "ledger/SetEnumValues.h"

void RegisterLedgerCommands()
{
    SetMainCommandRun(QStringLiteral("N6"), [](TfrmInOutMain &w) { ShowSetEnumValues(&w); });
    SetMainCommandRun(QStringLiteral("N89"), [](TfrmInOutMain &w) { ShowBaseClientSet(&w, false); });
}
