#pragma once

#include <QString>

// Folder of the running programs: recordings, report templates, help and the
// initial database lie here.
QString ProgramFolder();

// Folder of sysdb.dll and qorn.ini: HEARTHBOOK_HOME when set; the program
// folder when it is writable; otherwise ~/.local/share/Hearthbook, seeded with
// the initial database from the program folder on first use.
QString DataFolder();

// Path of sysdb.dll in the data folder.
QString DatabasePath();

// Tests point the program at a folder of their own.
void SetDataFolderOverride(const QString &folder); // empty clears it
