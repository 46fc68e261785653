#pragma once

#include <QString>

// Folder of the running programs (tallyhouse, numdeck, hbtool).
QString ProgramFolder();

// Folder of the shipped resources (wave/, PReport/, help/) and the initial
// database: the program folder itself in a build or portable folder, the
// share/hearthbook folder beside bin/ in an installed program.
QString ResourceFolder();

// Name of the marker file beside the programs that makes their folder a
// portable data folder.
inline const QString PortableMarker = QStringLiteral("portable");

// File name of the database in a data folder.
inline const QString DatabaseFileName = QStringLiteral("sysdb.dll");

// File name of the initial database that the build writes beside the programs;
// a new data folder is seeded with a copy of it. Never opened in place.
inline const QString InitialDatabaseName = QStringLiteral("sysdb.template");

// The data folder rule on its inputs: the HEARTHBOOK_HOME value, the program
// folder and the user's home folder.
//   1. HEARTHBOOK_HOME when set;
//   2. the program folder when it holds the portable marker, or a sysdb.dll
//      stored there before data folders moved out of the program folder;
//   3. otherwise ~/.local/share/Hearthbook (also when run from the build folder).
QString ChooseDataFolder(const QString &homeSetting, const QString &programFolder,
                         const QString &userHome);

// Folder of sysdb.dll and qorn.ini by the rule above. Only names the folder:
// PrepareDataFolder creates and seeds it.
QString DataFolder();

// Path of sysdb.dll in the data folder.
QString DatabasePath();

// The initial database beside the programs (or in the installed share folder);
// empty when there is none.
QString InitialDatabasePath();

// Makes the data folder ready before the database opens: creates it (0700),
// seeds a missing sysdb.dll from the initial database, and narrows the rights
// of the data files already there to their owner. False when a missing
// database could not be seeded.
bool PrepareDataFolder(const QString &folder, const QString &initialDatabase);

// Tests point the program at a folder of their own.
void SetDataFolderOverride(const QString &folder); // empty clears it
bool DataFolderOverridden();
