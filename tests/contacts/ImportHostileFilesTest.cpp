// Workbooks from elsewhere: long cells, sparse and swollen packages, readers
// that crash or run away. The import reads them in a separate process under
// limits; whatever the file does, the caller goes on with a message.
#include "ImportFixtures.h"

#include "contacts/base/SheetReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs a Python 3 script of the system (its xlwt and zipfile write the
// fixtures); false with its messages when it failed.
bool RunPython(const QString &script, const QStringList &args, QString *messages = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    const bool done = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (messages)
        *messages = QString::fromUtf8(p.readAllStandardError());
    return done;
}

// Restores the separate reader's default program and limits after a test.
class SheetReaderSetupGuard
{
public:
    SheetReaderSetupGuard() : m_saved(SheetReaderSettings()) {}
    ~SheetReaderSetupGuard() { SheetReaderSettings() = m_saved; }

private:
    SheetReaderSetup m_saved;
};

class HostileFilesTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    SheetReaderSetupGuard guard;
};

// A valid Excel 97-2003 workbook with cells longer than one record holds:
// 8,300 and 20,000 Chinese characters once crashed the reading library or were
// refused as damaged; a cell holds up to 32,767 characters.
TEST_F(HostileFilesTest, LongCellsOfAnExcel97WorkbookAreReadWhole)
{
    const QString xls = path(QStringLiteral("long.xls"));
    QString messages;
    ASSERT_TRUE(RunPython(QStringLiteral(R"(
import sys, xlwt
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('长文本')
ws.write(0, 0, '姓名'); ws.write(0, 1, '说明')
for i, text in enumerate(['中' * 8300, '文' * 20000, '字' * 32767, 'n' * 32767, '短']):
    ws.write(i + 1, 0, '张三%d' % i)
    ws.write(i + 1, 1, text)
ws.write(6, 0, 13912345678)
wb.save(sys.argv[1])
)"),
                          {xls}, &messages))
        << messages.toStdString();
    QString error;
    auto book = OpenSheetBook(xls, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheetNames(), QStringList{QString::fromUtf8("长文本")});
    ASSERT_TRUE(book->selectSheet(0, &error)) << error.toStdString();
    EXPECT_EQ(book->rowCount(), 7);
    EXPECT_EQ(book->columnCount(), 2);
    const QString expected[] = {QString(8300, QChar(u'中')), QString(20000, QChar(u'文')),
                                QString(32767, QChar(u'字')), QString(32767, QLatin1Char('n')),
                                QString::fromUtf8("短")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(book->cell(i + 2, 1), QString::fromUtf8("张三%1").arg(i)) << i;
        EXPECT_EQ(book->cell(i + 2, 2).size(), expected[i].size()) << i;
        EXPECT_TRUE(book->cell(i + 2, 2) == expected[i]) << i;
    }
    // The strings after the long ones are still in their places.
    EXPECT_EQ(book->cell(7, 1), QStringLiteral("13912345678"));
}

// The sheet keeps only the cells that hold text: a 30 KB package with a cell
// in column XFD on 5,000 rows once took 2 GB.
TEST_F(HostileFilesTest, ACellInTheLastColumnOnEveryRowIsStoredSparsely)
{
    const QString xlsx = path(QStringLiteral("sparse.xlsx"));
    QString messages;
    ASSERT_TRUE(RunPython(QStringLiteral(R"(
import sys, zipfile
rows = ''.join('<row r="%d"><c r="A%d" t="inlineStr"><is><t>n%d</t></is></c>'
               '<c r="XFD%d" t="inlineStr"><is><t>far</t></is></c></row>' % (r, r, r, r) for r in range(1, 5001))
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', '<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr('xl/worksheets/sheet1.xml', '<worksheet><sheetData>' + rows + '</sheetData></worksheet>')
)"),
                          {xlsx}, &messages))
        << messages.toStdString();
    EXPECT_LT(QFileInfo(xlsx).size(), 100 * 1024);
    // A tight memory limit for the reader: the dense rows of old took 2 GB.
    SheetReaderSettings().memoryBytes = 256ll * 1024 * 1024;
    QString error;
    auto book = OpenSheetBook(xlsx, &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_TRUE(book->selectSheet(0, &error)) << error.toStdString();
    EXPECT_EQ(book->rowCount(), 5000);
    EXPECT_EQ(book->columnCount(), 16384);
    EXPECT_EQ(book->cell(4321, 1), QStringLiteral("n4321"));
    EXPECT_EQ(book->cell(4321, 16384), QStringLiteral("far"));
    EXPECT_EQ(book->cell(4321, 16383), QString());
}

// A 528 KB package whose sheet is 511 MB of blanks once took 2.6 GB: the
// package is read as it is unpacked, and a run of that length is no sheet.
TEST_F(HostileFilesTest, APartSwollenWithBlanksIsRefusedWithoutFillingTheMemory)
{
    const QString xlsx = path(QStringLiteral("blanks.xlsx"));
    QString messages;
    ASSERT_TRUE(RunPython(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', '<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
    with z.open('xl/worksheets/sheet1.xml', 'w') as f:
        f.write(b'<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>x</t></is></c></row>')
        block = b' ' * (1 << 20)
        for i in range(160):
            f.write(block)
        f.write(b'</sheetData></worksheet>')
)"),
                          {xlsx}, &messages))
        << messages.toStdString();
    EXPECT_LT(QFileInfo(xlsx).size(), 1024 * 1024);
    SheetReaderSettings().memoryBytes = 256ll * 1024 * 1024;
    QString error;
    auto book = OpenSheetBook(xlsx, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_FALSE(book->selectSheet(0, &error));
    EXPECT_EQ(error, SheetDamagedMessage());
}

// Past two million cells or 512 MB a sheet is refused with its message.
TEST(SheetCellsTest, StoringStopsPastTheCellOrMemoryBudget)
{
    SheetCells many;
    bool within = true;
    for (qint64 i = 0; i < SheetCellBudget && within; ++i)
        within = many.set(int(i / 1000) + 1, int(i % 1000) + 1, QStringLiteral("x"));
    EXPECT_TRUE(within);
    EXPECT_FALSE(many.set(1048576, 1, QStringLiteral("x")));
    EXPECT_TRUE(many.overBudget());

    // Large texts (one shared string here; counted as the sheet would hold them).
    const QString big(8 * 1024 * 1024, QLatin1Char('y'));
    SheetCells large;
    int stored = 0;
    while (large.set(stored + 1, 1, big))
        ++stored;
    EXPECT_EQ(stored, int(SheetMemoryBudget / (big.size() * 2)) - 1);
    EXPECT_TRUE(large.overBudget());

    // Rewriting a cell counts its new text, not both.
    SheetCells again;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(again.set(1, 1, big));
    EXPECT_FALSE(again.overBudget());
    EXPECT_EQ(again.data.size(), 1);
}

// A reader that crashes, runs away or answers nonsense costs its own process:
// the caller says "文件无法读取" within the time limit and goes on.
TEST_F(HostileFilesTest, AReaderThatCrashesOrRunsAwayBecomesAMessage)
{
    const QString xlsx = path(QStringLiteral("good.xlsx"));
    ASSERT_TRUE(WriteFixtureXlsx(xlsx, {{QStringLiteral("S"), {{Txt(QStringLiteral("x"))}}}}));
    struct Case
    {
        const char *what;
        const char *script; // sh -c
    };
    const Case cases[] = {
        {"a crash", "kill -SEGV $$"},
        {"an abort", "kill -ABRT $$"},
        {"no end", "exec sleep 60"},
        {"nonsense", "echo not a reply"},
        {"nothing", "exit 0"},
        {"a failure", "exit 3"},
    };
    SheetReaderSettings().seconds = 2;
    for (const Case &k : cases) {
        SheetReaderSettings().program = QStringLiteral("/bin/sh");
        SheetReaderSettings().arguments = {QStringLiteral("-c"), QString::fromLatin1(k.script),
                                           QStringLiteral("reader")};
        QElapsedTimer took;
        took.start();
        QString error;
        EXPECT_FALSE(OpenSheetBook(xlsx, &error)) << k.what;
        EXPECT_EQ(error, QString::fromUtf8("文件无法读取")) << k.what;
        EXPECT_LT(took.elapsed(), 10000) << k.what;
    }
    // A crash while a sheet is read: the workbook opened, the sheet is refused.
    SheetReaderSettings().program.clear();
    SheetReaderSettings().arguments.clear();
    QString error;
    auto book = OpenSheetBook(xlsx, &error);
    ASSERT_TRUE(book) << error.toStdString();
    SheetReaderSettings().program = QStringLiteral("/bin/sh");
    SheetReaderSettings().arguments = {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$"), QStringLiteral("r")};
    EXPECT_FALSE(book->selectSheet(0, &error));
    EXPECT_EQ(error, QString::fromUtf8("文件无法读取"));
    EXPECT_EQ(book->currentSheet(), -1);
}

// The reader runs with its limits of memory and processor time set, and
// without core files.
TEST_F(HostileFilesTest, TheReaderRunsUnderItsLimits)
{
    const QString seen = path(QStringLiteral("limits.txt"));
    SheetReaderSettings().program = QStringLiteral("/usr/bin/python3");
    SheetReaderSettings().arguments = {QStringLiteral("-c"), QStringLiteral(R"(
import resource, sys
with open(sys.argv[1], 'w') as f:
    for r in (resource.RLIMIT_DATA, resource.RLIMIT_CPU, resource.RLIMIT_CORE):
        f.write('%d %d\n' % resource.getrlimit(r))
)"),
                                       seen};
    SheetReaderSettings().memoryBytes = 300ll * 1024 * 1024;
    SheetReaderSettings().seconds = 7;
    QString error;
    EXPECT_FALSE(OpenSheetBook(path(QStringLiteral("any.xlsx")), &error));
    QFile f(seen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(lines[0], QStringLiteral("314572800 314572800"));
#endif
    EXPECT_EQ(lines[1].section(QLatin1Char(' '), 0, 0), QStringLiteral("7"));
    EXPECT_EQ(lines[2], QStringLiteral("0 0"));
}

} // namespace
