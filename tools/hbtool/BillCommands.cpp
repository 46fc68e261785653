/*
 * Registers import-bill. It reads and parses the bill file before any book is opened, so a bad
 * file fails with exit 1 and the database is untouched. It then opens the book, requires the start
 * check to pass and settles the member. Last it runs BillImport::decide and then store, printing
 * the counts line of the result.
 */
#include "accounts/base/BillImport.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/settings/Settings.h"
#include "tools/hbtool/Commands.h"

namespace {

// hbtool import-bill DB FILE [member=NAME]: the import window's import with
// the stored rules and no changes by hand.
int importBill(const QStringList &args)
{
    // Two or three arguments are allowed, and a third must begin with member=; anything else is a
    // usage error with exit 2.
    if (args.size() < 2 || args.size() > 3
        || (args.size() == 3 && !args[2].startsWith(QLatin1String("member=")))) {
        HbErr(QStringLiteral("usage: hbtool import-bill DB FILE [member=NAME]"));
        return 2;
    }
    QString error;
    std::optional<BillImport::File> file = BillImport::read(args[1], &error);
    if (!file) {
        HbErr(error);
        return 1;
    }
    try {
        Database db;
        HbOpenBook(db, args[0]);
        // The import writes: only into a book that passes the start check.
        if (const QStringList problems = StartCheckProblems(db); !problems.isEmpty())
            throw DbError(problems.join(QStringLiteral("; ")));
        QString member = BillImport::firstMember(db);
        // A member= argument replaces firstMember's choice only if Operator has a row with that
        // UserName, else exit 1 comes before anything is stored; "member=X" gives X.
        if (args.size() == 3) {
            member = args[2].mid(int(qstrlen("member=")));
            if (!db.scalar(QStringLiteral("SELECT ID FROM Operator WHERE UserName = ?"), {member}).isValid()) {
                HbErr(QStringLiteral("没有这个家庭成员：%1").arg(member));
                return 1;
            }
        }
        BillImport::decide(db, *file);
        const BillImport::Result result = BillImport::store(db, *file, member);
        HbOut(result.counts.line());
        return 0;
    } catch (const DbError &e) {
        HbErr(QStringLiteral("账单导入出错! %1").arg(e.text()));
        return 1;
    }
}

HbCommandRegistrar r("import-bill",
                     "DB FILE [member=NAME]  book a WeChat Pay or Alipay bill as incomes and expenses with the "
                     "stored category rules (member: the first family member by name unless given); prints "
                     "incomes|expenses|refunds|skipped|duplicates",
                     importBill);

} // namespace
