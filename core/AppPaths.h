#pragma once

#include <QString>

// Folder of the running programs (tallyhouse, numdeck, hbtool).
QString ProgramFolder();

// Folder of the shipped resources (wave/, PReport/, help/) and the initial
// database: the program folder itself in a build or portable folder, the
// share/hearthbook folder beside bin/ in an installed program.
QString ResourceFolder();

// Folder of sysdb.dll and qorn.ini: HEARTHBOOK_HOME when set; the program
// folder when it is writable; otherwise ~/.local/share/Hearthbook, seeded with
// the initial database from the program folder on first use.
QString DataFolder();

// Path of sysdb.dll in the data folder.
QString DatabasePath();

// Tests point the program at a folder of their own.
void SetDataFolderOverride(const QString &folder); // empty clears it
