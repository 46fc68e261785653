// hbtool calc: the engine fed from the command line.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Holds what one run of the tool produced: its exit code and its standard output, trimmed. Code -1
// is set only by Calc when no tool is found, and every test checks it before comparing anything
// else.
struct CalcRun
{
    int code;
    QString out;
};

// HB_PROGRAM_DIR, when set, overrides the test binary's own directory as the place to look for
// hbtool. The keys follow "calc" as separate arguments. The call waits up to 30 seconds and
// returns the exit code with the output read as UTF-8.
CalcRun Calc(const QStringList &keys)
{
    QString dir = qEnvironmentVariable("HB_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    const QString tool = QDir(dir).filePath(QStringLiteral("hbtool"));
    if (!QFileInfo::exists(tool))
        return {-1, QStringLiteral("no hbtool in ") + dir};
    QProcess p;
    p.start(tool, QStringList{QStringLiteral("calc")} + keys);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

TEST(HbtoolCalc, PrintsDisplayExpressionAndMark)
{
    // Each output is display, expression line and memory mark joined by "|". For example,
    // "15|12+3*|" means display 15, expression 12+3* and no mark. Rows whose keys fail conversion
    // print "error||" yet still expect exit code 0.
    const struct { QStringList keys; const char *out; } cases[] = {
        {{"1", "2", "+", "3", "="}, "15||"},
        {{"1", "2", "+", "3", "*"}, "15|12+3*|"},
        {{"12", "/", "0", "="}, "除数不能为零||"},
        {{"12", "/", "0", "=", "C"}, "0||"},
        {{"7", "+", "+"}, "14|7+7+|"},
        {{"1", "6", "Sqrt"}, "4.||"},
        {{"5", "MS", "CE", "3", "M+"}, "8||M"},
        {{"1", "2", "3", "←Backspace"}, "12||"},
        {{"1", "+/-", "Sqrt"}, "0.||"},
        {{"0", "."}, "0.||"},
        {{"paste:1,234.5"}, "1234.5||"},
        {{"paste:1,234.5", "+", "1", "="}, "1235.5||"},
        {{"C", "5", "MS", "C", "3", "MR", "+", "2", "="}, "7||M"},
        {{"5", "MS", "C", "3", "M+", "+", "1", "="}, "9||M"},
        {{"200", "*", "5", "%"}, "10||"},
        {{"200", "+", "10", "%"}, "220||"},
        {{"200", "-", "10", "%"}, "180||"},
        {{"200", "/", "5", "%"}, "4000||"},
        {{"5", "%"}, "0.05||"},
        {{"1234", "=", "数字分组", "+"}, "error||"},
        {{"5", "MS", "MC", "M+"}, "error||"},
    };
    for (const auto &c : cases) {
        const CalcRun r = Calc(c.keys);
        ASSERT_NE(r.code, -1) << r.out.toStdString();
        EXPECT_EQ(r.code, 0) << c.keys.join(u' ').toStdString();
        EXPECT_EQ(r.out.toStdString(), c.out) << c.keys.join(u' ').toStdString();
    }
}

// A caption the engine does not know, such as Tan, gives exit code 2 and no output at all.
TEST(HbtoolCalc, UnknownKey)
{
    const CalcRun r = Calc({QStringLiteral("1"), QStringLiteral("Tan")});
    ASSERT_NE(r.code, -1) << r.out.toStdString();
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.isEmpty());
}

} // namespace
