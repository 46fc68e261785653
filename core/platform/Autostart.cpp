#include "core/platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString ConfigHome()
{
    // The base directory specification: a relative value is to be ignored.
    const QString env = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return env;
    return QDir::homePath() + QStringLiteral("/.config");
}

// A value of the Exec key: the path quoted, with the characters the desktop
// entry specification reserves escaped, so a folder name never splits into
// arguments or expands.
QString ExecArgument(const QString &path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'%', QStringLiteral("%%"));
    // Inside the key file a backslash itself is escaped once more.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

} // namespace

QString AutostartEntryPath()
{
    return ConfigHome() + QStringLiteral("/autostart/org.hearthbook.Tallyhouse.desktop");
}

bool AutostartEntryExists()
{
    return QFileInfo::exists(AutostartEntryPath());
}

QString AutostartEntryText(const QString &programPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Hearthbook\n"
                          "Name[zh_CN]=家庭理财\n"
                          "Exec=%1\n"
                          "Icon=hearthbook\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(ExecArgument(QFileInfo(programPath).absoluteFilePath()));
}

bool SetAutostartEntry(bool on, const QString &programPath, QString *error)
{
    const QString path = AutostartEntryPath();
    if (!on) {
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return true;
        if (error)
            *error = QStringLiteral("无法删除 %1").arg(path);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).path())) {
        if (error)
            *error = QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(path).path());
        return false;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(AutostartEntryText(programPath).toUtf8()) >= 0 && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
    return false;
}
