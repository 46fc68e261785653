/*
 * Renders the debt register, the new-debt wizard, the repayment, lending, write-off and plan
 * dialogs to PNG files in the folder named by HB_SCREENSHOT_DIR, and skips both tests when that
 * variable is empty. Each test pins the application clock to 15 March 2024 09:00 through
 * SetAppClock, so due states and default dates in the pictures repeat from run to run. It then
 * seeds debts, entries and plans through the fixture helpers and DebtStore, and builds each window
 * and hands it to save. The clock is set back to null at the end of each test body.
 */
#include "DebtFixture.h"

#include "core/platform/base/Clock.h"
#include "core/widgets/AmountEdit.h"
#include "debts/BadDebtsDialog.h"
#include "debts/DebtPlanDialog.h"
#include "debts/DebtRegister.h"
#include "debts/DebtPlanPanel.h"
#include "debts/DebtEditor.h"
#include "debts/DebtInputDialog.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

// Pictures of the debt windows, written only when HB_SCREENSHOT_DIR names a folder.
class DebtScreenshot : public DebtFixture
{
protected:
    // Shows the widget and waits 150 ms so layout and painting happen before the grab. The picture
    // is written as <name>.png inside folder. A failed write only marks the test failed through
    // EXPECT_TRUE, so the remaining pictures are still taken.
    void save(QWidget &w, const QString &name)
    {
        w.show();
        QTest::qWait(150);
        EXPECT_TRUE(w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }
    // Read once per test from the environment. It is empty when the variable is unset, which each
    // test checks before doing any work.
    QString folder = qEnvironmentVariable("HB_SCREENSHOT_DIR");
};

TEST_F(DebtScreenshot, SaveWindows)
{
    if (folder.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    // SetAppClock receives the address of this local, so it must be cleared before the function
    // returns; the last statement does that.
    FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    SetAppClock(&clock);
    // Mode 0 is the debts side, matching DebtSide through the cast below. The car loan gets 50000
    // borrowed, two repayments of 2000 principal plus 150 interest, and a 500 write-off, so every
    // register column has a figure: 50000 - 4000 - 500 leaves -45500.
    const qint64 car = addDebt(0, QStringLiteral("买车借款"), "50000", "2023-11-30", QStringLiteral("admin"),
                               QStringLiteral("王建国"));
    addEntry(0, car, QStringLiteral("还款"), "2000", "2023-12-30", "150");
    addEntry(0, car, QStringLiteral("还款"), "2000", "2024-01-30", "150");
    addEntry(0, car, QStringLiteral("坏账"), "500", "2024-02-10");
    // next equals the fixed today, so the plan tab lists this plan as due in the pictures.
    DebtPlan p;
    p.begin = QDate(2023, 11, 30);
    p.next = QDate(2024, 3, 15);
    p.rate = QStringLiteral("3.6");
    p.principal = money("2000");
    p.interest = money("150");
    DebtStore(db(), DebtModeOf(0)).savePlan(car, p);
    // A debt with no entries, and a claim (mode 1) of 1000 with 400 received back, so the claims
    // register shows 600 remaining.
    addDebt(0, QStringLiteral("装修"), "8000.50", "2024-02-01");
    const qint64 lent = addDebt(1, QStringLiteral("借给表弟"), "1000", "2024-01-05", QStringLiteral("李小明"),
                                QStringLiteral("admin"));
    addEntry(1, lent, QStringLiteral("收款"), "400", "2024-02-05");

    // Each register is shot once as opened. The debts register is also shot with the car loan
    // selected, on tabs 1 and 2 of RzPageControl1.
    for (int mode : {0, 1}) {
        DebtRegister w(static_cast<DebtSide>(mode));
        w.resize(900, 620);
        save(w, QStringLiteral("debt-register-%1").arg(mode));
        if (mode == 0) {
            w.selectDebt(car);
            for (int tab : {1, 2}) {
                w.findChild<QTabWidget *>(QStringLiteral("RzPageControl1"))->setCurrentIndex(tab);
                save(w, QStringLiteral("debt-register-0-tab%1").arg(tab));
            }
        }
    }
    {
        DebtInputDialog w(DebtSide::Debts, nullptr);
        // The inputs of the later pages are filled before the loop, so each page's picture shows
        // filled fields instead of empty ones.
        Named<QComboBox>(w, "cmbDebtMan")->setCurrentIndex(0);
        Named<QComboBox>(w, "cmbClaimsMan")->setCurrentText(QStringLiteral("王建国"));
        Named<AmountEdit>(w, "DMoneys")->setText(QStringLiteral("10000"));
        Named<QLineEdit>(w, "Collateral")->setText(QStringLiteral("房产证"));
        // Checking rbYes on page 5 makes the wizard pass through the plan page 6; without it, the
        // next step from page 5 goes straight to the summary.
        for (int page = 1; page <= 7; ++page) {
            if (page == 5)
                Named<QRadioButton>(w, "rbYes")->setChecked(true);
            if (page == 6) {
                // These are the figures used in WizardStoresADebtWithItsPlan: 10000 over 1 year 6
                // months at 6% gives 555.56 principal and 50.00 interest per monthly instalment.
                Named<AmountEdit>(w.plan(), "APR")->setText(QStringLiteral("6"));
                Named<QSpinBox>(w.plan(), "qx")->setValue(1);
                Named<QSpinBox>(w.plan(), "qx2")->setValue(6);
            }
            save(w, QStringLiteral("debt-wizard-page%1").arg(page));
            w.goNext();
        }
    }
    {
        DebtInputDialog w(DebtSide::Claims, nullptr);
        save(w, QStringLiteral("claim-wizard-page1"));
    }
    {
        // The final true opens the repayment from the stored plan, so its amounts come from the
        // plan (2000 principal, 150 interest) and not from empty fields.
        DebtEditor d(DebtSide::Debts, DebtEntryDialog::Kind::Repayment, DebtEntryDialog::Purpose::New, 0, car, QStringLiteral("买车借款"), true);
        save(d, QStringLiteral("debt-repayment-by-plan"));
    }
    {
        // A claim-side borrowing entry opened without the plan.
        DebtEditor d(DebtSide::Claims, DebtEntryDialog::Kind::Borrowing, DebtEntryDialog::Purpose::New, 0, lent, QStringLiteral("借给表弟"), false);
        save(d, QStringLiteral("claim-lending"));
    }
    {
        // The write-off dialog for the car loan, with nothing filled in.
        BadDebtsDialog d(DebtSide::Debts, DebtEntryDialog::Purpose::New, 0, car, QStringLiteral("买车借款"));
        save(d, QStringLiteral("debt-write-off"));
    }
    {
        // The plan window loads the plan saved above for the car loan.
        DebtPlanDialog w(DebtSide::Debts, car);
        save(w, QStringLiteral("debt-plan-window"));
    }
    // The local FixedClock ends with this scope, so the application clock must not keep its
    // address.
    SetAppClock(nullptr);
}

// The register after 执行 of a plan with its interest on the first instalment,
// maximised on the screen it runs on (look at it at 1280x800 and 800x600).
TEST_F(DebtScreenshot, PlanAfterExecute)
{
    if (folder.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    // Same fixed today as the first test, 15 March 2024.
    FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    SetAppClock(&clock);
    // 12000 with an InterestFirst plan: as ExecutingThePlanPutsTheInterestOnItsInstalmentOnly
    // shows, the first execution offers all 900.00 interest and later ones offer 0.00.
    const qint64 loan = addDebt(0, QStringLiteral("装修借款"), "12000", "2024-01-31", QStringLiteral("admin"),
                                QStringLiteral("王建国"));
    DebtPlan p;
    p.begin = QDate(2024, 1, 31);
    // Monthly steps from the 31st move next from 29 Feb to 31 Mar to 30 Apr. After two executions
    // the plan is 46 days ahead of 15 March, which is inside the 60 reminder days, so the plan tab
    // still lists it.
    p.next = QDate(2024, 2, 29);
    p.reminderDays = 60;
    p.rate = QStringLiteral("7.5");
    p.method = InterestFirst;
    p.years = 1;
    p.principal = money("1000");
    p.interest = money("900");
    DebtStore store(db(), DebtModeOf(0));
    store.savePlan(loan, p);
    // The primary screen's available size goes into every file name, for example 1280x800, so runs
    // on different screens do not overwrite each other.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    // Each pass opens the repayment from the plan, shoots it, then saves it. Saving moves the plan
    // on one cycle, so the second dialog shows the second instalment.
    for (int i = 0; i < 2; ++i) {
        DebtEditor d(DebtSide::Debts, DebtEntryDialog::Kind::Repayment, DebtEntryDialog::Purpose::New, 0, loan, QStringLiteral("装修借款"), true);
        save(d, QStringLiteral("plan-execute-%1-dialog-%2").arg(i + 1).arg(size));
        d.save();
    }
    DebtRegister w(DebtSide::Debts);
    // The register is maximised so the grab has the screen's size. Each tab switch gets 300 ms to
    // lay out before the grab.
    w.showMaximized();
    w.selectDebt(loan);
    for (int tab : {0, 2}) {
        w.findChild<QTabWidget *>(QStringLiteral("RzPageControl1"))->setCurrentIndex(tab);
        QTest::qWait(300);
        EXPECT_TRUE(w.grab().save(QDir(folder).filePath(QStringLiteral("plan-executed-tab%1-%2.png").arg(tab).arg(size))));
    }
    // Clears the application clock before the local FixedClock goes out of scope.
    SetAppClock(nullptr);
}

