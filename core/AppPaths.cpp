/*
 * Resolves where the program, its shipped resources and its data live. The program folder comes
 * from HB_PROGRAM_DIR or the executable's folder, and the resource and data folders build on it.
 * DataFolder tries, in turn, a test override, HEARTHBOOK_HOME, a writable program folder, then a
 * per-user folder. DatabasePath calls DataFolder, so each call may create folders or copy the seed
 * database.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Empty means no override is set.
QString g_override;

bool writableFolder(const QString &folder)
{
    QFileInfo fi(folder);
    if (!fi.isDir() || !fi.isWritable())
        return false;
    // A folder owned by root shows as writable to root; the probe file settles it.
    QFile probe(QDir(folder).filePath(QStringLiteral(".hb-write-probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

} // namespace

QString ProgramFolder()
{
    const QByteArray env = qgetenv("HB_PROGRAM_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QCoreApplication::applicationDirPath();
}

QString ResourceFolder()
{
    const QString program = ProgramFolder();
    // A folder holding wave/ is a build or portable folder; /opt/x/bin without it tries
    // /opt/x/share/hearthbook.
    if (QFileInfo(QDir(program).filePath(QStringLiteral("wave"))).isDir())
        return program;
    const QString installed = QDir::cleanPath(program + QStringLiteral("/../share/hearthbook"));
    if (QFileInfo(installed).isDir())
        return installed;
    return program;
}

QString DataFolder()
{
    if (!g_override.isEmpty())
        return g_override;
    const QByteArray home = qgetenv("HEARTHBOOK_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(home));
        return QString::fromLocal8Bit(home);
    }
    const QString program = ProgramFolder();
    if (writableFolder(program))
        return program;
    const QString user = QDir::homePath() + QStringLiteral("/.local/share/Hearthbook");
    QDir().mkpath(user);
    const QString db = QDir(user).filePath(QStringLiteral("sysdb.dll"));
    const QString seed = QDir(ResourceFolder()).filePath(QStringLiteral("sysdb.dll"));
    // The seed is copied only when no database exists yet, so an existing user database is kept.
    if (!QFileInfo::exists(db) && QFileInfo::exists(seed)) {
        // The shipped initial database is not open anywhere: a file copy is safe.
        QFile::copy(seed, db);
        QFile(db).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return user;
}

QString DatabasePath()
{
    return QDir(DataFolder()).filePath(QStringLiteral("sysdb.dll"));
}

void SetDataFolderOverride(const QString &folder)
{
    g_override = folder;
}
