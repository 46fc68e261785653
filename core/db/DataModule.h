#pragma once

#include "core/db/DatabaseLock.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"

#include <QString>

// Owns the one connection that the whole program uses.
class DataModule
{
public:
    ~DataModule();

    Database ADOConnectionMain;
    // Held shared while the file is open, so that another running copy of the
    // program cannot restore or empty it under this one.
    DatabaseLock FileLock;
    bool LoggedIn = false;
    QString DatabaseVersion;

    // Opens sysdb.dll of the data folder with the key setting and checks the
    // file before anything writes to it; raises DbError with the reason when the
    // file cannot be opened or is damaged, and leaves it untouched then. With
    // PageCheck::Later the pages are left to a BookPageCheck, whose failure
    // calls StopWriting.
    void Connect(const QString &path, const QString &key, PageCheck pages = PageCheck::Now);
    // After the file was found damaged while open: whatever is in a
    // transaction is rolled back and nothing more reaches the file through
    // this connection, not even the copy of the write-ahead log into the file
    // when it closes (the log stays beside the file with what was committed).
    void StopWriting();
    // Closes the connection (and what StopWriting keeps open, after it).
    void Close();
    // sysinfo.Ver of the first row, trimmed; "V2.11" when there is no row or
    // no such column.
    static QString ReadDatabaseVersion(Database &db);

private:
    // Opened read-only by StopWriting and closed after ADOConnectionMain: the
    // engine copies the log into the file when the last connection that may
    // write closes, and this one keeps that from being the last.
    Database m_logKeeper;
};

// The instance of the running program (null before start-up made it).
DataModule *DataModule1();
void SetDataModule1(DataModule *module);

// Shorthand for the shared connection.
Database &MainDb();
