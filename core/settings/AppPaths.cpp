#include "core/settings/AppPaths.h"
#include "core/settings/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString g_override;

QString defaultUserFolder(const QString &userHome)
{
    return QDir(userHome).filePath(QStringLiteral(".local/share/Hearthbook"));
}

// A copy of the initial database under the data folder's database name. The
// template is never open anywhere, so a file copy is safe; the copy appears
// whole or not at all and is the owner's only from its first byte.
bool seedDatabase(const QString &initial, const QString &target)
{
    QFile source(initial);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || !RestrictOpenFile(out))
        return false;
    const QByteArray bytes = source.readAll();
    if (bytes.isEmpty() || out.write(bytes) != bytes.size())
        return false;
    // Journal files left beside a missing database belong to another file and
    // would be played into the new one.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(target + QLatin1String(suffix));
    return out.commit();
}

} // namespace

QString ProgramFolder()
{
    const QByteArray env = qgetenv("HB_PROGRAM_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    // Read from the link the kernel keeps rather than asked of the application
    // object: the book starts opening on a thread of its own before that exists.
    static const QString folder = [] {
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return exe.isEmpty() ? QString() : QFileInfo(exe).path();
    }();
    if (folder.isEmpty() && QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return folder;
}

QString ResourceFolder()
{
    const QString program = ProgramFolder();
    if (QFileInfo(QDir(program).filePath(QStringLiteral("wave"))).isDir())
        return program;
    const QString installed = QDir::cleanPath(program + QStringLiteral("/../share/hearthbook"));
    if (QFileInfo(installed).isDir())
        return installed;
    return program;
}

QString ChooseDataFolder(const QString &homeSetting, const QString &programFolder,
                         const QString &userHome)
{
    if (!homeSetting.isEmpty())
        return homeSetting;
    const QDir program(programFolder);
    if (QFileInfo(program.filePath(PortableMarker)).exists()
        || QFileInfo(program.filePath(DatabaseFileName)).isFile())
        return programFolder;
    return defaultUserFolder(userHome);
}

QString DataFolder()
{
    if (!g_override.isEmpty())
        return g_override;
    return ChooseDataFolder(QString::fromLocal8Bit(qgetenv("HEARTHBOOK_HOME")), ProgramFolder(),
                            QDir::homePath());
}

QString DatabasePath()
{
    return QDir(DataFolder()).filePath(DatabaseFileName);
}

QString InitialDatabasePath()
{
    const QString initial = QDir(ResourceFolder()).filePath(InitialDatabaseName);
    return QFileInfo(initial).isFile() ? initial : QString();
}

bool PrepareDataFolder(const QString &folder, const QString &initialDatabase)
{
    if (!MakePrivateFolder(folder))
        return false;
    // The default folder is the program's own; a folder the user named (or the
    // program folder of a portable install) keeps its rights, its files do not.
    if (QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
        == QDir::cleanPath(defaultUserFolder(QDir::homePath())))
        NarrowToOwner(folder);
    const QDir dir(folder);
    const QString db = dir.filePath(DatabaseFileName);
    bool ok = true;
    if (!QFileInfo::exists(db))
        ok = !initialDatabase.isEmpty() && seedDatabase(initialDatabase, db);
    const QStringList dataFiles{DatabaseFileName, DatabaseFileName + QStringLiteral("-wal"),
                                DatabaseFileName + QStringLiteral("-shm"), QStringLiteral("qorn.ini")};
    for (const QString &name : dataFiles)
        NarrowToOwner(dir.filePath(name));
    return ok;
}

void SetDataFolderOverride(const QString &folder)
{
    g_override = folder;
}

bool DataFolderOverridden()
{
    return !g_override.isEmpty();
}
