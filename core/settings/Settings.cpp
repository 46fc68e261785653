#include "core/settings/Settings.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

using Type = Settings::Type;

QString KeyPath(const Settings::Entry &e)
{
    return QLatin1String(e.section) + QLatin1Char('/') + QLatin1String(e.name);
}

// The value as the file holds it; a null string for a missing key.
QString StoredValue(const QString &path, const Settings::Entry &e)
{
    QSettings s(path, QSettings::IniFormat);
    const QVariant v = s.value(KeyPath(e));
    if (!v.isValid())
        return {};
    // An INI value with unquoted commas (a list typed in by hand, such as
    // 200,300,500) comes back as a list; the text is what was typed.
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    const QString text = v.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

const QList<Settings::Entry> &Settings::table()
{
    // The keys of qorn.ini. Sections, names and defaults are those of the files
    // already in use; change none of them.
    static const QList<Entry> rows = {
        {Settings::DatabasePassword, "Database", "Password", Type::Text, "4082356TtRm"},
        {Settings::LegacyPasswordKey, "Security", "PasswordKey", Type::Text, "qorn071"},
        {Settings::TextCipherKey, "Security", "CommonKey", Type::Text, "HearthbookCommonKey21"},
        {Settings::LastLoginName, "Log", "LName", Type::Text, ""},
        {Settings::InputMethodName, "Imm", "ImmName", Type::Text, ""},
        {Settings::BackupFolder, "Back", "BackDir", Type::Text, ""},
        {Settings::AnnounceHour, "PlayTime", "Zd", Type::Switch, "0"},
        {Settings::AnnounceHalfHour, "PlayTime", "Bd", Type::Switch, "0"},
        {Settings::AnnounceQuarter, "PlayTime", "Sd", Type::Switch, "0"},
        {Settings::LunarHints, "SysSet", "RLHint", Type::Switch, "0"},
        {Settings::AutoRun, "SysSet", "AutoRun", Type::Switch, "0"},
        {Settings::OfficeProgram, "Debts", "OfficeProgram", Type::Text, "soffice"},
        {Settings::GiftReturnFigures, "Gifts", "ReturnFigures", Type::Text,
         "200,300,500,600,800,1000,1200,1600,2000,2600,3000,5000,6000,8000,10000"},
        {Settings::AutoBackupOn, "AutoBack", "On", Type::Switch, "1"},
        {Settings::AutoBackupDaily, "AutoBack", "Daily", Type::Text, "7"},
        {Settings::AutoBackupWeekly, "AutoBack", "Weekly", Type::Text, "4"},
        {Settings::AutoBackupMonthly, "AutoBack", "Monthly", Type::Text, "12"},
    };
    return rows;
}

const Settings::Entry &Settings::entry(Key key)
{
    Q_ASSERT(table().at(key).key == key);
    return table().at(key);
}

Settings::Settings(QObject *parent)
    : QObject(parent)
{
}

Settings::Settings(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
{
}

QString Settings::path() const
{
    return m_path.isEmpty() ? QDir(DataFolder()).filePath(QStringLiteral("qorn.ini")) : m_path;
}

bool Settings::contains(Key key) const
{
    QSettings s(path(), QSettings::IniFormat);
    return s.contains(KeyPath(entry(key)));
}

QString Settings::text(Key key) const
{
    const Entry &e = entry(key);
    Q_ASSERT(e.type == Type::Text);
    const QString v = StoredValue(path(), e);
    return v.isNull() ? QString::fromUtf8(e.defaultValue) : v;
}

bool Settings::isOn(Key key) const
{
    const Entry &e = entry(key);
    Q_ASSERT(e.type == Type::Switch);
    QString v = StoredValue(path(), e);
    if (v.isNull())
        v = QString::fromUtf8(e.defaultValue);
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    return ok && n == 1;
}

void Settings::setText(Key key, const QString &value)
{
    Q_ASSERT(entry(key).type == Type::Text);
    write(key, value);
}

void Settings::setOn(Key key, bool on)
{
    Q_ASSERT(entry(key).type == Type::Switch);
    write(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void Settings::write(Key key, const QString &value)
{
    const Entry &e = entry(key);
    const QString file = path();
    if (!QFileInfo::exists(file)) {
        MakePrivateFolder(QFileInfo(file).absolutePath());
        CreatePrivateFile(file);
    }
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(KeyPath(e), value);
        s.sync();
    }
    // The settings writer keeps the rights of the file it replaces; a file
    // that was wider is narrowed.
    NarrowToOwner(file);
    emit changed(key);
}

Settings &AppConfig()
{
    // Never destroyed: windows may still be disconnecting from it at exit.
    static Settings *const settings = [] {
        auto *s = new Settings;
        // Its listeners are windows: it belongs to the program's main thread,
        // whichever thread asked first (a worker opening the database).
        if (QCoreApplication *app = QCoreApplication::instance())
            s->moveToThread(app->thread());
        return s;
    }();
    return *settings;
}

QString DatabaseKey()
{
    const QByteArray env = qgetenv("HEARTHBOOK_DB_KEY");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return AppConfig().text(Settings::DatabasePassword);
}

QString PasswordKey()
{
    return AppConfig().text(Settings::LegacyPasswordKey);
}

QString CommonKey()
{
    return AppConfig().text(Settings::TextCipherKey);
}
