/*
 * Reads and changes the desktop and documents folders through a replaceable UserFolders. Reading
 * goes through QStandardPaths. Changing a folder creates it first, then runs xdg-user-dirs-update
 * and waits for it.
 */
#include "core/platform/UserFolders.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

UserFolders *g_folders = nullptr;

} // namespace

UserFolders &AppUserFolders()
{
    // A function-local static, so it is built on the first call.
    static XdgUserFolders desktop;
    return g_folders ? *g_folders : desktop;
}

void SetAppUserFolders(UserFolders *folders)
{
    g_folders = folders;
}

QString XdgUserFolders::path(UserFolder folder)
{
    return QStandardPaths::writableLocation(folder == UserFolder::Desktop ? QStandardPaths::DesktopLocation
                                                                          : QStandardPaths::DocumentsLocation);
}

bool XdgUserFolders::setPath(UserFolder folder, const QString &path, QString *error)
{
    // Writes the reason only when the caller gave an error pointer, and always yields false, so
    // each check can return it directly.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QDir::isAbsolutePath(path))
        return fail(QStringLiteral("不是完整路径：%1").arg(path));
    // The desktop resets a folder that does not exist at the next login.
    if (!QDir().mkpath(path))
        return fail(QStringLiteral("无法创建文件夹 %1").arg(path));
    QProcess p;
    p.start(QStringLiteral("xdg-user-dirs-update"),
            {QStringLiteral("--set"), folder == UserFolder::Desktop ? QStringLiteral("DESKTOP") : QStringLiteral("DOCUMENTS"),
             QDir::cleanPath(path)});
    if (!p.waitForStarted())
        return fail(QStringLiteral("xdg-user-dirs-update 无法运行"));
    p.waitForFinished(30000);
    // A failed run passes the tool's own stderr text back as the reason, trimmed of surrounding
    // whitespace.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return fail(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    return true;
}
