#include "core/Settings.h"
#include "core/db/Database.h"
#include "ledger/GiftSearch.h"
#include "core/search/SheetExport.h"
#include "tools/hbtool/Commands.h"

namespace {

const GiftSearchKind *kindOf(const QString &word)
{
    if (word == QLatin1String("received"))
        return &GiftSearchKind::received();
    if (word == QLatin1String("given"))
        return &GiftSearchKind::given();
    return nullptr;
}

int search(const QStringList &args)
{
    const GiftSearchKind *kind = args.size() >= 2 ? kindOf(args[1]) : nullptr;
    if (!kind) {
        HbErr(QStringLiteral("usage: hbtool search DB received|given [name=...] [exact=1] [relation=...] "
                             "[banquet=...] [note=...] [present=...] [receiver=...] [from=yyyy-mm-dd] "
                             "[to=yyyy-mm-dd] [min=...] [max=...]"));
        return 2;
    }
    QString error;
    const auto criteria = ParseGiftCriteria(args.mid(2), &error);
    if (!criteria) {
        HbErr(error);
        return 1;
    }
    const auto statement = GiftSearchStatement(*kind, *criteria, &error);
    if (!statement) {
        HbErr(error);
        return 1;
    }
    try {
        Database db;
        db.open(args[0], DatabaseKey(), Database::Journal::AsFound);
        const SearchResult result = RunSearch(db, *statement, kind->amount);
        RecordSet &rows = *result.rows;
        const int key = rows.fieldIndex(kind->key);
        const int name = rows.fieldIndex(QStringLiteral("EnterName"));
        const int date = rows.fieldIndex(kind->date);
        const int amount = rows.fieldIndex(kind->amount);
        for (int row = 0; row < rows.recordCount(); ++row) {
            rows.setPosition(row);
            const QVariant money = rows.value(amount);
            HbOut(QStringLiteral("%1|%2|%3|%4")
                      .arg(rows.value(key).toString(), rows.value(name).toString(),
                           rows.value(date).toString().left(10),
                           money.isNull() ? QString() : Money::fromVariant(money).toString(2)));
        }
        HbOut(QStringLiteral("%1|%2").arg(result.count()).arg(result.total.toString(2)));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("查询出错！ ") + e.text());
        return 1;
    }
}

int exportGifts(const QStringList &args)
{
    const GiftSearchKind *kind = args.size() == 3 ? kindOf(args[1]) : nullptr;
    if (!kind) {
        HbErr(QStringLiteral("usage: hbtool export-gifts DB received|given PATH.xlsx"));
        return 2;
    }
    try {
        Database db;
        db.open(args[0], DatabaseKey(), Database::Journal::AsFound);
        const SearchResult result = RunSearch(db, {kind->startStatement(), {}}, kind->amount);
        const QString error = WriteSearchWorkbook(args[2], kind->caption, kind->columns(), result);
        if (!error.isEmpty()) {
            HbErr(error);
            return 1;
        }
        HbOut(QStringLiteral("%1 rows written to %2").arg(result.count()).arg(args[2]));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("export-gifts: %1").arg(e.text()));
        return 1;
    }
}

HbCommandRegistrar r1("search", "DB received|given [name=...] [exact=1] [relation=...] [banquet=...] [note=...] "
                                "[present=...] [receiver=...] [from=yyyy-mm-dd] [to=yyyy-mm-dd] [min=...] [max=...]",
                      search);
HbCommandRegistrar r2("export-gifts", "DB received|given PATH.xlsx  write every gift as a workbook", exportGifts);

} // namespace
