#pragma once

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
