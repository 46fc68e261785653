#pragma once

// Plugs the debt register and attachments into the main window's commands.
void RegisterDebtsCommands();
