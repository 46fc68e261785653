#pragma once

// Plugs the gift ledger's windows into the main window's commands.
void RegisterLedgerCommands();
