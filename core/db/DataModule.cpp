#include "core/db/DataModule.h"
#include "core/settings/PrivateFiles.h"
#include "core/db/SchemaUpgrader.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"

#include <QFileInfo>

namespace {
DataModule *g_module = nullptr;
}

void DataModule::Connect(const QString &path, const QString &key)
{
    LoggedIn = false;
    // Copies a killed backup, restore or upgrade was writing go at start.
    RemoveLeftoverParts(QFileInfo(path).absolutePath());
    ADOConnectionMain.open(path, key, Database::Journal::AsFound);
    const QStringList problems = StartCheckProblems(ADOConnectionMain);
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
