/*
 * Checks the phone-book import in its two stages. CheckPhoneImport turns the window's choices into
 * one of two results: a PhoneImportPlan of numbered rows and columns, or a PhoneImportProblem
 * holding a message and the name of the widget to focus. The choices are the book and sheet flags,
 * the row texts, and the ticked fields with their column letters. RunPhoneImport then walks the
 * plan's rows of an opened SheetBook into TelNote, reports progress per row and returns
 * PhoneImportCounts, which PhoneImportReport words as the closing message. Each check case spoils
 * one valid set of choices; the run cases write an xlsx fixture, open it and read TelNote back.
 */
#include "ImportFixtures.h"
#include "TestSupport.h"

#include "contacts/base/PhoneImport.h"
#include "contacts/base/SheetReader.h"
#include "core/db/RecordSet.h"

#include <gtest/gtest.h>

namespace {

// Turns UTF-8 literals into QString, so the Chinese texts in the cases compare equal with what the
// code returns.
QString U(const char *s)
{
    return QString::fromUtf8(s);
}

// Choices that pass every check, so each case below can break exactly one rule. Column letters are
// taken in either case and count from A = 1: "b" is 2 and "AD" is 1 × 26 + 4 = 30. The Class
// choice is a class text, not a column.
PhoneImportChoices GoodChoices()
{
    PhoneImportChoices c;
    c.bookOpen = c.sheetChosen = true;
    c.fromText = QStringLiteral("2");
    c.toText = QStringLiteral("11");
    // A ticked field needs a usable entry in choice; a ticked field with no entry at all fails
    // like an empty one, as the Note case shows.
    c.ticked = {{"Class", true}, {"UName", true}, {"MoveTel", true}, {"QQ", true}, {"SYR", true}};
    c.choice = {{"Class", U("朋友")}, {"UName", "A"}, {"MoveTel", "b"}, {"QQ", "AD"}, {"SYR", "C"}};
    return c;
}

TEST(ImportChecksTest, TheFirstFailingCheckIsReported)
{
    struct Case
    {
        std::function<void(PhoneImportChoices &)> change;
        const char *message;
        const char *focus;
    };
    // Blank, zero and non-numeric start rows are all refused, and " " as a class or "?" as a
    // column counts as no choice. The owner's problem focuses CMBSLMan although its field is SYR.
    const Case cases[] = {
        {[](auto &c) { c.bookOpen = false; }, "外部数据库没有连接!", ""},
        {[](auto &c) { c.sheetChosen = false; }, "工作表没有打开!", ""},
        {[](auto &c) { c.fromText = "x"; }, "导入起始行错误!", "EDBegin"},
        {[](auto &c) { c.fromText = "0"; }, "导入起始行错误!", "EDBegin"},
        {[](auto &c) { c.fromText = ""; }, "导入起始行错误!", "EDBegin"},
        {[](auto &c) { c.toText = "-3"; }, "导入终止行错误!", "EDEnd"},
        {[](auto &c) { c.fromText = "2", c.toText = "1"; }, "导入终止行比起始行小!", "EDEnd"},
        {[](auto &c) { c.ticked["Class"] = false; }, "分类为必选项!", "CBClass"},
        {[](auto &c) { c.choice["Class"] = " "; }, "请给分类选择数据!", "CMBClass"},
        {[](auto &c) { c.ticked["UName"] = false; }, "姓名为必选项!", "CBUName"},
        {[](auto &c) { c.choice["UName"] = ""; }, "请给姓名选择数据!", "CMBUName"},
        {[](auto &c) { c.choice["MoveTel"] = ""; }, "请给手机号码选择数据!", "CMBMoveTel"},
        {[](auto &c) { c.choice["SYR"] = "?"; }, "请给所有人选择数据!", "CMBSLMan"},
        {[](auto &c) { c.ticked["Note"] = true; }, "请给说明选择数据!", "CMBNote"},
    };
    // Each case starts from fresh choices, so one change never leaks into the next case; the
    // streamed message names the failing case in the output.
    for (const Case &k : cases) {
        PhoneImportChoices c = GoodChoices();
        k.change(c);
        PhoneImportProblem problem;
        EXPECT_FALSE(CheckPhoneImport(c, &problem)) << k.message;
        EXPECT_EQ(problem.message, U(k.message));
        EXPECT_EQ(problem.focus, U(k.focus)) << k.message;
    }
    // The unchanged choices give a plan: rows parsed from their texts, the class from the Class
    // choice, and only the column fields, numbered A = 1, b = 2, C = 3, AD = 30.
    PhoneImportProblem problem;
    const auto plan = CheckPhoneImport(GoodChoices(), &problem);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->from, 2);
    EXPECT_EQ(plan->to, 11);
    EXPECT_EQ(plan->className, U("朋友"));
    EXPECT_EQ(plan->columns, (QHash<QString, int>{{"UName", 1}, {"MoveTel", 2}, {"QQ", 30}, {"SYR", 3}}));
}

// The end row is cut to the sheet's last row: rows past it hold nothing, and
// walking them held the book's write lock for minutes.
TEST(ImportChecksTest, TheEndRowIsCutToTheSheetsLastRow)
{
    // A row range as typed, the sheet's last row as read, and the range the plan must hold.
    struct Case
    {
        const char *from, *to;
        int lastRow;
        int planFrom, planTo;
    };
    // Every expected end fits to = min(typed end, max(lastRow, from − 1)). For 40..50 on 31 rows,
    // max(31, 39) = 39, so from 40 exceeds to 39 and no row is walked. An empty sheet gives 2..1,
    // and a lastRow of −1 leaves the typed end as it is.
    const Case cases[] = {
        {"2", "999999999", 31, 2, 31}, // the whole sheet asked for
        {"2", "11", 31, 2, 11},        // inside the sheet: as typed
        {"31", "31", 31, 31, 31},      // the last row alone
        {"40", "50", 31, 40, 39},      // past the end: no row
        {"2", "999999999", 0, 2, 1},   // an empty sheet
        {"2", "999999999", -1, 2, 999999999}, // no sheet read: as typed
    };
    for (const Case &k : cases) {
        PhoneImportChoices c = GoodChoices();
        c.fromText = QString::fromLatin1(k.from);
        c.toText = QString::fromLatin1(k.to);
        c.lastRow = k.lastRow;
        PhoneImportProblem problem;
        const auto plan = CheckPhoneImport(c, &problem);
        // ASSERT stops the case before plan is dereferenced, and prints the problem the check
        // reported.
        ASSERT_TRUE(plan) << problem.message.toStdString();
        EXPECT_EQ(plan->from, k.planFrom) << k.from << ".." << k.to << " of " << k.lastRow;
        EXPECT_EQ(plan->to, k.planTo) << k.from << ".." << k.to << " of " << k.lastRow;
    }
}

// book writes a single-sheet xlsx into the test's folder, opens it and selects its first sheet;
// contacts counts TelNote rows.
class ImportRunTest : public DbTest
{
protected:
    std::unique_ptr<SheetBook> book(const FixtureSheet &sheet)
    {
        const QString path = dir->filePath(QStringLiteral("book.xlsx"));
        EXPECT_TRUE(WriteFixtureXlsx(path, {sheet}));
        QString error;
        auto b = OpenSheetBook(path, &error);
        // EXPECT rather than ASSERT, since gtest's ASSERT needs a void function; on failure b is
        // still returned, possibly empty.
        EXPECT_TRUE(b && b->selectSheet(0, &error)) << error.toStdString();
        return b;
    }
    int contacts() { return db().scalar(QStringLiteral("SELECT count(*) FROM TelNote")).toInt(); }
};

TEST_F(ImportRunTest, RowsAreStoredSkippedAndCounted)
{
    // Row 1 is the heading; rows 2..11 are imported, two of them without a name.
    FixtureSheet sheet{QStringLiteral("s"), {{Txt(U("姓名")), Txt(U("手机")), Txt(U("所有人")), Txt("QQ")}}};
    // Ten data rows: i = 3 has no name and i = 7 only blanks, so both count as noName; i = 0
    // leaves its QQ cell empty.
    for (int i = 0; i < 10; ++i) {
        const QString name = i == 3 ? QString() : i == 7 ? U("  ") : U("李 四%1").arg(i);
        // The mobile arrives as a number and must be stored as digits without a decimal part; the
        // owner cell is 30 characters long.
        sheet.rows.append({Txt(name), Num(13912345670.0 + i), Txt(QString(30, QLatin1Char('o'))),
                           i == 0 ? Txt(QString()) : Num(123456789)});
    }
    auto b = book(sheet);
    // First and last sheet row, class text, field-to-column map; rows 2..11 are the ten data rows
    // under the heading.
    PhoneImportPlan plan{2, 11, U("朋友"), {{"UName", 1}, {"MoveTel", 2}, {"SYR", 3}, {"QQ", 4}}};
    QList<int> progress;
    // The callback gets the number of rows done after each row, so it runs once per row and ends
    // at 10.
    const PhoneImportCounts counts = RunPhoneImport(db(), *b, plan, [&](int done) { progress << done; });
    EXPECT_EQ(counts.rows, 10);
    EXPECT_EQ(counts.imported, 8);
    EXPECT_EQ(counts.noName, 2);
    EXPECT_EQ(counts.noClass, 0);
    EXPECT_EQ(progress.size(), 10);
    EXPECT_EQ(progress.last(), 10);
    // Not imported is rows − imported = 10 − 8 = 2. The second line gives the noName and noClass
    // counts, and no already-there clause appears while that count is 0.
    EXPECT_EQ(PhoneImportReport(counts),
              U("数据导入完成! 成功导入数据:8条,2条数据未能导入。\n其中因无姓名未能导入有：2条，无分类未能导入有：0条。"));

    // ID order puts i = 0 first. Its name has the blank taken out, its 30-character owner is cut
    // to 20, and its empty QQ cell is NULL.
    RecordSet rs = db().query(QStringLiteral("SELECT * FROM TelNote ORDER BY ID"));
    ASSERT_EQ(rs.recordCount(), 8);
    EXPECT_EQ(rs.text("UName"), U("李四0"));
    EXPECT_EQ(rs.text("Class"), U("朋友"));
    EXPECT_EQ(rs.text("MoveTel"), QStringLiteral("13912345670"));
    EXPECT_EQ(rs.text("SYR"), QString(20, QLatin1Char('o')));
    EXPECT_TRUE(rs.isNull("QQ"));     // an empty cell
    EXPECT_TRUE(rs.isNull("HomeTel")); // a field not imported
    rs.next();
    // The second stored row is i = 1, whose numeric QQ cell comes back as plain digits.
    EXPECT_EQ(rs.text("QQ"), QStringLiteral("123456789"));
}

// Duplicates are judged on the blank-free name plus the trimmed mobile, against the book and
// against rows stored earlier in the same run.
TEST_F(ImportRunTest, RowsWhoseNameAndMobileAreInTheBookAreCountedNotStoredAgain)
{
    db().exec(QStringLiteral("INSERT INTO TelNote (Class, UName, MoveTel) VALUES ('朋友', '张三', '13912345678')"));
    db().exec(QStringLiteral("INSERT INTO TelNote (Class, UName, MoveTel) VALUES ('朋友', '王五', NULL)"));
    FixtureSheet sheet{QStringLiteral("s"), {}};
    // Traced: rows one and two match the stored 张三, row three differs by mobile, row four is new,
    // row five repeats row four, and row six matches 王五 stored with a NULL mobile. That gives 2
    // stored and 4 counted.
    const std::pair<const char *, const char *> rows[] = {
        {"张三", "13912345678"},  // in the book
        {"张 三", " 13912345678"}, // the same once blanks are left out
        {"张三", "13900000000"},   // another mobile: another contact
        {"李四", "13811112222"},   // new ...
        {"李四", "13811112222"},   // ... and the same again in the sheet
        {"王五", ""},              // in the book without a mobile
    };
    for (const auto &[name, mobile] : rows)
        sheet.rows.append({Txt(U(name)), Txt(U(mobile))});
    auto b = book(sheet);
    // No heading row here, so the plan starts at row 1.
    const PhoneImportPlan plan{1, 6, U("朋友"), {{"UName", 1}, {"MoveTel", 2}}};

    PhoneImportCounts counts = RunPhoneImport(db(), *b, plan);
    EXPECT_EQ(counts.imported, 2);
    EXPECT_EQ(counts.alreadyThere, 4);
    EXPECT_EQ(contacts(), 4);
    // A non-zero already-there count adds a third clause, and the not-imported total of 4 includes
    // it.
    EXPECT_EQ(PhoneImportReport(counts),
              U("数据导入完成! 成功导入数据:2条,4条数据未能导入。\n其中因无姓名未能导入有：0条，无分类未能导入有：0条，"
                "电话簿中已有（姓名和手机号码相同）未再导入有：4条。"));

    // The same sheet a second time stores nothing.
    counts = RunPhoneImport(db(), *b, plan);
    // The rows stored on the first run are now in the book, so all six are counted and none
    // stored.
    EXPECT_EQ(counts.imported, 0);
    EXPECT_EQ(counts.alreadyThere, 6);
    EXPECT_EQ(contacts(), 4);

    // Without the mobile column a name alone is compared with contacts without a mobile.
    const PhoneImportPlan namesOnly{1, 6, U("朋友"), {{"UName", 1}}};
    // By name alone the book holds no 张三 or 李四 without a mobile. The first of each is stored, and
    // their repeats, two and one, count together with 王五: 2 stored, 4 counted, 6 contacts.
    counts = RunPhoneImport(db(), *b, namesOnly);
    EXPECT_EQ(counts.imported, 2);     // 张三 and 李四 without a mobile, once each
    EXPECT_EQ(counts.alreadyThere, 4); // their repeats, and 王五
    EXPECT_EQ(contacts(), 6);
}

TEST_F(ImportRunTest, LongCellsAreCutAndOddCellsDoNotStopTheImport)
{
    FixtureSheet sheet{QStringLiteral("s"), {}};
    // A 5000-character name and note, a formula whose cached result is 2, and SQL-like text that
    // must land in ComName as plain text.
    sheet.rows.append({Txt(QString(5000, QChar(u'名'))), Txt(QString(5000, QLatin1Char('n'))),
                       Calc(QStringLiteral("=1+1"), 2), Txt(QStringLiteral("'; DROP TABLE TelNote; --"))});
    // Names merged over rows 2 and 3: the text belongs to row 2 alone.
    sheet.merges.append({1, 0, 2, 1, U("合并 名")});
    auto b = book(sheet);
    PhoneImportPlan plan{1, 4, U("同事"), {{"UName", 1}, {"Note", 2}, {"Fax", 3}, {"ComName", 4}}};
    // Row 1 is the written row, row 2 gets the merge's text, row 3 lies under the merge and row 4
    // is past the sheet. Rows 1..4 therefore store two and count two without a name.
    const PhoneImportCounts counts = RunPhoneImport(db(), *b, plan);
    EXPECT_EQ(counts.imported, 2);
    EXPECT_EQ(counts.noName, 2); // row 3 under the merge, row 4 beyond the sheet's end
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT UName FROM TelNote WHERE ID = 2")).toString(), U("合并名"));
    RecordSet rs = db().query(QStringLiteral("SELECT * FROM TelNote ORDER BY ID"));
    ASSERT_EQ(rs.recordCount(), 2);
    // The name is cut to 50 characters and the note to 254, the formula's cached value is stored,
    // and the SQL-like text is kept verbatim.
    EXPECT_EQ(rs.text("UName"), QString(50, QChar(u'名')));
    EXPECT_EQ(rs.text("Note").size(), 254);
    EXPECT_EQ(rs.text("Fax"), QStringLiteral("2"));
    EXPECT_EQ(rs.text("ComName"), QStringLiteral("'; DROP TABLE TelNote; --"));
}

// A trigger raising ABORT fails only its own insert, which the run skips. One raising ROLLBACK
// ends the whole transaction, so RunPhoneImport throws DbError.
TEST_F(ImportRunTest, ARefusedRowIsSkippedButAFailureMidwayLeavesNothing)
{
    FixtureSheet sheet{QStringLiteral("s"), {}};
    for (const char *name : {"甲", "refuse", "乙", "stop", "丙"})
        sheet.rows.append({Txt(U(name))});
    auto b = book(sheet);
    PhoneImportPlan plan{1, 5, U("朋友"), {{"UName", 1}}};
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TelNote WHEN NEW.UName = 'refuse' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    db().exec(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON TelNote WHEN NEW.UName = 'stop' "
                             "BEGIN SELECT RAISE(ROLLBACK, 'stopped'); END"));
    // The run reaches 'stop' and throws; nothing from 甲 or 乙 survives and no transaction is left
    // open.
    EXPECT_THROW(RunPhoneImport(db(), *b, plan), DbError);
    EXPECT_EQ(contacts(), 0);
    EXPECT_FALSE(db().inTransaction());

    db().exec(QStringLiteral("DROP TRIGGER stop"));
    // Without the stop trigger only 'refuse' fails: 4 of 5 stored.
    const PhoneImportCounts counts = RunPhoneImport(db(), *b, plan);
    EXPECT_EQ(counts.imported, 4);
    // A refused row counts neither as noName nor noClass; it shows only in the not-imported total,
    // 5 − 4 = 1.
    EXPECT_EQ(counts.noName + counts.noClass, 0);
    // section with 0, 0 keeps only the report's first line.
    EXPECT_EQ(PhoneImportReport(counts).section(QLatin1Char('\n'), 0, 0),
              U("数据导入完成! 成功导入数据:4条,1条数据未能导入。"));
    EXPECT_EQ(contacts(), 4);
}

} // namespace
