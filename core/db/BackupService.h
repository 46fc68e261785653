#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class Database;
class DatabaseLock;
class Settings;

// The outcome of a backup, restore or initialisation: what the user is told.
struct BackupOutcome
{
    bool ok = false;
    QString message;         // the notice to show
    QString reason;          // why it failed, empty on success
    QString safetyCopy;      // the safety copy taken, if any
    QStringList failures;    // initialisation: the boxes that failed
    bool needsPassword = false; // restore: the backup has a password of its own
};

// One box of the initialisation dialog and the table it empties.
struct InitTable
{
    QString box;     // check box text, e.g. "清收礼数据"
    QString table;   // the table emptied
    QString failure; // message when emptying it failed
};
const QVector<InitTable> &InitTables();

// Writes a copy of db to target: under a part name beside it first, checked
// (it opens with db's key, passes the start check and holds db's tables with
// their columns), and only then under target's name. The reason when it
// failed, with no file left; empty on success. Leftover parts of killed runs
// in target's folder go first.
QString WriteCheckedCopy(Database &db, const QString &target);

enum class BackupReminder { None, Overdue, Never };

// Backup, restore and initialisation of the open database. The copies are taken
// inside SQLite and checked before anything replaces a file; a refused or
// failed step leaves the live file as it was.
class BackupService
{
public:
    // db is the open connection to the live file; lock is the running program's
    // lock on it (hbtool passes one of its own).
    BackupService(Database &db, DatabaseLock &lock);

    // "sysdb2024-05-01@14-03-59.Dat" for that moment.
    static QString OfferedBackupName(const QDateTime &at);
    // "AutoBackUpsysdb2024-05-01@14-03-59.dat".
    static QString SafetyCopyName(const QDateTime &at);
    // "Hearthbook备份" in the user's Documents folder.
    static QString DefaultBackupFolder();
    // The folder a backup dialog opens in: the remembered one, else the default.
    static QString BackupFolderOr(const QString &remembered);
    // The reminder at exit: none, overdue (the last backup 7 or more days
    // before today by date) or never backed up (also when it cannot be read).
    static BackupReminder ReminderAt(Database &db, const QDate &today);

    // Writes a checked copy of the live database to target (replacing a file of
    // that name), then records the time in sysinfo.LastBackTime and the folder
    // as the backup folder of settings (when given).
    BackupOutcome backup(const QString &target, Settings *settings = nullptr);
    // Checks source, takes a safety copy of the live file beside it, swaps the
    // source in and reopens the connection. The book keeps its password: a
    // backup under another key is opened with its own (the key setting, the
    // book's key, or sourcePassword) and written under the book's key. A
    // backup that needs a password not given fails with needsPassword set.
    BackupOutcome restore(const QString &source, const QString &sourcePassword = {});
    // Gives the book a new password (empty: none). The book is written under
    // the new key into a part file beside it, checked, and renamed over the
    // book, so that whenever the process stops the book opens with exactly
    // one of the two passwords. The connection is reopened with the new key.
    BackupOutcome changePassword(const QString &newPassword);
    // Rewrites a book of Database::OldPageSize pages with Database::PageSize
    // ones under the same key, the same way: a checked copy beside the book
    // renamed over it. Does nothing for a book that has them already.
    BackupOutcome convertPageSize();
    // Empties the tables of the ticked boxes (names of InitTables()) after a
    // safety copy, each with its counter restarted, in a transaction each.
    BackupOutcome initialise(const QStringList &boxes);

    // What a restore refused for another running copy's lock says.
    static QString RestoreRefusedWhileHeld();

    // Why a file cannot replace the live database; empty when it can. Reads only.
    static QString CandidateProblem(const QString &path, const QString &key);

    // Tests replace the final rename of a restore to make it fail.
    using RenameFn = std::function<bool(const QString &from, const QString &to)>;
    static void SetRenameForTest(RenameFn rename); // empty restores rename(2)

private:
    QString takeSafetyCopy(QString *reason);
    QString swapIn(const QString &temp, const QString &action);
    QString installRewrite(const QString &temp, const QString &key, int pageSize, const QString &action,
                           const QString &reopenFailure);
    QString livePath() const;

    Database &m_db;
    DatabaseLock &m_lock;
};
