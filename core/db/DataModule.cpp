#include "core/db/DataModule.h"
#include "core/settings/PrivateFiles.h"
#include "core/db/SchemaUpgrader.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"

#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

namespace {
DataModule *g_module = nullptr;
}

DataModule::~DataModule()
{
    Close();
}

void DataModule::Connect(const QString &path, const QString &key, PageCheck pages)
{
    Close();
    LoggedIn = false;
    // Copies a killed backup, restore or upgrade was writing go at start.
    RemoveLeftoverParts(QFileInfo(path).absolutePath());
    ADOConnectionMain.open(path, key, Database::Journal::AsFound);
    const QStringList problems = StartCheckProblems(ADOConnectionMain, pages);
    if (!problems.isEmpty()) {
        ADOConnectionMain.close();
        throw DbError(QStringLiteral("%1 is damaged: %2").arg(path, problems.join(QStringLiteral("; "))));
    }
    ADOConnectionMain.useWriteAheadLog();
    // Initials stored before surnames were known are recomputed once; a failure
    // leaves them as they were and the next start tries again.
    try {
        RefreshPinyinInitialsOnce(ADOConnectionMain);
    } catch (const DbError &) {
    }
    FileLock.holdShared(path);
    DatabaseVersion = ReadDatabaseVersion(ADOConnectionMain);
}

void DataModule::StopWriting()
{
    if (!ADOConnectionMain.isOpen())
        return;
    sqlite3 *db = ADOConnectionMain.handle();
    try {
        ADOConnectionMain.rollback();
    } catch (const DbError &) {
    }
    // A statement that would write now fails as on a read-only file, and
    // commits no longer copy the log into the file.
    sqlite3_exec(db, "PRAGMA query_only = ON", nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(db, 0);
    try {
        if (!m_logKeeper.isOpen())
            m_logKeeper.open(ADOConnectionMain.path(), ADOConnectionMain.key(), Database::Journal::ReadOnly);
    } catch (const DbError &) {
    }
}

void DataModule::Close()
{
    ADOConnectionMain.close();
    m_logKeeper.close();
}

QString DataModule::ReadDatabaseVersion(Database &db)
{
    try {
        RecordSet rs = db.query(QStringLiteral("SELECT Ver FROM sysinfo LIMIT 1"));
        if (rs.isEmpty())
            return QStringLiteral("V2.11");
        return rs.text(QStringLiteral("Ver")).trimmed();
    } catch (const DbError &) {
        return QStringLiteral("V2.11");
    }
}

DataModule *DataModule1()
{
    return g_module;
}

void SetDataModule1(DataModule *module)
{
    g_module = module;
}

Database &MainDb()
{
    if (!g_module)
        throw DbError(QStringLiteral("no data module"));
    return g_module->ADOConnectionMain;
}
