/*
 * Drives the debt windows that use bank-loan plans: executing a plan, the register's schedule tab
 * with export and print, the input wizard, the plan tab and panel, and the loan calculator. The
 * fixture fixes the clock at 20 April 2024 and can add a 100,000 loan at 4.9% over three years,
 * repaid monthly. Its stored plan figures are the first annuity instalment. Tests find widgets by
 * object name, set them as a user would, and read back text, table cells and stored rows. Export,
 * printing and the shell are swapped for fakes and unset right after use.
 */
#include "DebtFixture.h"

#include "core/platform/base/Clock.h"
#include "core/platform/Printer.h"
#include "core/platform/Shell.h"
#include "core/search/ExportGrid.h"
#include "core/widgets/AmountEdit.h"
#include "debts/DebtEditor.h"
#include "debts/DebtInputDialog.h"
#include "debts/DebtPlanDialog.h"
#include "debts/DebtPlanPanel.h"
#include "debts/DebtRegister.h"
#include "debts/LoanCalculator.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// A loan of 100,000 at 4.9% over three years from 31 January 2024, repaid
// monthly by the method given.
class LoanWindows : public DebtFixture
{
protected:
    void SetUp() override
    {
        DebtFixture::SetUp();
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 4, 20), QTime(9, 30)));
        SetAppClock(clock.get());
    }
    void TearDown() override
    {
        // Unset before the fixture's clock is destroyed, so the application never keeps a pointer
        // to a freed clock.
        SetAppClock(nullptr);
        DebtFixture::TearDown();
    }
    // next is the due date the plan expects next, by default the first instalment. The stored
    // principal and interest are the annuity's first instalment even for equal principal. The
    // tests below check that execution and the plan tab recompute from the schedule instead of
    // trusting these figures.
    qint64 addLoan(const QString &name, int method, const QDate &next = QDate(2024, 2, 29))
    {
        const qint64 debt = addDebt(0, name, "100000", "2024-01-31");
        DebtPlan p;
        p.begin = QDate(2024, 1, 31);
        p.next = next;
        p.reminderDays = 30;
        p.rate = QStringLiteral("4.9");
        p.method = method;
        p.years = 3;
        p.cycle = CycleMonthly;
        // What the panel showed: the first instalment.
        p.principal = money("2584.27");
        p.interest = money("408.33");
        DebtStore(db(), DebtModeOf(0)).savePlan(debt, p);
        return debt;
    }
    // Returns a model cell's display text; rows and columns start at zero.
    static QString cell(QTableView *view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }
    std::unique_ptr<FixedClock> clock;
};

// 执行 of a bank-loan plan offers the instalment that falls due, as the
// schedule has it, and moves the plan on to the next one.
TEST_F(LoanWindows, ExecutingALoanPlanFillsThatInstalment)
{
    // In equal principal the second interest is 97,222.22 × 4.9%/12 = 396.99, while the principal
    // stays at 2,777.78. After three saves the plan's next due has moved from 29 February to 31
    // May.
    const struct
    {
        int method;
        QStringList principal, interest; // the first three instalments
    } cases[] = {
        {InterestAnnuity, {"2584.27", "2594.82", "2605.41"}, {"408.33", "397.78", "387.19"}},
        {InterestEqualPrincipal, {"2777.78", "2777.78", "2777.78"}, {"408.33", "396.99", "385.65"}},
    };
    for (const auto &c : cases) {
        const qint64 debt = addLoan(QStringLiteral("房贷%1").arg(c.method), c.method);
        DebtStore store(db(), DebtModeOf(0));
        QStringList principal, interest;
        for (int i = 0; i < 3; ++i) {
            DebtEditor d(DebtSide::Debts, DebtEntryDialog::Kind::Repayment, DebtEntryDialog::Purpose::New, 0, debt,
                         QStringLiteral("房贷"), true);
            principal << Named<AmountEdit>(d, "DMoneys")->text();
            interest << Named<AmountEdit>(d, "HKLXMoneys")->text();
            // Saving records the repayment and moves the plan on, so the next editor offers the
            // following instalment.
            d.save();
            ASSERT_TRUE(d.saved());
        }
        EXPECT_EQ(principal, c.principal) << c.method;
        EXPECT_EQ(interest, c.interest) << c.method;
        EXPECT_EQ(store.plan(debt)->next, QDate(2024, 5, 31)) << c.method;
    }
}

// The schedule tab: every instalment, those repaid marked, the interest
// repaid (as recorded) and still to pay.
TEST_F(LoanWindows, ScheduleTabShowsPaidRowsAndTotals)
{
    const qint64 debt = addLoan(QStringLiteral("房贷"), InterestAnnuity);
    // Only the first two entries are repayments that match instalments. The third is another kind,
    // so instalment 3 stays unpaid.
    addEntry(0, debt, QStringLiteral("还款"), "2584.27", "2024-02-29", "408.33");
    addEntry(0, debt, QStringLiteral("还款"), "2594.82", "2024-03-31", "397.78");
    addEntry(0, debt, QStringLiteral("坏账"), "10", "2024-04-01"); // not a repayment
    const qint64 other = addDebt(0, QStringLiteral("无计划"), "500", "2024-01-31");

    DebtRegister w(DebtSide::Debts);
    auto *tabs = Named<QTabWidget>(w, "RzPageControl1");
    ASSERT_EQ(tabs->tabText(3), QStringLiteral("还款明细"));
    ASSERT_TRUE(w.selectDebt(debt));
    auto *grid = Named<QTableView>(w, "gridSchedule");
    // One row for each of the 36 instalments; column 6 holds the paid state.
    ASSERT_EQ(grid->model()->rowCount(), 36);
    const QStringList first{"1", "2024-02-29", "2992.60", "2584.27", "408.33", "97415.73", "已还"};
    for (int c = 0; c < first.size(); ++c)
        EXPECT_EQ(cell(grid, 0, c), first[c]) << c;
    EXPECT_EQ(cell(grid, 1, 6), QStringLiteral("已还"));
    EXPECT_EQ(cell(grid, 2, 6), QStringLiteral("未还"));
    EXPECT_EQ(cell(grid, 35, 1), QStringLiteral("2027-01-31"));
    // Column 5 is the balance, 0.00 after the last instalment.
    EXPECT_EQ(cell(grid, 35, 5), QStringLiteral("0.00"));
    // 7733.69 in all, 806.11 of it repaid
    EXPECT_EQ(Named<QLabel>(w, "lblScheduleTotals")->text(),
              QStringLiteral("共36期，已还2期    已还利息：806.11    待还利息：6927.58    利息合计：7733.69"));

    // Export writes the shown rows as a workbook; print previews them.
    QTemporaryDir folder;
    // The export goes to a temporary folder, and the fake shell and printer catch what would open
    // or print. All three are unset straight after the clicks.
    SetExportFolder(folder.path());
    FakeShell shell;
    SetAppShell(&shell);
    FakePrinter printer;
    SetAppPrinter(&printer);
    Named<QPushButton>(w, "btnScheduleExport")->click();
    Named<QPushButton>(w, "btnSchedulePrint")->click();
    SetAppPrinter(nullptr);
    SetAppShell(nullptr);
    SetExportFolder(QString());
    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.xlsx")});
    ASSERT_EQ(files.size(), 1);
    // The workbook's name starts with the debt's name followed by the tab's name.
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("房贷还款明细"))) << files[0].toStdString();
    ASSERT_EQ(printer.previewed.size(), 1);
    EXPECT_TRUE(printer.previewed[0].text.contains(QStringLiteral("2992.60")));
    EXPECT_TRUE(printer.previewed[0].text.contains(QStringLiteral("待还利息：6927.58")));

    // A debt without a bank-loan plan has no rows.
    ASSERT_TRUE(w.selectDebt(other));
    // Selecting the debt without a plan must empty the grid, not keep the previous rows.
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

// The wizard stores a bank-loan plan; its summary names the first
// instalment's principal and the whole schedule's interest.
TEST_F(LoanWindows, WizardStoresALoanPlan)
{
    // An operator row gives cmbDebtMan a name to pick.
    db().exec(QStringLiteral("INSERT INTO Operator (UserName) VALUES ('张三')"));
    DebtInputDialog w(DebtSide::Debts, nullptr);
    w.goNext();
    Named<QComboBox>(w, "cmbDebtMan")->setCurrentIndex(Named<QComboBox>(w, "cmbDebtMan")->findText(QStringLiteral("张三")));
    w.goNext();
    Named<QDateEdit>(w, "DDate")->setDate(QDate(2024, 1, 31));
    Named<AmountEdit>(w, "DMoneys")->setText(QStringLiteral("100000"));
    w.goNext();
    w.goNext();
    Named<QRadioButton>(w, "rbYes")->setChecked(true);
    w.goNext();
    // The yes choice on the page before leads to page 6, where the plan fields are reached through
    // w.plan().
    ASSERT_EQ(w.page(), 6);
    Named<AmountEdit>(w.plan(), "APR")->setText(QStringLiteral("4.9"));
    Named<QSpinBox>(w.plan(), "qx")->setValue(3);
    Named<QComboBox>(w.plan(), "InterestSettlement")->setCurrentIndex(InterestAnnuity);
    w.goNext();
    ASSERT_EQ(w.page(), 7);
    const QString summary = Named<QPlainTextEdit>(w, "RzMemo1")->toPlainText();
    // The summary shows the annuity's first principal, 2,584.27, and the total interest over all
    // 36 instalments, 7,733.69.
    EXPECT_TRUE(summary.contains(QStringLiteral("首期还款本金：2584.27\n年利率：4.90\n利息计息方式：等额本息\n合计利息：7733.69")))
        << summary.toStdString();
    w.save();
    ASSERT_TRUE(w.saved());
    const QList<DebtListRow> rows = DebtStore(db(), DebtModeOf(0)).debts();
    ASSERT_EQ(rows.size(), 1);
    // The stored plan keeps the combo's index as its method.
    EXPECT_EQ(DebtStore(db(), DebtModeOf(0)).plan(rows[0].id)->method, InterestAnnuity);
}

// The plan tab asks for the instalment due (the third, 2,777.78 + 385.65), not
// the first one the panel showed when the plan was made.
TEST_F(LoanWindows, PlanTabShowsTheInstalmentDue)
{
    // The plan's next date, 30 April 2024, is the third monthly due from 31 January, so that
    // instalment's figures are the ones shown.
    const qint64 debt = addLoan(QStringLiteral("等额本金"), InterestEqualPrincipal, QDate(2024, 4, 30));
    DebtRegister w(DebtSide::Debts);
    ASSERT_TRUE(w.selectDebt(debt));
    auto *plan = Named<QTableWidget>(w, "AdvStringGrid3");
    ASSERT_EQ(plan->rowCount(), 1);
    EXPECT_EQ(plan->item(0, 3)->text(), QStringLiteral("3163.43"));
}

// The plan panel offers the two bank methods after the four others; a stored
// plan of either comes back with its method.
TEST_F(LoanWindows, PlanPanelComputesAndKeepsTheBankMethods)
{
    const qint64 debt = addDebt(0, QStringLiteral("车贷"), "100000", "2024-01-31");
    {
        DebtPlanDialog d(DebtSide::Debts, debt);
        auto *method = Named<QComboBox>(d, "InterestSettlement");
        // Six methods, with each combo index equal to the method's constant, so
        // setCurrentIndex(InterestAnnuity) picks that method.
        ASSERT_EQ(method->count(), 6);
        EXPECT_EQ(method->itemText(InterestAnnuity), QStringLiteral("等额本息"));
        EXPECT_EQ(method->itemText(InterestEqualPrincipal), QStringLiteral("等额本金"));
        Named<QSpinBox>(d, "qx")->setValue(3);
        Named<AmountEdit>(d, "APR")->setText(QStringLiteral("4.9"));
        method->setCurrentIndex(InterestEqualPrincipal);
        // Choosing a method recomputes the first instalment's fields at once, without saving.
        EXPECT_EQ(Named<AmountEdit>(d, "HKBJMoneys")->text(), QStringLiteral("2777.78"));
        EXPECT_EQ(Named<AmountEdit>(d, "BCHKLXMoneys")->text(), QStringLiteral("408.33"));
        EXPECT_EQ(Named<QLabel>(d, "lblInterest")->text(), QStringLiteral("首期还款利息"));
        method->setCurrentIndex(InterestAnnuity);
        EXPECT_EQ(Named<AmountEdit>(d, "HKBJMoneys")->text(), QStringLiteral("2584.27"));
        Named<QPushButton>(d, "rBtnSave")->click();
        ASSERT_TRUE(d.saved());
    }
    EXPECT_EQ(DebtStore(db(), DebtModeOf(0)).plan(debt)->method, InterestAnnuity);
    DebtPlanDialog again(DebtSide::Debts, debt);
    EXPECT_EQ(Named<QComboBox>(again, "InterestSettlement")->currentText(), QStringLiteral("等额本息"));
    // Without a cycle the bank methods cannot be stored.
    Named<QComboBox>(again, "HKCycle")->setCurrentIndex(CycleOnce);
    Named<QPushButton>(again, "rBtnSave")->click();
    EXPECT_FALSE(again.saved());
    ASSERT_FALSE(recorder.messages.isEmpty());
    EXPECT_FALSE(recorder.messages.last().text.isEmpty());
}

TEST_F(LoanWindows, CalculatorComparesBothMethodsWithoutStoring)
{
    LoanCalculator w;
    Named<AmountEdit>(w, "edLoanAmount")->setText(QStringLiteral("1000000"));
    Named<AmountEdit>(w, "edLoanRate")->setText(QStringLiteral("3.95"));
    Named<QSpinBox>(w, "spinLoanYears")->setValue(30);
    Named<QSpinBox>(w, "spinLoanMonths")->setValue(0);
    auto *compare = Named<QTableWidget>(w, "gridLoanCompare");
    // Rows are first payment, last payment, total interest and total paid, with 1,000,000 +
    // 708,334.90 = 1,708,334.90.
    const QStringList annuity{"4745.37", "4747.07", "708334.90", "1708334.90"};
    const QStringList principal{"6069.45", "2786.12", "594145.35", "1594145.35"};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(compare->item(r, 0)->text(), annuity[r]) << r;
        EXPECT_EQ(compare->item(r, 1)->text(), principal[r]) << r;
    }
    auto *grid = Named<QTableView>(w, "gridLoanSchedule");
    EXPECT_EQ(grid->model()->rowCount(), 360);
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("4745.37"));
    // Index 1 shows the equal-principal schedule in the grid.
    Named<QComboBox>(w, "cmbLoanMethod")->setCurrentIndex(1);
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("6069.45"));
    EXPECT_TRUE(Named<QLabel>(w, "lblLoanTotals")->text().contains(QStringLiteral("利息合计：594145.35")));
    // A prepayment of 200,000 after the twelfth instalment, keeping the
    // payment, shortens both loans; a blank amount means none again.
    Named<QComboBox>(w, "cmbLoanMethod")->setCurrentIndex(0);
    Named<QDateEdit>(w, "dtPrepayDate")->setDate(QDate(2025, 4, 20));
    Named<QComboBox>(w, "cmbPrepayKeep")->setCurrentIndex(1);
    Named<AmountEdit>(w, "edPrepayAmount")->setText(QStringLiteral("200000"));
    // rows[12] is the prepayment row, whose payment is the whole amount prepaid.
    EXPECT_EQ(w.schedule().rows[12].payment, money("200000"));
    EXPECT_EQ(w.schedule().principalSum, money("1000000"));
    EXPECT_LT(w.schedule().instalmentCount(), 360);
    // Keeping the payment leaves the first annuity payment at 4,745.37 while the total interest
    // falls for both methods.
    EXPECT_EQ(compare->item(0, 0)->text(), QStringLiteral("4745.37"));
    EXPECT_LT(compare->item(2, 0)->text().toDouble(), 708334.90);
    EXPECT_LT(compare->item(2, 1)->text().toDouble(), 594145.35);
    Named<AmountEdit>(w, "edPrepayAmount")->setText(QString());
    // Clearing the amount rebuilds the full 360-instalment schedule.
    EXPECT_EQ(w.schedule().instalmentCount(), 360);
    // Bad input shows the message and no rows.
    Named<AmountEdit>(w, "edLoanRate")->setText(QStringLiteral("120"));
    // A rate over 100 leaves the grid and comparison empty and shows the panels' message.
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(Named<QLabel>(w, "lblLoanProblem")->text(), QStringLiteral("年利率录入有误！"));
    EXPECT_TRUE(compare->item(0, 0)->text().isEmpty());
    // The calculator writes no debt records and no plans.
    EXPECT_EQ(count("DebtRecord"), 0);
    EXPECT_EQ(count("DebtRecord_JH"), 0);
}

} // namespace
