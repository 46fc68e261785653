/*
 * Runs the install check from the command line. Each item is printed through report and folded
 * into one ok flag. The database is then opened with the same module and key logic as at start and
 * checked for missing schema items. The return value is 0 only when every line says ok.
 */
#include "app/InstallCheck.h"

#include "core/settings/AppPaths.h"
#include "core/db/BookKey.h"
#include "core/db/DataModule.h"
#include "core/settings/Settings.h"
#include "core/db/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

bool report(const char *item, const QString &value, bool ok)
{
    // Fields are separated by pipes so a script can split each line; the value is written as
    // UTF-8.
    std::printf("%s|%s|%s\n", item, value.toUtf8().constData(), ok ? "ok" : "missing");
    return ok;
}

// True when at least one file in the folder matches; subfolders do not count.
bool hasFiles(const QString &folder, const QStringList &patterns)
{
    return !QDir(folder).entryList(patterns, QDir::Files).isEmpty();
}

} // namespace

int CheckInstallation()
{
    bool ok = true;
    const QString resources = ResourceFolder();
    // Combining with &= keeps going after a failure, so every item still gets its line.
    ok &= report("program", ProgramFolder(), QFileInfo(ProgramFolder()).isDir());
    ok &= report("resources", resources, QFileInfo(resources).isDir());
    ok &= report("recordings", QDir(resources).filePath(QStringLiteral("wave")),
                 hasFiles(QDir(resources).filePath(QStringLiteral("wave")), {QStringLiteral("*.wav")}));
    ok &= report("templates", QDir(resources).filePath(QStringLiteral("PReport")),
                 hasFiles(QDir(resources).filePath(QStringLiteral("PReport")), {QStringLiteral("*.html")}));
    ok &= report("help", QDir(resources).filePath(QStringLiteral("help/index.html")),
                 QFileInfo::exists(QDir(resources).filePath(QStringLiteral("help/index.html"))));

    // The same preparation and check as at start, without the login.
    const QString initial = InitialDatabasePath();
    ok &= report("initial", initial, !initial.isEmpty());
    // The data folder is prepared before DatabasePath is read, so a first run seeds it from the
    // initial database.
    const bool prepared = PrepareDataFolder(DataFolder(), initial);
    ok &= report("data", DataFolder(), prepared && QFileInfo(DataFolder()).isDir());
    const QString path = DatabasePath();
    bool dbOk = false;
    try {
        DataModule module;
        // A book with a password is checked with HEARTHBOOK_DB_PASSWORD.
        const QString key = BookKey::KeyFor(path, QString::fromUtf8(qgetenv("HEARTHBOOK_DB_PASSWORD")));
        // An empty key means the book could not be opened with that password. Throwing sends this
        // case down the same path as a failed connect.
        if (key.isEmpty())
            throw DbError(BookKey::WrongPassword);
        module.Connect(path, key);
        // Any missing table or column marks the database line as missing.
        dbOk = MissingSchemaItems(module.ADOConnectionMain).isEmpty();
        module.ADOConnectionMain.close();
    } catch (const DbError &e) {
        // The reason goes to standard error, so standard output holds only the item lines.
        std::fprintf(stderr, "tallyhouse: %s\n", e.what());
    }
    ok &= report("database", path, dbOk);
    return ok ? 0 : 1;
}
