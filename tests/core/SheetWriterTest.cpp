#include "TestSupport.h"
#include "core/db/RowCursor.h"
#include "core/search/base/SheetExport.h"

#include <QDir>
#include <QProcess>

namespace {

// A part of a workbook (a file in its zip) as text; what went wrong when it
// cannot be read.
QByteArray workbookPart(const QString &path, const QString &part)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
             path, part});
    p.waitForFinished(60000);
    if (p.exitCode() != 0)
        return "unreadable: " + p.readAllStandardError();
    return p.readAllStandardOutput();
}

int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// Every kind of column with a cell of each type the engine may hand back,
// text that does not survive decoding among them.
class SheetWriterTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db().exec(QStringLiteral("CREATE TABLE Cells (Id INTEGER PRIMARY KEY, T, M, Q, D, C)"));
        // One row per case; columns without a declared type keep what is stored.
        const char *const rows[] = {
            "'张三', 1234, 3, '2024-03-01 08:05:00', 3",
            "'李四 说明', 1234.5, 2.25, '2024-03-01', '12'",
            "CAST(X'E4B8' AS TEXT), '1,234.50', '7', '2024-02-30 00:00:00', 2.5",          // cut off
            "CAST(X'EFBBBF41' AS TEXT), '  ', '', '2024年03月01', 'abc'",                   // byte order mark
            "CAST(X'C080' AS TEXT), X'3132', NULL, 20240301, NULL",                        // overlong form
            "CAST(X'EDA080' AS TEXT), -0.005, -1, '1899-12-31', ' 4 '",                    // surrogate
            "CAST(X'F4908080' AS TEXT), 9007199254740993, 1e300, '2024-03-01 25:00:00', 1e20", // past U+10FFFF
            "CAST(X'80' AS TEXT), NULL, NULL, '9999-12-31 23:59:59', NULL",                // lone continuation
            "CAST(X'F5808080' AS TEXT), 'x', 0, '2024-3-1', ''",
            "CAST(X'610062' AS TEXT), '', 0.1, '', 0",                                     // NUL inside
            "char(1, 9, 10, 0x1F), ' 12.5 ', '3.0', '  ', X'31'",                          // control characters
            "42, 3, 3, '2024-03-01 08:05', 7",
            "1.5, 'abc', 'abc', '0000-01-01', -3",
            "X'E5BCA0', 1, 1, X'323032342D30332D3031', 1",                                 // blobs
            "NULL, NULL, NULL, NULL, NULL",
            "'𠀀𪚥 emoji 😀 \U0001F600', 100, 100, '2024-12-31 23:59:59', 100",
        };
        Transaction t(db());
        for (const char *r : rows)
            db().exec(QStringLiteral("INSERT INTO Cells (T, M, Q, D, C) VALUES (%1)").arg(QString::fromUtf8(r)));
        t.commit();
    }

    const QVector<SearchColumn> columns{{QStringLiteral("T"), QStringLiteral("文本"), ColumnKind::Text, 90},
                                        {QStringLiteral("M"), QStringLiteral("金额"), ColumnKind::Money, 80},
                                        {QStringLiteral("Q"), QStringLiteral("数量"), ColumnKind::Money, 60},
                                        {QStringLiteral("D"), QStringLiteral("日期"), ColumnKind::Date, 90},
                                        {QStringLiteral("C"), QStringLiteral("次数"), ColumnKind::Count, 50},
                                        {QStringLiteral("Gone"), QStringLiteral("无"), ColumnKind::Text, 50}};
    const SearchStatement statement{QStringLiteral("SELECT Id, T, M, Q, D, C FROM Cells ORDER BY Id"), {}};
};

} // namespace

// The rows written as the statement yields them give the sheet the stored
// result gives, cell for cell.
TEST_F(SheetWriterTest, StreamedRowsWriteTheSameSheetAsTheStoredResult)
{
    const QString stored = dataPath(QStringLiteral("stored.xlsx"));
    const QString streamed = dataPath(QStringLiteral("streamed.xlsx"));
    ASSERT_EQ(WriteSearchWorkbook(stored, QStringLiteral("清单"), columns, RunSearch(db(), statement, QString())),
              QString());
    int rows = -1;
    ASSERT_EQ(WriteStatementWorkbook(streamed, QStringLiteral("清单"), columns, db(), statement, &rows), QString());
    EXPECT_EQ(rows, 16);

    const QByteArray sheet = workbookPart(stored, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_TRUE(sheet.contains("<mergeCell ref=\"A1:F1\"/>")) << sheet.constData();
    ASSERT_TRUE(sheet.contains("<row r=\"18\"")) << sheet.constData();
    EXPECT_EQ(workbookPart(streamed, QStringLiteral("xl/worksheets/sheet1.xml")), sheet);
    EXPECT_EQ(workbookPart(streamed, QStringLiteral("xl/styles.xml")),
              workbookPart(stored, QStringLiteral("xl/styles.xml")));

    // The writer on its own gives the same sheet from the values.
    const QString byValues = dataPath(QStringLiteral("values.xlsx"));
    SheetWriter writer;
    ASSERT_EQ(writer.open(byValues, QStringLiteral("清单"), SheetColumnsOf(columns)), QString());
    RowCursor cursor(db(), statement.sql);
    while (cursor.next()) {
        QVariantList values;
        for (int c = 1; c <= 5; ++c)
            values << cursor.value(c);
        ASSERT_TRUE(writer.addRow(values));
    }
    EXPECT_EQ(writer.rowCount(), 16);
    ASSERT_EQ(writer.finish(), QString());
    EXPECT_EQ(workbookPart(byValues, QStringLiteral("xl/worksheets/sheet1.xml")), sheet);
}

// A statement that fails part of the way leaves no workbook, finished or not,
// and no file open; one dropped before it is finished neither.
TEST_F(SheetWriterTest, WorkbookGivenUpLeavesNothingBehind)
{
    const QString folder = dataPath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const int before = openFiles();
    const SearchStatement failing{
        QStringLiteral("SELECT Id, T, CASE WHEN Id = 3 THEN abs(-9223372036854775807 - 1) ELSE M END AS M, Q, D, C "
                       "FROM Cells ORDER BY Id"),
        {}};
    EXPECT_THROW(WriteStatementWorkbook(folder + QStringLiteral("/a.xlsx"), QStringLiteral("清单"), columns, db(),
                                        failing),
                 DbError);
    {
        SheetWriter writer;
        ASSERT_EQ(writer.open(folder + QStringLiteral("/b.xlsx"), QStringLiteral("清单"), SheetColumnsOf(columns)),
                  QString());
        for (int i = 0; i < 1000; ++i)
            writer.addRow(QVariantList{QStringLiteral("张三"), 100, 1, QStringLiteral("2024-03-01"), 1});
    }
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(openFiles(), before);
}
