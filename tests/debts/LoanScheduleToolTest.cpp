/*
 * Runs the hbtool executable's loan-schedule command as a child process and checks its text output
 * against the worked figures of the schedule tests. Each run starts the tool from the program
 * folder with principal, rate, months, method name, start date and an optional
 * prepay=date:amount:mode argument. It waits up to a minute and keeps the exit code, the non-empty
 * stdout lines and the trimmed stderr. On success the tool prints one pipe-separated line for each
 * instalment and prepayment, then a total line. Bad input must exit with 1, print no rows and put
 * the panels' message on stderr.
 */
#include "core/settings/AppPaths.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    // Stays −1 if the tool does not finish in time, which fails every exit-code check.
    int exit = -1;
    QStringList out;
    QString err;
};

ToolRun hbtool(const QStringList &args)
{
    QProcess p;
    p.start(QDir(ProgramFolder()).filePath(QStringLiteral("hbtool")), QStringList{QStringLiteral("loan-schedule")} + args);
    ToolRun r;
    // Waits 60,000 ms; on timeout the empty default result is returned without reading any output.
    if (!p.waitForFinished(60000))
        return r;
    r.exit = p.exitCode();
    // SkipEmptyParts drops the empty piece after the final newline, so size() counts only printed
    // lines.
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

TEST(LoanScheduleTool, PrintsEveryInstalmentAndTheTotals)
{
    const ToolRun r = hbtool({"100000", "4.9", "36", "annuity", "2024-01-31"});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    // 36 instalments and the total line.
    ASSERT_EQ(r.out.size(), 37);
    EXPECT_EQ(r.out[0], QStringLiteral("1|2024-02-29|2992.60|2584.27|408.33|97415.73"));
    EXPECT_EQ(r.out[1].section(QLatin1Char('|'), 0, 1), QStringLiteral("2|2024-03-31"));
    EXPECT_EQ(r.out[35], QStringLiteral("36|2027-01-31|2992.69|2980.52|12.17|0.00"));
    // The total line holds payments, principal and interest: 100,000.00 + 7,733.69 = 107,733.69.
    EXPECT_EQ(r.out[36], QStringLiteral("total|107733.69|100000.00|7733.69"));

    const ToolRun p = hbtool({"100000", "4.9", "36", "principal", "2024-01-31", "prepay=2025-02-10:20000:keep-payment"});
    ASSERT_EQ(p.exit, 0) << p.err.toStdString();
    EXPECT_EQ(p.out[12], QStringLiteral("prepay|2025-02-10|20000.00|20000.00|0.00|46666.64"));
    EXPECT_EQ(p.out[13], QStringLiteral("13|2025-02-28|2968.34|2777.78|190.56|43888.86"));
    EXPECT_EQ(p.out.last(), QStringLiteral("total|105848.24|100000.00|5848.24"));
    // 29 instalments, the prepay line and the total line.
    EXPECT_EQ(p.out.size(), 29 + 1 + 1);
}

TEST(LoanScheduleTool, BadInputGivesThePanelsMessage)
{
    const struct
    {
        QStringList args;
        QString message;
    } cases[] = {
        {{"abc", "4.9", "36", "annuity", "2024-01-31"}, QStringLiteral("借入金额录入有误！")},
        {{"0", "4.9", "36", "annuity", "2024-01-31"}, QStringLiteral("借入金额应大于0！")},
        {{"100000", "x", "36", "annuity", "2024-01-31"}, QStringLiteral("年利率录入有误！")},
        {{"100000", "101", "36", "annuity", "2024-01-31"}, QStringLiteral("年利率录入有误！")},
        {{"100000", "4.9", "0", "annuity", "2024-01-31"}, QStringLiteral("还款期限录入有误！")},
        {{"100000", "4.9", "36", "flat", "2024-01-31"}, QStringLiteral("利息计算方式不能为空！")},
        {{"100000", "4.9", "36", "annuity", "2024-02-30"}, QStringLiteral("借入日期录入有误！")},
        {{"100000", "4.9", "36", "annuity", "2024-01-31", "prepay=2025-02-10:20000"}, QStringLiteral("提前还款录入有误！")},
        {{"100000", "4.9", "36", "annuity", "2024-01-31", "prepay=2025-02-10:200000:keep-term"},
         QStringLiteral("提前还款金额超过剩余本金！")},
        {{"100000", "4.9", "36", "annuity", "2024-01-31", "prepay=2030-01-01:100:keep-term"},
         QStringLiteral("提前还款日期晚于最后一期！")},
    };
    // Each case breaks one argument. The prepay without its keep mode is malformed, 200,000
    // exceeds the principal left, and 2030 is after the last due in 2027.
    for (const auto &c : cases) {
        const ToolRun r = hbtool(c.args);
        EXPECT_EQ(r.exit, 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, c.message) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.args.join(' ').toStdString();
    }
}

} // namespace
