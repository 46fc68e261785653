#pragma once

#include "core/db/DatabaseLock.h"
#include "core/db/Database.h"

#include <QString>

// Owns the one connection that the whole program uses.
class DataModule
{
public:
    Database ADOConnectionMain;
    // Held shared while the file is open, so that another running copy of the
    // program cannot restore or empty it under this one.
    DatabaseLock FileLock;
    bool LoggedIn = false;
    QString DatabaseVersion;

    // Opens sysdb.dll of the data folder with the key setting and checks the
    // file before anything writes to it; raises DbError with the reason when the
    // file cannot be opened or is damaged, and leaves it untouched then.
    void Connect(const QString &path, const QString &key);
    // sysinfo.Ver of the first row, trimmed; "V2.11" when there is no row or
    // no such column.
    static QString ReadDatabaseVersion(Database &db);
};

// The instance of the running program (null before start-up made it).
DataModule *DataModule1();
void SetDataModule1(DataModule *module);

// Shorthand for the shared connection.
Database &MainDb();
