#include "debts/DebtsCommands.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"

void RegisterDebtsCommands()
{
}
