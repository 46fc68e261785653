/*
 * Runs a contacts import from a spreadsheet on the command line, and the separate sheet-reading
 * step that the import relies on. import-phonebook turns its arguments into the same
 * PhoneImportChoices that the import window fills in. It opens the workbook and selects the sheet,
 * then opens the database and requires it to pass the start check. It then looks up the class,
 * validates everything with CheckPhoneImport and only then calls RunPhoneImport. read-sheet hands
 * its arguments to RunSheetReader, with standard output as the reply channel.
 */
#include "contacts/base/PhoneImport.h"
#include "contacts/base/SheetReader.h"
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/RecordSet.h"
#include "core/search/base/SheetExport.h"
#include "tools/hbtool/Commands.h"

#include <QFile>

namespace {

const char *const Usage = "DB FILE SHEET FROM TO CLASS FIELD=COLUMN...  import contacts from a sheet "
                          "(FIELD a TelNote column such as UName or MoveTel, COLUMN its letters in the sheet); "
                          "prints imported|no name|no class|already there";

int importPhoneBook(const QStringList &args)
{
    // The command needs DB, FILE, SHEET, FROM, TO, CLASS and at least one FIELD=COLUMN pair, so
    // fewer than seven arguments is a usage error (exit code 2).
    if (args.size() < 7) {
        HbErr(QStringLiteral("usage: hbtool import-phonebook %1").arg(QString::fromUtf8(Usage)));
        return 2;
    }
    QString error;
    std::unique_ptr<SheetBook> book = OpenSheetBook(args[1], &error);
    if (!book) {
        HbErr(error);
        return 1;
    }
    PhoneImportChoices choices;
    choices.bookOpen = true;
    // An unknown sheet name raises no error here: sheetChosen stays false and lastRow stays unset,
    // and CheckPhoneImport judges them.
    const int sheet = book->sheetNames().indexOf(args[2]);
    if (sheet >= 0) {
        if (!book->selectSheet(sheet, &error)) {
            HbErr(error);
            return 1;
        }
        choices.sheetChosen = true;
        choices.lastRow = book->rowCount();
    }
    choices.fromText = args[3];
    choices.toText = args[4];
    choices.ticked.insert(QStringLiteral("Class"), true);
    choices.choice.insert(QStringLiteral("Class"), args[5]);
    // Each pair's field is matched case-insensitively against PhoneImportFields' column names, so
    // "movetel=C" selects MoveTel. Class is excluded because it comes only from the CLASS
    // argument.
    for (const QString &pair : args.mid(6)) {
        const QString field = pair.section(QLatin1Char('='), 0, 0).trimmed();
        const QString column = pair.section(QLatin1Char('='), 1).trimmed();
        const PhoneImportField *known = nullptr;
        for (const PhoneImportField &f : PhoneImportFields())
            if (f.column.compare(field, Qt::CaseInsensitive) == 0 && f.column != QLatin1String("Class"))
                known = &f;
        // A pair with no '=' is rejected even when its name matches a field, since it names no
        // column.
        if (!known || !pair.contains(QLatin1Char('='))) {
            HbErr(QStringLiteral("import-phonebook: unknown field %1").arg(pair));
            return 2;
        }
        // The window offers the sheet's used columns only.
        const int number = SheetColumnNumber(column);
        choices.ticked.insert(known->column, true);
        // A column number outside 1..columnCount is stored as an empty choice rather than refused,
        // the same as a column the window would not offer.
        choices.choice.insert(known->column,
                              number >= 1 && number <= book->columnCount() ? column : QString());
    }
    try {
        Database db;
        HbOpenBook(db, args[0]);
        // The import writes: only into a book that passes the start check.
        if (const QStringList problems = StartCheckProblems(db); !problems.isEmpty())
            throw DbError(problems.join(QStringLiteral("; ")));
        // The class comes from the relation values, as in the window's list.
        RecordSet classes(db);
        classes.open(QStringLiteral("SELECT ValuesName FROM EnumValues WHERE ItemID = 2 AND ValuesName = ?"),
                     {args[5]});
        // A class missing from the stored values is cleared, so CheckPhoneImport reports the
        // missing class the way it would for the window.
        if (classes.isEmpty())
            choices.choice.insert(QStringLiteral("Class"), QString());
        PhoneImportProblem problem;
        const auto plan = CheckPhoneImport(choices, &problem);
        if (!plan) {
            HbErr(problem.message);
            return 1;
        }
        const PhoneImportCounts counts = RunPhoneImport(db, *book, *plan);
        // The counts are printed pipe-separated, in the order the usage text gives.
        HbOut(QStringLiteral("%1|%2|%3|%4").arg(counts.imported).arg(counts.noName).arg(counts.noClass).arg(counts.alreadyThere));
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("数据库导入出错! %1").arg(e.text()));
        return 1;
    }
}

HbCommandRegistrar r("import-phonebook", Usage, importPhoneBook);

// The separate reading process of the phone book's import (the window's and
// import-phonebook's): its reply goes to standard output for the caller.
int readSheet(const QStringList &args)
{
    // Wrapping stdout in a QFile lets the reader write its binary reply through a QIODevice. The
    // flush below makes sure the buffered reply reaches the caller before the process returns.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    const int code = RunSheetReader(args, &out);
    // Exit code 2 from the reader means bad arguments, so only that code gets the usage line.
    if (code == 2)
        HbErr(QStringLiteral("usage: hbtool read-sheet FILE [SHEET]"));
    out.flush();
    return code;
}

HbCommandRegistrar readSheetCommand("read-sheet",
                                    "FILE [SHEET]  read a workbook for the phone book's import (its reply is binary)",
                                    readSheet);

} // namespace
