#include "core/db/SchemaUpgrader.h"
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "tools/hbtool/Commands.h"

namespace {

// Brings an older database to this version's structure, as the upgrade dialog
// does after its questions; a copy of the file is taken beside it first.
int upgrade(const QStringList &args)
{
    if (args.size() != 1) {
        HbErr(QStringLiteral("usage: hbtool upgrade DB"));
        return 2;
    }
    try {
        // Opened as found: an up-to-date or refused file is not written at all,
        // not even switched to the write-ahead log.
        Database db;
        HbOpenBook(db, args[0]);
        SchemaUpgrader upgrader(db, ProgramVersion);
        const UpgradeOutcome out = upgrader.run();
        if (!out.error.isEmpty()) {
            HbErr(QStringLiteral("upgrade: %1").arg(out.error));
            return 1;
        }
        if (!out.safetyCopy.isEmpty())
            HbOut(QStringLiteral("safety copy %1").arg(out.safetyCopy));
        if (!out.ok()) {
            HbErr(QStringLiteral("upgrade: %1").arg(out.failureText()));
            return 1;
        }
        HbOut(out.needed ? QStringLiteral("upgraded %1 to %2").arg(args[0], ProgramVersion)
                         : QStringLiteral("up to date %1").arg(args[0]));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("upgrade: %1").arg(e.text()));
        return 1;
    }
}

HbCommandRegistrar r("upgrade", "DB              bring an older database to this version (a copy is kept beside it)", upgrade);

} // namespace
