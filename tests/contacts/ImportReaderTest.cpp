/*
 * Checks the sheet reader on one contact list written five ways: xlsx with shared strings, xlsx
 * with inline strings, UTF-8 CSV, GBK CSV and the committed xls fixture. It also checks how
 * numbers, date serials and date format codes become text, how column names map to numbers, and
 * which message each unreadable file gets. Cells are addressed by one-based row and column, so
 * cell(2, 1) is the fixture's rows[1][0]. Every value comes back as text, and an absent cell comes
 * back as a null string.
 */
#include "ImportFixtures.h"

#include "contacts/base/SheetReader.h"
#include "contacts/base/XlsxReader.h"
#include "core/text/Gbk.h"
#include "core/search/base/SheetExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString U(const char *s)
{
    return QString::fromUtf8(s);
}

// A failed ASSERT here returns only from this helper, so the test goes on with the file unwritten.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The contacts every format carries: a name with a blank, a mobile number and
// a QQ number as numbers, a birthday as a date, a decimal, a formula.
FixtureSheet ContactSheet()
{
    // Row 3 has two cells, and row 4 has two default cells that the writer skips, so the widest
    // row still sets six columns.
    return {U("通讯录"),
            {{Txt(U("姓名")), Txt(U("手机")), Txt(U("QQ")), Txt(U("生日")), Txt(U("单位")), Txt(U("说明"))},
             {Txt(U("张 三")), Num(13912345678.0), Num(123456789), Day(QStringLiteral("1980-05-17")),
              Txt(U("红星厂")), Num(1.5)},
             {Txt(U("  ")), Num(13800000000.0)},
             {Txt(U("李四")), Txt(QStringLiteral("0571-88886666")), Num(987654321012.0), {}, {},
              Calc(QStringLiteral("=2+3"), 5)}}};
}

class SheetReaderTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(SheetReaderTest, EveryFormatGivesTheCellsAsTyped)
{
    // The extra sheet checks that only sheet 0 is read here, not a merge of all sheets.
    ASSERT_TRUE(WriteFixtureXlsx(path("shared.xlsx"), {ContactSheet(), {QStringLiteral("Other"), {{Txt("x")}}}}));
    ASSERT_TRUE(WriteFixtureXlsx(path("inline.xlsx"), {ContactSheet()}, true));
    // The first line ends in CRLF and the others in LF, and the quoted field keeps its inner
    // blank; the formula column holds its plain value 5.
    const QByteArray csv = U("姓名,手机,QQ,生日,单位,说明\r\n\"张 三\",13912345678,123456789,1980-05-17,红星厂,1.5\n"
                             "  ,13800000000\n李四,0571-88886666,987654321012,,,5\n")
                               .toUtf8();
    WriteBytes(path("utf8.csv"), csv);
    // Same text in GBK, so the reader must tell the encoding from the bytes.
    WriteBytes(path("gbk.csv"), ToGbk(QString::fromUtf8(csv)));
    for (const QString &file : {path("shared.xlsx"), path("inline.xlsx"), path("utf8.csv"), path("gbk.csv"),
                                FixtureXlsPath()}) {
        SCOPED_TRACE(file.toStdString());
        QString error;
        auto book = OpenSheetBook(file, &error);
        ASSERT_TRUE(book) << error.toStdString();
        ASSERT_TRUE(book->selectSheet(0, &error)) << error.toStdString();
        // Four rows and six columns, the width set by the widest row, not by the short rows 3 and
        // 4.
        EXPECT_EQ(book->rowCount(), 4);
        EXPECT_EQ(book->columnCount(), 6);
        EXPECT_EQ(book->cell(1, 1), U("姓名"));
        EXPECT_EQ(book->cell(2, 1), U("张 三"));
        // A double such as 13912345678.0 must come back with no decimal point or exponent.
        EXPECT_EQ(book->cell(2, 2), QStringLiteral("13912345678"));
        EXPECT_EQ(book->cell(2, 3), QStringLiteral("123456789"));
        EXPECT_EQ(book->cell(2, 4), QStringLiteral("1980-05-17"));
        EXPECT_EQ(book->cell(2, 6), QStringLiteral("1.5"));
        EXPECT_EQ(book->cell(3, 2), QStringLiteral("13800000000"));
        EXPECT_EQ(book->cell(4, 2), QStringLiteral("0571-88886666"));
        EXPECT_EQ(book->cell(4, 3), QStringLiteral("987654321012"));
        // A cell left out inside the sheet and a position past its end (9, 9) both give a null
        // string.
        EXPECT_EQ(book->cell(4, 4), QString());
        EXPECT_EQ(book->cell(9, 9), QString());
        if (!file.endsWith(QLatin1String(".xls"))) {
            // The xls fixture is excluded from the formula check.
            EXPECT_EQ(book->cell(4, 6), QStringLiteral("5")); // the formula's value
        }
    }
}

TEST_F(SheetReaderTest, SheetsAreListedAndChosenByPosition)
{
    ASSERT_TRUE(WriteFixtureXlsx(path("two.xlsx"), {ContactSheet(), {QStringLiteral("Other"), {{Txt("x")}}}}));
    for (const QString &file : {path("two.xlsx"), FixtureXlsPath()}) {
        QString error;
        auto book = OpenSheetBook(file, &error);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->sheetNames(), (QStringList{U("通讯录"), QStringLiteral("Other")}));
        ASSERT_TRUE(book->selectSheet(1, &error));
        EXPECT_EQ(book->cell(1, 1), QStringLiteral("x"));
        // An out-of-range index fails and leaves the earlier choice, sheet 1, selected.
        EXPECT_FALSE(book->selectSheet(2, &error));
        EXPECT_EQ(book->currentSheet(), 1);
    }
    QString error;
    auto xls = OpenSheetBook(FixtureXlsPath(), &error);
    ASSERT_TRUE(xls->selectSheet(1, &error));
    // The fixture's second sheet reaches column 30, which is AD.
    EXPECT_EQ(xls->columnCount(), 30);
    EXPECT_EQ(xls->cell(5, 30), QStringLiteral("far"));
}

TEST_F(SheetReaderTest, ColumnsBeyondZzAreRead)
{
    // 705 default cells, all skipped by the writer except index 704, so only column 705 holds
    // data.
    FixtureSheet wide{QStringLiteral("wide"), {QVector<FixtureCell>(705)}};
    wide.rows[0][704] = Txt(QStringLiteral("far"));
    ASSERT_TRUE(WriteFixtureXlsx(path("wide.xlsx"), {wide}));
    QString error;
    auto book = OpenSheetBook(path("wide.xlsx"), &error);
    ASSERT_TRUE(book && book->selectSheet(0, &error));
    EXPECT_EQ(book->columnCount(), 705);
    // 705 = 1×676 + 1×26 + 3, which is A, A, C.
    EXPECT_EQ(SheetColumnName(book->columnCount()), QStringLiteral("AAC"));
    EXPECT_EQ(book->cell(1, SheetColumnNumber(QStringLiteral("AAC"))), QStringLiteral("far"));
}

TEST_F(SheetReaderTest, FilesThatAreNoWorkbookAreRefusedWithAMessage)
{
    ASSERT_TRUE(WriteFixtureXlsx(path("good.xlsx"), {ContactSheet()}));
    QFile good(path("good.xlsx"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray xlsx = good.readAll();
    QFile xlsFile(FixtureXlsPath());
    ASSERT_TRUE(xlsFile.open(QIODevice::ReadOnly));
    const QByteArray xls = xlsFile.readAll();
    // An empty file, a zip cut to half its size and an xls cut to 600 bytes each get their own
    // message.
    WriteBytes(path("empty.xls"), {});
    WriteBytes(path("cut.xlsx"), xlsx.left(xlsx.size() / 2));
    WriteBytes(path("cut.xls"), xls.left(600));
    // A workbook that declares itself encrypted: its WRITEACCESS record turned
    // into a FILEPASS record.
    const qsizetype writeAccess = xls.indexOf(QByteArray("\x5c\x00\x70\x00", 4));
    ASSERT_GT(writeAccess, 0);
    WriteBytes(path("locked.xls"), xls.left(writeAccess) + QByteArray("\x2f\x00", 2) + xls.mid(writeAccess + 2));
    WriteBytes(path("note.xls"), "just some text, not a workbook\n");
    WriteBytes(path("picture.csv"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // Missing files and directories are both "unreadable"; text and binary data that is no
    // workbook gets the same message whatever its extension.
    const std::pair<QString, QString> cases[] = {
        {path("missing.xls"), SheetUnreadableMessage()},   {path("empty.xls"), SheetEmptyFileMessage()},
        {path("cut.xlsx"), SheetDamagedMessage()},         {path("cut.xls"), SheetDamagedMessage()},
        {path("note.xls"), SheetNotWorkbookMessage()},     {path("picture.csv"), SheetNotWorkbookMessage()},
        {dir.path(), SheetUnreadableMessage()},            {path("locked.xls"), SheetProtectedMessage()},
    };
    for (const auto &[file, message] : cases) {
        QString error;
        EXPECT_FALSE(OpenSheetBook(file, &error)) << file.toStdString();
        EXPECT_EQ(error, message) << file.toStdString();
    }
}

TEST(SheetTextTest, NumbersAndDatesBecomeTextByFixedRules)
{
    const std::pair<double, const char *> numbers[] = {
        {13912345678.0, "13912345678"}, {0, "0"},        {-42, "-42"}, {1.5, "1.5"},
        {0.1 + 0.2, "0.3"},             {1e20, "1e+20"}, {123456789012345.0, "123456789012345"}};
    for (const auto &[n, text] : numbers)
        EXPECT_EQ(SheetNumberText(n), QString::fromLatin1(text)) << n;
    const std::pair<double, const char *> days[] = {
        {1, "1900-01-01"}, {59, "1900-02-28"}, {61, "1900-03-01"}, {29358, "1980-05-17"}, {29358.75, "1980-05-17"},
        {-1, ""}};
    for (const auto &[serial, text] : days)
        EXPECT_EQ(SheetSerialDate(serial), QString::fromLatin1(text)) << serial;
    // With the second argument set, serial 0 is 1 January 1904 instead.
    EXPECT_EQ(SheetSerialDate(0, true), QStringLiteral("1904-01-01"));
}

TEST(SheetTextTest, DateFormatsAreToldFromNumbersAndTimes)
{
    // Codes with only hours, minutes and seconds count as times, not dates; letters inside quotes
    // or after an underscore do not count.
    const std::pair<const char *, bool> codes[] = {
        {"yyyy-mm-dd", true},   {"yyyy\"年\"m\"月\"d\"日\"", true}, {"[$-804]mmm d", true}, {"m/d/yy", true},
        {"mmm", true},          {"General", false},                  {"0.00", false},        {"h:mm", false},
        {"[h]:mm:ss", false},   {"\"day\" 0", false},                {"0_d", false},         {"#,##0;[Red]-#,##0", false}};
    for (const auto &[code, isDate] : codes)
        EXPECT_EQ(IsDateFormatCode(QString::fromUtf8(code)), isDate) << code;
}

TEST(SheetColumnNameTest, NamesAndNumbersGoBothWays)
{
    // Bijective base 26: 702 = 26×26 + 26 is ZZ, and one more gives AAA.
    const std::pair<int, const char *> cases[] = {{1, "A"},   {26, "Z"},    {27, "AA"},  {52, "AZ"},
                                                  {53, "BA"}, {702, "ZZ"},  {703, "AAA"}, {16384, "XFD"}};
    for (const auto &[n, name] : cases) {
        EXPECT_EQ(SheetColumnName(n), QString::fromLatin1(name)) << n;
        EXPECT_EQ(SheetColumnNumber(QString::fromLatin1(name)), n) << name;
    }
    // Lower case is accepted: a = 1, d = 4, so 1×26 + 4 = 30.
    EXPECT_EQ(SheetColumnNumber(QStringLiteral("ad")), 30);
    // Past XFD is no column (seven letters once overflowed into a number).
    for (const char *bad : {"", "A1", "-", "AAAAAAAA", "XFE", "ZZZ", "AAAA", "ZZZZZZZ", "FXSHRXW"})
        EXPECT_EQ(SheetColumnNumber(QString::fromLatin1(bad)), 0) << bad;
    // Zero has no name and gives a null string.
    EXPECT_EQ(SheetColumnName(0), QString());
}

} // namespace
