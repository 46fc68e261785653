#pragma once

// Plugs the income and expense windows into the main window's commands.
void RegisterAccountsCommands();
