#include "contacts/ContactsCommands.h"
#include "contacts/PhoneBook.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"

void RegisterContactsCommands()
{
    SetMainCommandRun(QStringLiteral("N95"), [](TfrmInOutMain &) { ShowPhoneBook(); });
}
