/*
 * Binds three main-window command names: to the phone book, to rebuilding the window's
 * mnuFavorites menu, and to the favourites settings window.
 */
#include "contacts/ContactsCommands.h"
#include "contacts/PhoneBook.h"
#include "contacts/Favorites.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"

void RegisterContactsCommands()
{
    SetMainCommandRun(QStringLiteral("N95"), [](TfrmInOutMain &) { ShowPhoneBook(); });
    SetMainCommandRun(QStringLiteral("N93"), [](TfrmInOutMain &w) { BuildFavoritesMenu(w.mnuFavorites); });
    SetMainCommandRun(QStringLiteral("N96"), [](TfrmInOutMain &) { ShowFavoritesSet(); });
}
