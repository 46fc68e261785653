#pragma once

#include <QString>

// A lock that every running copy of the program holds on its database, in a
// file beside it (sysdb.dll.lock): shared while the program runs, exclusive
// for the moments that replace or empty the file, so a restore or an
// initialisation never pulls the file from under another running copy.
class DatabaseLock
{
public:
    DatabaseLock() = default;
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    static QString lockPathFor(const QString &databasePath);

    // Holds the lock shared (what a running program does); true when held.
    bool holdShared(const QString &databasePath);
    // Takes the lock for this holder alone, without waiting; false while any
    // other holder (another running copy) has it. A shared lock of this holder
    // is raised to exclusive.
    bool takeExclusive(const QString &databasePath);
    // Back to the shared lock when one was held before, else released.
    void endExclusive();
    void release();
    bool held() const { return m_fd >= 0; }

private:
    bool openFor(const QString &databasePath);

    int m_fd = -1;
    QString m_path;
    bool m_wasShared = false;
};
