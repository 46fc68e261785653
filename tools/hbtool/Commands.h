#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>

// hbtool's subcommands register themselves; each file under tools/hbtool/
// brings its own with a static HbCommandRegistrar.
using HbCommandFn = int (*)(const QStringList &args);

struct HbCommand
{
    QString name;
    QString usage;
    HbCommandFn run;
};

class HbCommandRegistrar
{
public:
    HbCommandRegistrar(const char *name, const char *usage, HbCommandFn run);
};

QList<HbCommand> &HbCommands();

// Output as UTF-8, whatever the terminal's locale.
void HbOut(const QString &line);
void HbErr(const QString &line);

// The book password hbtool opens books with: the contents of the file given
// with --password-file (its first line), else HEARTHBOOK_DB_PASSWORD; empty
// when neither is given.
QString HbPassword();
void SetHbPasswordFile(const QString &path);
// Opens the book at path with that password; a wrong or missing one raises
// DbError with the words "数据库密码不正确".
void HbOpenBook(Database &db, const QString &path, Database::Journal journal = Database::Journal::AsFound);
