#pragma once

// Plugs the organiser into the main window's commands.
void RegisterOrganiserCommands();
