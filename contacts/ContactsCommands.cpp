#include "contacts/ContactsCommands.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"

void RegisterContactsCommands()
{
}
