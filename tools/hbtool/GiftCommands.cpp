/*
 * Registers search and export-gifts. search sends incomes and expenses through the account
 * criteria, and gifts received or given through the gift criteria. Either way a SearchStatement is
 * built before the book is opened, and printResult runs it. export-gifts streams a gift kind's
 * start statement into an xlsx workbook. Usage errors exit 2; parse, statement and database errors
 * exit 1.
 */
#include "accounts/base/AccountSearch.h"
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/RowCursor.h"
#include "ledger/base/GiftSearch.h"
#include "core/search/base/SheetExport.h"
#include "tools/hbtool/Commands.h"

namespace {

// Any word other than these two, case included, gives nullptr, which callers report as a usage
// error.
const GiftSearchKind *kindOf(const QString &word)
{
    if (word == QLatin1String("received"))
        return &GiftSearchKind::received();
    if (word == QLatin1String("given"))
        return &GiftSearchKind::given();
    return nullptr;
}

// Prints the rows found as "id|text|yyyy-mm-dd|amount" lines, then "count|total".
// The rows are stepped through as the statement yields them, each line printed
// and its amount added, so that a long listing holds one row at a time.
int printResult(const QString &db, const SearchStatement &statement, const QString &key, const QString &text,
                const QString &date, const QString &amount)
{
    try {
        Database file;
        HbOpenBook(file, db);
        RowCursor rows(file, statement.sql, statement.params);
        // Columns are looked up by name once, before the first row, and the loop reads them by
        // position.
        const int keyColumn = rows.fieldIndex(key);
        const int textColumn = rows.fieldIndex(text);
        const int dateColumn = rows.fieldIndex(date);
        const int amountColumn = rows.fieldIndex(amount);
        int count = 0;
        Money total;
        while (rows.next()) {
            ++count;
            QString money;
            // A NULL amount adds nothing to the total and leaves its field empty, though the row
            // still counts.
            if (!rows.isNull(amountColumn)) {
                const Money m = rows.money(amountColumn);
                total += m;
                money = m.toString(2);
            }
            HbOut(QStringLiteral("%1|%2|%3|%4")
                      .arg(rows.text(keyColumn), rows.text(textColumn), rows.text(dateColumn).left(10), money));
        }
        // With no rows this prints count 0 and the total as a default Money.
        HbOut(QStringLiteral("%1|%2").arg(count).arg(total.toString(2)));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("查询出错！ ") + e.text());
        return 1;
    }
}

// Incomes and expenses, listed with their summary.
int searchAccounts(const QStringList &args, const AccountKind &kind)
{
    QString error;
    const auto criteria = ParseAccountCriteria(args.mid(2), &error);
    // The statement is built only when the criteria parse; either step's message lands in error,
    // and the book is not opened on failure.
    const auto statement = criteria ? AccountSearchStatement(kind, *criteria, &error) : std::nullopt;
    if (!statement) {
        HbErr(error);
        return 1;
    }
    return printResult(args[0], *statement, kind.key, kind.note, kind.date, kind.amount);
}

int search(const QStringList &args)
{
    // incomes and expenses are tried first, since kindOf knows only received and given.
    if (args.size() >= 2 && args[1] == QLatin1String("incomes"))
        return searchAccounts(args, AccountKind::income());
    if (args.size() >= 2 && args[1] == QLatin1String("expenses"))
        return searchAccounts(args, AccountKind::expense());
    const GiftSearchKind *kind = args.size() >= 2 ? kindOf(args[1]) : nullptr;
    if (!kind) {
        HbErr(QStringLiteral("usage: hbtool search DB received|given [name=...] [exact=1] [relation=...] "
                             "[banquet=...] [note=...] [present=...] [receiver=...] [from=yyyy-mm-dd] "
                             "[to=yyyy-mm-dd] [min=...] [max=...]\n"
                             "       hbtool search DB incomes|expenses [category=...] [person=...] [summary=...] "
                             "[exact=1] [from=yyyy-mm-dd] [to=yyyy-mm-dd] [min=...] [max=...]"));
        return 2;
    }
    QString error;
    const auto criteria = ParseGiftCriteria(args.mid(2), &error);
    const auto statement = criteria ? GiftSearchStatement(*kind, *criteria, &error) : std::nullopt;
    if (!statement) {
        HbErr(error);
        return 1;
    }
    // Gift rows take their text from the EnterName column rather than from a field of the kind.
    return printResult(args[0], *statement, kind->key, QStringLiteral("EnterName"), kind->date, kind->amount);
}

int exportGifts(const QStringList &args)
{
    // A wrong count and an unknown kind give the same usage message.
    const GiftSearchKind *kind = args.size() == 3 ? kindOf(args[1]) : nullptr;
    if (!kind) {
        HbErr(QStringLiteral("usage: hbtool export-gifts DB received|given PATH.xlsx"));
        return 2;
    }
    try {
        Database db;
        HbOpenBook(db, args[0]);
        // Each gift goes to the workbook as the statement yields it.
        int rows = 0;
        // The kind's start statement goes with no parameters; rows receives the count written, and
        // a non-empty returned string means failure.
        const QString error =
            WriteStatementWorkbook(args[2], kind->caption, kind->columns(), db, {kind->startStatement(), {}}, &rows);
        if (!error.isEmpty()) {
            HbErr(error);
            return 1;
        }
        HbOut(QStringLiteral("%1 rows written to %2").arg(rows).arg(args[2]));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("export-gifts: %1").arg(e.text()));
        return 1;
    }
}

HbCommandRegistrar r1("search", "DB received|given [name=...] [exact=1] [relation=...] [banquet=...] [note=...] "
                                "[present=...] [receiver=...] [from=yyyy-mm-dd] [to=yyyy-mm-dd] [min=...] [max=...]"
                                " | DB incomes|expenses [category=...] [person=...] [summary=...] [exact=1] "
                                "[from=yyyy-mm-dd] [to=yyyy-mm-dd] [min=...] [max=...]",
                      search);
HbCommandRegistrar r2("export-gifts", "DB received|given PATH.xlsx  write every gift as a workbook", exportGifts);

} // namespace
