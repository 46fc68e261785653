// hbtool import-phonebook: the window's import from the command line.
#include "ImportFixtures.h"
#include "TestSupport.h"

#include "core/Settings.h"
#include "core/db/RecordSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    int code;
    QString out;
    QString err;
};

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
    Database check;
    check.open(db, DatabaseKey(), Database::Journal::AsFound);
    RecordSet rs = check.query(QStringLiteral("SELECT * FROM TelNote ORDER BY ID"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.text("UName"), QString::fromUtf8("张三"));
    EXPECT_EQ(rs.text("MoveTel"), QStringLiteral("13912345678"));
    EXPECT_EQ(rs.text("Class"), friends);
}

} // namespace
