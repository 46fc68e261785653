#include "core/text/Pinyin.h"
#include "tools/hbtool/Commands.h"

namespace {

// The initials the relations store keeps for the name.
int pinyin(const QStringList &args)
{
    if (args.size() != 1) {
        HbErr(QStringLiteral("usage: hbtool pinyin NAME"));
        return 2;
    }
    HbOut(PinyinInitials(args[0].trimmed()));
    return 0;
}

HbCommandRegistrar r("pinyin", "NAME  print the pinyin initials stored for the name", pinyin);

} // namespace
