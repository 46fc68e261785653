#pragma once

// Plugs the phone book and web favourites into the main window's commands.
void RegisterContactsCommands();
