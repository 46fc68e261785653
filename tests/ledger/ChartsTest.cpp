/*
 * Checks that the chart queries total income and expense by month and by category within a date
 * range, and gifts by year and by relation, then checks that ChartsWindow draws, saves and prints
 * each chart kind. SetUp seeds rows on both sides of the 2025-01-01 to 2025-03-31 period,
 * including one at the last second of the period, an empty category and null amounts, so the
 * expected figures also test the boundaries and the defaults. The bars helper flattens ChartBar
 * values into strings so a whole result can be compared at once. The two screenshot tests only
 * write pictures, and only when HB_SCREENSHOT_DIR is set.
 */
#include "TestSupport.h"
#include "FindWidget.h"
#include "core/platform/Printer.h"
#include "ledger/base/ChartData.h"
#include "ledger/ChartsWindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QTest>
#include <QFileInfo>
#include <QImage>
#include <QLogValueAxis>
#include <QPieSeries>
#include <QValueAxis>

class ChartsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const char *income = "INSERT INTO InMoneyAccount (InType, InDate, InMoney) VALUES (?, ?, ?)";
        const char *expense = "INSERT INTO OutMoneyAccount (OutType, OutDate, OutMoney) VALUES (?, ?, ?)";
        db().exec(income, {"工资", "2025-01-15 00:00:00", 8000});
        db().exec(income, {"工资", "2025-03-15 00:00:00", 8000.5});
        // The last second of the period is counted: March income is expected as 8000.5 + 600 =
        // 8600.50.
        db().exec(income, {"礼金收入", "2025-03-31 23:59:59", 600});
        db().exec(income, {"工资", "2025-04-01 00:00:00", 9000}); // outside the period
        db().exec(expense, {"伙食", "2025-01-02 00:00:00", 1200});
        db().exec(expense, {"", "2025-02-02 00:00:00", 50});
        // The day before the period is left out, so January expense is expected as 1200.00, not
        // 1299.00.
        db().exec(expense, {"伙食", "2024-12-31 00:00:00", 99}); // outside the period
        // Gift totals add InMoney and LPJZ, and nulls count as zero: 2024 received is 500 + 100 =
        // 600.00, and 2025 given is 600 + 0 + 0 + 200 = 800.00.
        const char *in = "INSERT INTO InMoney (EnterName, InClientStye, InDate, InMoney, LPJZ) VALUES (?, ?, ?, ?, ?)";
        const char *out = "INSERT INTO OutMoney (EnterName, OutClientStye, OutDate, OutMoney, LPJZ) VALUES (?, ?, ?, ?, ?)";
        db().exec(in, {"张三", "朋友", "2024-05-01 00:00:00", 500, 100});
        db().exec(in, {"李四", "亲戚", "2025-05-01 00:00:00", 300, QVariant()});
        db().exec(out, {"张三", "朋友", "2025-06-01 00:00:00", 600, 0});
        db().exec(out, {"王五", "", "2025-07-01 00:00:00", QVariant(), 200});
    }
    // Each bar becomes "label first second", and the money values print with two decimals.
    static QStringList bars(const QVector<ChartBar> &v)
    {
        QStringList out;
        for (const ChartBar &b : v)
            out << b.label + " " + b.first.toString() + " " + b.second.toString();
        return out;
    }
};

TEST_F(ChartsTest, TotalsByMonthCategoryYearAndRelation)
{
    const QDate from(2025, 1, 1), to(2025, 3, 31);
    // February has no income but still gets a bar with 0.00, so every month of the period appears.
    EXPECT_EQ(bars(AccountsByMonth(db(), from, to)),
              (QStringList{"2025-01 8000.00 1200.00", "2025-02 0.00 50.00", "2025-03 8600.50 0.00"}));
    // A start date after the end date gives no bars at all.
    EXPECT_TRUE(AccountsByMonth(db(), to, from).isEmpty());

    QStringList slices;
    for (const ChartSlice &s : AccountsByCategory(db(), false, from, to))
        slices << s.label + " " + s.value.toString();
    // An expense with an empty type is shown under 未分类.
    EXPECT_EQ(slices, (QStringList{"伙食 1200.00", "未分类 50.00"}));
    slices.clear();
    for (const ChartSlice &s : AccountsByCategory(db(), true, from, to))
        slices << s.label + " " + s.value.toString();
    // Salary totals 8000 + 8000.5 = 16000.50; the April 9000 falls outside the period.
    EXPECT_EQ(slices, (QStringList{"工资 16000.50", "礼金收入 600.00"}));

    EXPECT_EQ(bars(GiftsByYear(db())), (QStringList{"2024 600.00 0.00", "2025 300.00 800.00"}));
    // Gifts with an empty relation are grouped under 未填写.
    EXPECT_EQ(bars(GiftsByRelation(db())),
              (QStringList{"朋友 600.00 600.00", "亲戚 300.00 0.00", "未填写 0.00 200.00"}));
}

TEST_F(ChartsTest, TheWindowDrawsEachChartSavesAndPrintsIt)
{
    ChartsWindow w;
    Child<QDateEdit>(&w, QStringLiteral("DateBegin"))->setDate(QDate(2025, 1, 1));
    Child<QDateEdit>(&w, QStringLiteral("DateEnd"))->setDate(QDate(2025, 3, 31));
    w.showChart(ChartsWindow::AccountsMonthly);
    // The first bar set holds income, one value per month: three months, and March's value is
    // 8600.5.
    auto *series = qobject_cast<QBarSeries *>(Child<QChartView>(&w, QStringLiteral("chartView"))->chart()->series().value(0));
    ASSERT_TRUE(series);
    EXPECT_EQ(series->barSets().at(0)->count(), 3);
    EXPECT_DOUBLE_EQ(series->barSets().at(0)->at(2), 8600.5);

    w.showChart(ChartsWindow::ExpenseCategories);
    auto *pie = qobject_cast<QPieSeries *>(Child<QChartView>(&w, QStringLiteral("chartView"))->chart()->series().value(0));
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->count(), 2);
    // The chart kinds up to ExpenseCategories use the date range, so the date edits are enabled
    // only for them; every kind draws exactly one series.
    for (int k = 0; k < ChartsWindow::KindCount; ++k) {
        w.showChart(ChartsWindow::Kind(k));
        EXPECT_EQ(Child<QChartView>(&w, QStringLiteral("chartView"))->chart()->series().size(), 1) << k;
        EXPECT_EQ(Child<QDateEdit>(&w, QStringLiteral("DateBegin"))->isEnabled(), k <= ChartsWindow::ExpenseCategories);
    }

    // The recorder answers the save dialog with a name that has no extension, and savePng adds
    // ".png".
    FileDialogRecorder files;
    files.answers = {dataPath("chart")};
    const QString png = w.savePng();
    EXPECT_EQ(png, dataPath("chart.png"));
    EXPECT_FALSE(QImage(png).isNull());
    // The saved file must not be readable by group or others.
    EXPECT_EQ(QFileInfo(png).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    FakePrinter printer;
    SetAppPrinter(&printer);
    // The window prints the chart it shows last, which after the loop is the last kind; its title
    // is expected as 礼金按往来关系.
    EXPECT_TRUE(w.print(ReportAction::Print));
    // The global printer is cleared again before the FakePrinter goes out of scope.
    SetAppPrinter(nullptr);
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed.first().title, "礼金按往来关系");
}

TEST_F(ChartsTest, EveryYearStandsOnTheAxisAndAHugeGiftTurnsTheAxisLogarithmic)
{
    const char *in = "INSERT INTO InMoney (EnterName, InClientStye, InDate, InMoney, LPJZ) VALUES (?, ?, ?, ?, ?)";
    db().exec(in, {"赵六", "朋友", "2021-02-01 00:00:00", 400, 0});
    // A gift with no date belongs to no year, so its 700 appears in no bar.
    db().exec(in, {"孙七", "朋友", "", 700, 0}); // no date: no year to stand under
    // Years with no gifts (2022 and 2023) still get zero bars, so the axis runs without gaps from
    // the first year to the last.
    EXPECT_EQ(bars(GiftsByYear(db())), (QStringList{"2021 400.00 0.00", "2022 0.00 0.00", "2023 0.00 0.00",
                                                     "2024 600.00 0.00", "2025 300.00 800.00"}));

    // Builds bars that set only the first value, which is enough for NeedsLogScale.
    auto b = [](std::initializer_list<double> values) {
        QVector<ChartBar> out;
        for (double v : values)
            out.append({QString(), Money::fromDouble(v), Money()});
        return out;
    };
    // No sets and single bars stay linear, and so does the monthly spread from 50 to 8600; sets
    // where one bar towers over the others switch to a logarithmic axis.
    const std::pair<QVector<ChartBar>, bool> cases[] = {
        {b({}), false},
        {b({50000}), false},
        {b({8000, 1200, 50, 8600}), false},
        {b({600, 300, 800, 200, 66000}), true},
        {b({500, 50000}), true},
        {b({0, 0, 100000, 4000}), true},
        {b({1000, 1000, 1000, 20000}), false},
    };
    for (const auto &[values, log] : cases)
        EXPECT_EQ(NeedsLogScale(values), log) << values.size();

    ChartsWindow w;
    w.showChart(ChartsWindow::GiftsYearly);
    QChart *chart = Child<QChartView>(&w, QStringLiteral("chartView"))->chart();
    auto *series = qobject_cast<QBarSeries *>(chart->series().value(0));
    ASSERT_TRUE(series);
    EXPECT_TRUE(series->isLabelsVisible());
    auto *years = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(years);
    EXPECT_EQ(years->categories(), (QStringList{"2021", "2022", "2023", "2024", "2025"}));
    // With 800 as the largest gift the vertical axis is still linear.
    EXPECT_TRUE(qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0)));

    // A gift of 88000 in 2023 turns the axis logarithmic, and its range must still reach from the
    // smallest nonzero bar (300) up to 88000.
    db().exec(in, {"钱八", "亲戚", "2023-08-01 00:00:00", 88000, 0});
    w.showChart(ChartsWindow::GiftsYearly);
    auto *log = qobject_cast<QLogValueAxis *>(Child<QChartView>(&w, QStringLiteral("chartView"))->chart()->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(log);
    EXPECT_LE(log->min(), 300);
    EXPECT_GE(log->max(), 88000);
}

// Saves a picture of each chart to look at; runs only when HB_SCREENSHOT_DIR names a folder.
TEST_F(ChartsTest, Screenshot)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    ChartsWindow w;
    Child<QDateEdit>(&w, QStringLiteral("DateBegin"))->setDate(QDate(2025, 1, 1));
    Child<QDateEdit>(&w, QStringLiteral("DateEnd"))->setDate(QDate(2025, 3, 31));
    w.show();
    for (int k = 0; k < ChartsWindow::KindCount; ++k) {
        w.showChart(ChartsWindow::Kind(k));
        // The short wait lets the chart lay out and paint before it is grabbed.
        QTest::qWait(50);
        w.grab().save(QDir(out).filePath(QString("chart-%1.png").arg(k)));
    }
}

// The same with a year of records, many categories and one huge gift, at the
// window's size and at a small one; runs only when HB_SCREENSHOT_DIR names a folder.
TEST_F(ChartsTest, ScreenshotWithManyValues)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    const char *expense = "INSERT INTO OutMoneyAccount (OutType, OutDate, OutMoney) VALUES (?, ?, ?)";
    const char *income = "INSERT INTO InMoneyAccount (InType, InDate, InMoney) VALUES (?, ?, ?)";
    // Twelve months take m % 8 in turn, so all eight categories appear, some of them twice.
    const QStringList kinds = {"伙食费用", "房租水电", "交通出行", "子女教育培训", "医疗保健", "人情往来礼金", "服装鞋帽", "通讯费"};
    for (int m = 1; m <= 12; ++m) {
        // Months are zero-padded, so m = 3 gives "2025-03-10"; income rises by 150 each month.
        db().exec(income, {"工资", QString("2025-%1-10 00:00:00").arg(m, 2, 10, QChar('0')), 8000 + 150 * m});
        db().exec(expense, {kinds[m % kinds.size()], QString("2025-%1-12 00:00:00").arg(m, 2, 10, QChar('0')),
                            300 * m + 45.5});
    }
    const char *in = "INSERT INTO InMoney (EnterName, InClientStye, InDate, InMoney, LPJZ) VALUES (?, ?, ?, ?, ?)";
    db().exec(in, {"赵六", "朋友", "2021-02-01 00:00:00", 400, 0});
    db().exec(in, {"钱八", "亲戚", "2023-08-01 00:00:00", 88000, 0});
    ChartsWindow w;
    Child<QDateEdit>(&w, QStringLiteral("DateBegin"))->setDate(QDate(2025, 1, 1));
    Child<QDateEdit>(&w, QStringLiteral("DateEnd"))->setDate(QDate(2025, 12, 31));
    // Each kind is shot at both sizes, and the width in the file name keeps the pictures apart.
    for (const QSize size : {QSize(820, 540), QSize(640, 420)}) {
        w.resize(size);
        w.show();
        for (int k = 0; k < ChartsWindow::KindCount; ++k) {
            w.showChart(ChartsWindow::Kind(k));
            QTest::qWait(50);
            w.grab().save(QDir(out).filePath(QString("chart-many-%1-%2.png").arg(k).arg(size.width())));
        }
    }
}
