#pragma once

#include <QString>
#include <QStringList>

class Database;
class DatabaseLock;

// What one run of the upgrade did.
struct UpgradeOutcome
{
    bool needed = false;     // the file lacked something when the run began
    QString safetyCopy;      // the copy taken before the first change, if any
    QStringList failures;    // the messages of the failed steps, in order
    QString error;           // why the run stopped before its first change
    bool stamped = false;    // sysinfo.Ver now holds the program's version

    bool ok() const { return failures.isEmpty() && error.isEmpty(); }
    // The failure messages run together, as the dialog shows them.
    QString failureText() const { return failures.join(QString()); }
};

// Brings a database made by an older version of the program to the structure
// the schema describes, in place and without losing rows:
//   tables  - every missing table is created with all its columns;
//   columns - every missing column is added (with the follow-ups of a few);
//   enums   - the notebook and currency enumerations are added when missing, and
//             the obsolete income (3) and expense (4) enumerations, while they
//             still exist, are moved into the category tree under its roots;
//   version - sysinfo gets its row when it has none, and Ver is stamped;
//   pages   - a file of Database::OldPageSize pages is rewritten with
//             Database::PageSize ones (a checked copy renamed over the file,
//             the connection reopened), after the stages succeeded.
// Each stage runs in one transaction: a failed step rolls back its whole stage,
// and the version is stamped only when every stage before it succeeded. Every
// stage tests what is already done first, so a run on an up-to-date file changes
// nothing at all. Before the first change, a copy of the file is taken.
class SchemaUpgrader
{
public:
    SchemaUpgrader(Database &db, const QString &version);

    // Where the copy before the first change goes; by default a new file beside
    // the database (SafetyCopyPath). An empty path after setSafetyCopyPath("")
    // is not allowed: the upgrade always takes its copy.
    void setSafetyCopyPath(const QString &path) { m_copyPath = path; }
    // The lock the running program holds on the file, taken alone for the
    // moment the rewritten file replaces it; without one a lock of the
    // upgrade's own is taken.
    void setLock(DatabaseLock *lock) { m_lock = lock; }

    // True when the file lacks anything that run() would add or convert.
    bool needed();
    UpgradeOutcome run();

private:
    QStringList stageTables();
    QStringList stageColumns();
    QStringList stageEnums();
    QStringList stageVersion();
    QStringList runStage(QStringList (SchemaUpgrader::*stage)());
    void convertEnumeration(int number, int type, const QString &name);
    bool enumerationPresent(int number, const QString &name);

    Database &m_db;
    QString m_version;
    QString m_copyPath;
    DatabaseLock *m_lock = nullptr;
};

// A new file name beside the database for the copy the upgrade takes first.
QString UpgradeSafetyCopyPath(const QString &databasePath);

// Once per file and surname table: recomputes every person's stored pinyin initials
// (BaseClient.ClientNamePY) with the surname-aware rule, in one transaction,
// and records in the file's user_version that it is done. Returns the number of
// people whose initials changed; 0 when it already ran or the file has no such
// column. A failure rolls back and raises DbError, and the next call tries again.
int RefreshPinyinInitialsOnce(Database &db);
