/*
 * Saves pictures of the loan prepayment dialog, the register's schedule tab and the loan
 * calculator, and skips unless HB_SCREENSHOT_DIR names a folder. The test fixes the clock and
 * stores a 1,000,000 annuity loan at 3.95% over 30 years with its plan. It records the first three
 * instalments as repayments and adds a prepayment and a rate change, then opens each window with
 * sample input. File names carry the primary screen's size, so runs at different resolutions write
 * separate files.
 */
#include "DebtFixture.h"

#include "core/platform/base/Clock.h"
#include "core/widgets/AmountEdit.h"
#include "debts/DebtRegister.h"
#include "debts/LoanChangeDialog.h"
#include "debts/LoanCalculator.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

// Pictures of the schedule tab and the loan calculator as the screen shows
// them (maximized, as the register opens), written only when HB_SCREENSHOT_DIR
// names a folder; tools/window-screenshots.sh --loans takes them under a
// window manager at 1280x800 and 800x600.
class LoanScreenshot : public DebtFixture
{
protected:
    // Maximizes the widget and waits for layout and painting. It then writes the widget's own grab
    // and a grab of the whole screen (window 0), both named with the screen size. Only the widget
    // grab's save is checked.
    void save(QWidget &w, const QString &name)
    {
        w.showMaximized();
        QTest::qWait(400);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        EXPECT_TRUE(w.grab().save(QDir(folder).filePath(name + QStringLiteral("-") + size + QStringLiteral(".png"))));
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(folder).filePath(name + QStringLiteral("-screen-") + size + QStringLiteral(".png")));
    }
    // Read when the fixture is built; empty means the test skips.
    QString folder = qEnvironmentVariable("HB_SCREENSHOT_DIR");
};

TEST_F(LoanScreenshot, ScheduleAndCalculator)
{
    if (folder.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    // A fixed 15 May 2024 gives the pictures the same dates on every run. It is unset at the end
    // so later tests use the real clock.
    FixedClock clock(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    SetAppClock(&clock);
    const qint64 home = addDebt(0, QStringLiteral("住房贷款"), "1000000", "2024-01-31", QStringLiteral("admin"),
                                QStringLiteral("建设银行"));
    DebtPlan p;
    p.begin = QDate(2024, 1, 31);
    p.next = QDate(2024, 5, 31);
    p.rate = QStringLiteral("3.95");
    p.method = InterestAnnuity;
    p.years = 30;
    // The first mortgage instalment, 1,453.70 + 3,291.67 = 4,745.37, as the plan panel would have
    // stored it.
    p.principal = money("1453.70");
    p.interest = money("3291.67");
    DebtStore(db(), DebtModeOf(0)).savePlan(home, p);
    // The repayments take their amounts and dates from the plan's own schedule, so they match the
    // first three rows exactly.
    const LoanSchedule s = p.schedule(money("1000000"));
    for (int n = 1; n <= 3; ++n)
        addEntry(0, home, QStringLiteral("还款"), qPrintable(s.instalment(n)->principal.toString(2)),
                 qPrintable(s.instalment(n)->due.toString(QStringLiteral("yyyy-MM-dd"))),
                 qPrintable(s.instalment(n)->interest.toString(2)));
    // A prepayment keeping the payment and a lower rate from May.
    DebtPlanChange prepay;
    prepay.date = QDate(2024, 4, 15);
    prepay.amount = money("100000");
    // false keeps the payment and shortens the loan instead of keeping the term.
    prepay.keepTerm = false;
    prepay.note = QStringLiteral("年终奖");
    DebtStore(db(), DebtModeOf(0)).addPlanChange(home, prepay);
    DebtPlanChange lower;
    lower.kind = DebtPlanChange::Kind::Rate;
    lower.date = QDate(2024, 5, 1);
    lower.rate = money("3.65");
    DebtStore(db(), DebtModeOf(0)).addPlanChange(home, lower);
    {
        // Each window lives in its own block, so it is destroyed before the next one opens.
        LoanChangeDialog d(DebtSide::Debts, DebtPlanChange::Kind::Prepayment, home, QStringLiteral("住房贷款"));
        Named<AmountEdit>(d, "Amount")->setText(QStringLiteral("50000"));
        d.show();
        QTest::qWait(300);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        d.grab().save(QDir(folder).filePath(
            QStringLiteral("loan-prepayment-dialog-%1x%2.png").arg(screen.width()).arg(screen.height())));
    }
    {
        DebtRegister w(DebtSide::Debts);
        w.selectDebt(home);
        // Index 3 is the schedule tab.
        w.findChild<QTabWidget *>(QStringLiteral("RzPageControl1"))->setCurrentIndex(3);
        save(w, QStringLiteral("loan-schedule-tab"));
    }
    {
        LoanCalculator w;
        Named<AmountEdit>(w, "edLoanAmount")->setText(QStringLiteral("1000000"));
        Named<AmountEdit>(w, "edLoanRate")->setText(QStringLiteral("3.95"));
        Named<QSpinBox>(w, "spinLoanYears")->setValue(30);
        save(w, QStringLiteral("loan-calculator"));
        // A second grab at normal size, saved without the screen size in its name.
        w.showNormal();
        QTest::qWait(200);
        w.grab().save(QDir(folder).filePath(QStringLiteral("loan-calculator-normal.png")));
    }
    SetAppClock(nullptr);
}
