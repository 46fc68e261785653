// The key table of qorn.ini: the names and defaults files in use depend on,
// how values older files hold are read, and the change signal.
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using Type = Settings::Type;

void WriteFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Writes down every changed() of a settings object.
struct ChangeLog
{
    explicit ChangeLog(Settings &s)
        : connection(QObject::connect(&s, &Settings::changed, [this](Settings::Key k) { keys << k; }))
    {
    }
    ~ChangeLog() { QObject::disconnect(connection); }
    QMetaObject::Connection connection;
    QList<Settings::Key> keys;
};

} // namespace

// Sections, names, types and defaults are those of the files already written:
// changing one loses the users' settings.
TEST(SettingsTable, EveryKeyWithTheNamesAndDefaultsOfTheFilesInUse)
{
    struct Row
    {
        Settings::Key key;
        const char *section;
        const char *name;
        Type type;
        const char *defaultValue;
    };
    const Row expected[] = {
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
    // Every key of the enumeration has its row, found by entry().
    ASSERT_EQ(Settings::table().size(), QMetaEnum::fromType<Settings::Key>().keyCount());
    ASSERT_EQ(Settings::table().size(), qsizetype(std::size(expected)));
    for (const Row &r : expected) {
        const Settings::Entry &e = Settings::entry(r.key);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(e.key, r.key);
        EXPECT_STREQ(e.section, r.section);
        EXPECT_STREQ(e.name, r.name);
        EXPECT_EQ(e.type, r.type);
        EXPECT_STREQ(e.defaultValue, r.defaultValue);
    }

    // A missing file reads as the defaults.
    QTemporaryDir dir;
    const Settings none(dir.filePath(QStringLiteral("none.ini")));
    for (const Settings::Entry &e : Settings::table()) {
        EXPECT_FALSE(none.contains(e.key)) << e.name;
        if (e.type == Type::Text)
            EXPECT_EQ(none.text(e.key), QString::fromUtf8(e.defaultValue)) << e.name;
        else
            EXPECT_EQ(none.isOn(e.key), QByteArray(e.defaultValue) == "1") << e.name;
    }
    EXPECT_FALSE(QFileInfo::exists(none.path())) << "reading creates no file";
}

// A qorn.ini as older versions and hand edits left it.
TEST(SettingsTable, ReadsTheValuesOfAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qorn.ini"));
    WriteFile(path, "[Imm]\nImmName=\xe6\x8b\xbc\xe9\x9f\xb3\n"
                    "[Back]\nBackDir=/home/li/\xe5\xa4\x87\xe4\xbb\xbd\n"
                    "[PlayTime]\nZd=1\nBd=2\nSd=yes\n"
                    "[SysSet]\nRLHint= 1\nAutoRun=true\n"
                    "[Debts]\nOfficeProgram=\n"
                    "[Gifts]\nReturnFigures=666,888,1888\n"
                    "[Log]\nLName=\"Dad, Jr\"\n");
    const Settings s(path);
    EXPECT_EQ(s.text(Settings::InputMethodName), QStringLiteral("拼音"));
    EXPECT_EQ(s.text(Settings::BackupFolder), QStringLiteral("/home/li/备份"));
    // A switch is on at 1 only.
    EXPECT_TRUE(s.isOn(Settings::AnnounceHour));
    EXPECT_FALSE(s.isOn(Settings::AnnounceHalfHour));
    EXPECT_FALSE(s.isOn(Settings::AnnounceQuarter));
    EXPECT_TRUE(s.isOn(Settings::LunarHints));
    EXPECT_FALSE(s.isOn(Settings::AutoRun));
    // An empty value is a value: no converting program, not the default one.
    EXPECT_TRUE(s.contains(Settings::OfficeProgram));
    EXPECT_EQ(s.text(Settings::OfficeProgram), QString());
    // Commas typed without quotes are part of the text.
    EXPECT_EQ(s.text(Settings::GiftReturnFigures), QStringLiteral("666,888,1888"));
    EXPECT_EQ(s.text(Settings::LastLoginName), QStringLiteral("Dad, Jr"));
}

TEST(SettingsTable, WrittenValuesReadBackInTheFilesFormat)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/qorn.ini"));
    {
        Settings s(path);
        s.setText(Settings::LastLoginName, QStringLiteral("妈妈"));
        s.setText(Settings::GiftReturnFigures, QStringLiteral("200,300"));
        s.setText(Settings::OfficeProgram, QString());
        s.setOn(Settings::AnnounceQuarter, true);
        s.setOn(Settings::AutoRun, false);
    }
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              0);
    const Settings again(path);
    EXPECT_EQ(again.text(Settings::LastLoginName), QStringLiteral("妈妈"));
    EXPECT_EQ(again.text(Settings::GiftReturnFigures), QStringLiteral("200,300"));
    EXPECT_EQ(again.text(Settings::OfficeProgram), QString());
    EXPECT_TRUE(again.isOn(Settings::AnnounceQuarter));
    EXPECT_FALSE(again.isOn(Settings::AutoRun));
    EXPECT_FALSE(again.contains(Settings::AnnounceHour));

    // What another reader of the file sees under the section and name.
    QSettings raw(path, QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("PlayTime/Sd")).toString(), QStringLiteral("1"));
    EXPECT_EQ(raw.value(QStringLiteral("SysSet/AutoRun")).toString(), QStringLiteral("0"));
    EXPECT_EQ(raw.value(QStringLiteral("Log/LName")).toString(), QStringLiteral("妈妈"));
}

TEST(SettingsTable, EveryWriteSaysWhichKeyChanged)
{
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("qorn.ini")));
    ChangeLog log(s);
    s.setOn(Settings::LunarHints, true);
    s.setText(Settings::InputMethodName, QStringLiteral("rime"));
    s.setOn(Settings::LunarHints, true); // written again: said again
    EXPECT_EQ(log.keys, (QList<Settings::Key>{Settings::LunarHints, Settings::InputMethodName, Settings::LunarHints}));
    // The value is in the file when the listeners hear of it.
    bool seen = false;
    QObject::connect(&s, &Settings::changed, &s, [&](Settings::Key) { seen = Settings(s.path()).isOn(Settings::AnnounceHour); });
    s.setOn(Settings::AnnounceHour, true);
    EXPECT_TRUE(seen);
}

// The program's settings are those of the data folder in use, and the one
// object announces every write.
TEST(SettingsTable, TheProgramsSettingsFollowTheDataFolder)
{
    QTemporaryDir first, second;
    ChangeLog log(AppConfig());
    SetDataFolderOverride(first.path());
    AppConfig().setText(Settings::BackupFolder, QStringLiteral("/srv/backup"));
    EXPECT_EQ(AppConfig().path(), first.filePath(QStringLiteral("qorn.ini")));
    SetDataFolderOverride(second.path());
    EXPECT_EQ(AppConfig().text(Settings::BackupFolder), QString());
    SetDataFolderOverride(first.path());
    EXPECT_EQ(AppConfig().text(Settings::BackupFolder), QStringLiteral("/srv/backup"));
    EXPECT_EQ(log.keys, QList<Settings::Key>{Settings::BackupFolder});

    // The database key: the environment first, then the file, then the built-in one.
    const QByteArray oldKey = qgetenv("HEARTHBOOK_DB_KEY");
    qunsetenv("HEARTHBOOK_DB_KEY");
    EXPECT_EQ(DatabaseKey(), QStringLiteral("4082356TtRm"));
    AppConfig().setText(Settings::DatabasePassword, QStringLiteral("from-file"));
    EXPECT_EQ(DatabaseKey(), QStringLiteral("from-file"));
    qputenv("HEARTHBOOK_DB_KEY", "from-env");
    EXPECT_EQ(DatabaseKey(), QStringLiteral("from-env"));
    if (oldKey.isNull())
        qunsetenv("HEARTHBOOK_DB_KEY");
    else
        qputenv("HEARTHBOOK_DB_KEY", oldKey);
    SetDataFolderOverride(QString());
}
