// hbtool import-phonebook: the window's import from the command line.
#include "ImportFixtures.h"
#include "TestSupport.h"

#include "core/settings/Settings.h"
#include "core/db/RecordSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Exit code and the trimmed standard output and error of one hbtool run.
struct ToolRun
{
    int code;
    QString out;
    QString err;
};

// Runs hbtool from HB_PROGRAM_DIR, or else from the test program's folder, with import-phonebook
// ahead of the given arguments. A missing tool gives code −1 with the folder in err, so the
// expectations fail showing why. A run is waited for up to 60 seconds.
ToolRun ImportTool(const QStringList &args)
{
    QString dir = qEnvironmentVariable("HB_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    const QString tool = QDir(dir).filePath(QStringLiteral("hbtool"));
    if (!QFileInfo::exists(tool))
        return {-1, {}, QStringLiteral("no hbtool in ") + dir};
    QProcess p;
    p.start(tool, QStringList{QStringLiteral("import-phonebook")} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

TEST(ImportToolTest, ImportsWithTheWindowsChoicesAndPrintsTheCounts)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("book.dll"));
    MakeDatabase(db);
    const QString xls = FixtureXlsPath();
    const QString friends = QString::fromUtf8("朋友");
    const QString sheet = QString::fromUtf8("通讯录");
    struct Case
    {
        QStringList args;
        int code;
        const char *out;
        const char *err;
    };
    // Arguments are the database, workbook, sheet, first and last row and class, then FIELD=LETTER
    // pairs; movetel shows a field name in lower case is taken. Success prints
    // imported|noName|noClass|alreadyThere and exits 0: rows 2..4 store two and count one without
    // a name. Each refusal exits 1 with the window's message on standard error.
    const Case cases[] = {
        {{db, xls, sheet, "2", "4", friends, "UName=A", "movetel=B", "QQ=C"}, 0, "2|1|0|0", ""},
        // The same rows again: both already there, nothing stored twice.
        {{db, xls, sheet, "2", "4", friends, "UName=A", "movetel=B", "QQ=C"}, 0, "0|1|0|2", ""},
        {{db, xls, sheet, "0", "4", friends, "UName=A"}, 1, "", "导入起始行错误!"},
        {{db, xls, sheet, "4", "2", friends, "UName=A"}, 1, "", "导入终止行比起始行小!"},
        {{db, xls, "Nope", "2", "4", friends, "UName=A"}, 1, "", "工作表没有打开!"},
        {{db, xls, sheet, "2", "4", QString::fromUtf8("外人"), "UName=A"}, 1, "", "请给分类选择数据!"},
        {{db, xls, sheet, "2", "4", friends, "MoveTel=B"}, 1, "", "姓名为必选项!"},
        {{db, xls, sheet, "2", "4", friends, "UName=A", "Fax=AZ"}, 1, "", "请给传真号码选择数据!"},
        {{db, dir.filePath("none.xls"), sheet, "2", "4", friends, "UName=A"}, 1, "", "无法读取该文件!"},
    };
    for (const Case &k : cases) {
        const ToolRun r = ImportTool(k.args);
        EXPECT_EQ(r.code, k.code) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf8(k.out));
        EXPECT_EQ(r.err, QString::fromUtf8(k.err));
    }
    // Opened after all runs, the book holds only the first run's two contacts, so the repeat and
    // the refusals stored nothing.
    Database check;
    check.open(db, DatabaseKey(), Database::Journal::AsFound);
    RecordSet rs = check.query(QStringLiteral("SELECT * FROM TelNote ORDER BY ID"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.text("UName"), QString::fromUtf8("张三"));
    EXPECT_EQ(rs.text("MoveTel"), QStringLiteral("13912345678"));
    EXPECT_EQ(rs.text("Class"), friends);
}

// Rows FROM..TO stop at the sheet's last row: TO = 999999999 on a 31-row sheet
// once walked every row to it, minutes with the book's write lock held. A
// refused import leaves the book's file as it was.
TEST(ImportToolTest, TheEndRowStopsAtTheSheetsEndAndRefusalsLeaveTheBook)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("book.dll"));
    MakeDatabase(db);
    FixtureSheet sheet{QStringLiteral("S"), {{Txt(QString::fromUtf8("姓名"))}}};
    for (int i = 1; i <= 30; ++i)
        sheet.rows.append({Txt(QString::fromUtf8("王五%1").arg(i))});
    const QString xlsx = dir.filePath(QStringLiteral("31.xlsx"));
    ASSERT_TRUE(WriteFixtureXlsx(xlsx, {sheet}));
    const QString friends = QString::fromUtf8("朋友");

    QElapsedTimer took;
    took.start();
    // Row 1 is the heading, so 2..999999999 imports the 30 names; the end is cut to row 31, and 30
    // seconds bounds the run.
    const ToolRun all = ImportTool({db, xlsx, "S", "2", "999999999", friends, "UName=A"});
    EXPECT_EQ(all.code, 0) << all.err.toStdString();
    EXPECT_EQ(all.out, QStringLiteral("30|0|0|0"));
    EXPECT_LT(took.elapsed(), 30000);
    // A start past the last row is an empty range, not a refusal: exit 0 and all counts 0.
    const ToolRun past = ImportTool({db, xlsx, "S", "40", "999999999", friends, "UName=A"});
    EXPECT_EQ(past.code, 0) << past.err.toStdString();
    EXPECT_EQ(past.out, QStringLiteral("0|0|0|0"));

    QFile cut(dir.filePath(QStringLiteral("cut.xls")));
    QFile whole(FixtureXlsPath());
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly) && whole.open(QIODevice::ReadOnly));
    // The first 3000 bytes of the fixture workbook make a damaged file.
    cut.write(whole.readAll().left(3000));
    cut.close();
    struct Case
    {
        QStringList args;
        const char *err;
    };
    // Letters count base 26 from A = 1. XFE = 24 × 676 + 6 × 26 + 5 = 16385, one past XFD, and
    // FXSHRXW works out to 2147483647, the largest 32-bit int. Both are refused as no name choice.
    const Case refusals[] = {
        {{db, xlsx, "S", "2", "31", friends, "UName=XFE"}, "请给姓名选择数据!"},     // past the last column
        {{db, xlsx, "S", "2", "31", friends, "UName=FXSHRXW"}, "请给姓名选择数据!"}, // once an overflow
        {{db, cut.fileName(), "S", "2", "31", friends, "UName=A"}, "该工作簿已损坏或不完整，无法导入!"},
        {{db, dir.filePath("none.xlsx"), "S", "2", "31", friends, "UName=A"}, "无法读取该文件!"},
    };
    // A file hash taken before and after each refusal shows the book file is left byte for byte as
    // it was.
    for (const Case &k : refusals) {
        const QByteArray before = FileHash(db);
        const ToolRun r = ImportTool(k.args);
        EXPECT_EQ(r.code, 1) << k.args.join(' ').toStdString();
        EXPECT_EQ(r.err, QString::fromUtf8(k.err)) << k.args.join(' ').toStdString();
        EXPECT_EQ(FileHash(db), before) << k.args.join(' ').toStdString();
    }
}

} // namespace
