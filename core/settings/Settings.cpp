#include "core/settings/Settings.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QString keyOf(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
{
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    QSettings s(m_path, QSettings::IniFormat);
    return s.value(keyOf(section, key), def).toString();
}

int IniFile::readInt(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int v = readString(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString v = readString(section, key).trimmed().toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("0") || v == QLatin1String("false"))
        return false;
    return def;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // qorn.ini holds the database key: it is the owner's only before the first
    // value is written (the settings writer keeps the rights of the file it
    // replaces), and a file that was wider is narrowed.
    if (!QFileInfo::exists(m_path)) {
        MakePrivateFolder(QFileInfo(m_path).absolutePath());
        CreatePrivateFile(m_path);
    }
    {
        QSettings s(m_path, QSettings::IniFormat);
        s.setValue(keyOf(section, key), value);
        s.sync();
    }
    NarrowToOwner(m_path);
}

void IniFile::writeInt(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    QSettings s(m_path, QSettings::IniFormat);
    return s.contains(keyOf(section, key));
}

IniFile AppSettings()
{
    return IniFile(QDir(DataFolder()).filePath(QStringLiteral("qorn.ini")));
}

QString DatabaseKey()
{
    const QByteArray env = qgetenv("HEARTHBOOK_DB_KEY");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return AppSettings().readString(QStringLiteral("Database"), QStringLiteral("Password"),
                                    QStringLiteral("4082356TtRm"));
}

QString PasswordKey()
{
    return AppSettings().readString(QStringLiteral("Security"), QStringLiteral("PasswordKey"),
                                    QStringLiteral("qorn071"));
}

QString CommonKey()
{
    return AppSettings().readString(QStringLiteral("Security"), QStringLiteral("CommonKey"),
                                    QStringLiteral("HearthbookCommonKey21"));
}
