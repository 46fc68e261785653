/*
 * Drives the debt windows directly and checks their fields, the messages they raise, and what
 * DebtStore finds in the database afterwards. The windows covered are the new-debt wizard
 * DebtInputDialog, the DebtEditor and BadDebtsDialog entry dialogs, DebtPlanDialog and
 * DebtRegister. The DebtWindows fixture pins the application clock to 15 March 2024 09:30 and adds
 * an operator row so the person combos have an entry. Messages go to the fixture's recorder, whose
 * queued answers decide each question. Windows that open modally are handled by whenModal, which
 * polls for the dialog and acts on it while the caller is blocked inside the dialog's event loop.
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
#include "debts/annex/AnnexWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <functional>

namespace {

// Runs the action on the next modal dialog of that type once it is shown.
template <typename T>
void whenModal(std::function<void(T *)> action)
{
    // The timer has no parent and deletes itself once the dialog is found. It polls every 20 ms
    // because the modal dialog exists only after the caller has entered its event loop, and the
    // action then runs inside that loop.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // A modal widget of another type is ignored, and polling continues.
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopping before the action means ticks while the action's clicks spin the loop
            // cannot run it a second time.
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

class DebtWindows : public DebtFixture
{
protected:
    // The base SetUp runs first so the database exists before the operator insert. The clock is
    // owned by the fixture, so it outlives every window built in a test body.
    void SetUp() override
    {
        DebtFixture::SetUp();
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        SetAppClock(clock.get());
        db().exec(QStringLiteral("INSERT INTO Operator (UserName) VALUES ('张三')"));
    }
    // The application clock is cleared before the fixture's clock is destroyed along with the
    // fixture.
    void TearDown() override
    {
        SetAppClock(nullptr);
        DebtFixture::TearDown();
    }
    // Display text of one cell of the view's model.
    QString cell(QTableView *view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }
    // Foreground colour of a cell. When the role is unset, a default brush results, so tests only
    // compare this colour against red.
    QColor colour(QTableView *view, int row, int column)
    {
        return view->model()->index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    std::unique_ptr<FixedClock> clock;
};

// Page 6 is filled from earlier pages: edBJ takes the 10000 from page 3, and EndDate is one month
// after 31 January, clamped to 29 February. With 6%, 1 year and 6 months, there are 18 monthly
// instalments: 10000 / 18 = 555.56 and 10000 × 6% / 12 = 50.00.
TEST_F(DebtWindows, WizardStoresADebtWithItsPlan)
{
    DebtInputDialog w(DebtSide::Debts, nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("新增债务"));
    EXPECT_EQ(Named<QLineEdit>(w, "edDebtClaimsName")->text(), QStringLiteral("债务1"));
    EXPECT_FALSE(Named<QPushButton>(w, "Btn1")->isVisibleTo(&w));
    Named<QLineEdit>(w, "edNote")->setText(QStringLiteral("买车"));
    w.goNext();
    ASSERT_EQ(w.page(), 2);
    w.goNext();
    // A second goNext without a debtor stays on page 2 and records the message.
    EXPECT_EQ(recorder.last(), QStringLiteral("债务人不能为空！"));
    Named<QComboBox>(w, "cmbDebtMan")->setCurrentIndex(Named<QComboBox>(w, "cmbDebtMan")->findText(QStringLiteral("张三")));
    Named<QComboBox>(w, "cmbClaimsMan")->setCurrentText(QStringLiteral("老王"));
    w.goNext();
    ASSERT_EQ(w.page(), 3);
    Named<QDateEdit>(w, "DDate")->setDate(QDate(2024, 1, 31));
    Named<AmountEdit>(w, "DMoneys")->setText(QStringLiteral("10000"));
    w.goNext();
    Named<QLineEdit>(w, "Collateral")->setText(QStringLiteral("房产证"));
    w.goNext();
    ASSERT_EQ(w.page(), 5);
    Named<QRadioButton>(w, "rbYes")->setChecked(true);
    w.goNext();
    ASSERT_EQ(w.page(), 6);
    EXPECT_EQ(Named<QLineEdit>(w.plan(), "edBJ")->text(), QStringLiteral("10000"));
    EXPECT_EQ(Named<QDateEdit>(w.plan(), "EndDate")->date(), QDate(2024, 2, 29));
    w.goNext();
    // Leaving the plan page needs a rate.
    EXPECT_EQ(recorder.last(), QStringLiteral("年利率不能为空！"));
    Named<AmountEdit>(w.plan(), "APR")->setText(QStringLiteral("6"));
    Named<QSpinBox>(w.plan(), "qx")->setValue(1);
    Named<QSpinBox>(w.plan(), "qx2")->setValue(6);
    EXPECT_EQ(Named<AmountEdit>(w.plan(), "HKBJMoneys")->text(), QStringLiteral("555.56"));
    EXPECT_EQ(Named<AmountEdit>(w.plan(), "BCHKLXMoneys")->text(), QStringLiteral("50.00"));
    w.goNext();
    ASSERT_EQ(w.page(), 7);
    EXPECT_TRUE(Named<QPushButton>(w, "BtnSave")->isVisibleTo(&w));
    const QString summary = Named<QPlainTextEdit>(w, "RzMemo1")->toPlainText();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("债务名称：债务1\n　　币种：")));
    EXPECT_TRUE(summary.contains(QStringLiteral("还款期限：1年6月\n还款周期：每月\n每次还款本金：555.56\n年利率：6.00")));
    EXPECT_TRUE(summary.endsWith(QStringLiteral("下次还款日期：2024-02-29\n还款提醒：提前3天")));
    // Back from the summary returns to the plan page because rbYes is checked.
    w.goBack();
    EXPECT_EQ(w.page(), 6);
    w.goNext();
    w.save();
    EXPECT_TRUE(w.saved());

    DebtStore store(db(), DebtModeOf(0));
    const QList<DebtListRow> rows = store.debts();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].claimsMan, QStringLiteral("老王"));
    // A debt's balance is negative: the full 10000 is still owed.
    EXPECT_EQ(rows[0].remaining.toString(2), QStringLiteral("-10000.00"));
    const auto plan = store.plan(rows[0].id);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->principal.toString(2), QStringLiteral("555.56"));
    // Stored as years and months: 1 × 12 + 6 = 18 months.
    EXPECT_EQ(plan->years * 12 + plan->months, 18);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Collateral FROM DebtRecord_Detail")).toString(),
              QStringLiteral("房产证"));
}

// The existing 债权2 makes one claim already counted, so the proposal skips to 债权3. With no plan
// chosen, page 5 leads to the summary and back returns to page 5. The new claim lists first,
// newest first, at +1000.00.
TEST_F(DebtWindows, WizardStoresAClaimInTheClaimsRegister)
{
    addDebt(1, QStringLiteral("债权2"), "10");
    DebtInputDialog w(DebtSide::Claims, nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("新增债权"));
    EXPECT_EQ(Named<QLineEdit>(w, "edDebtClaimsName")->text(), QStringLiteral("债权3"));
    w.goNext();
    w.goNext();
    EXPECT_EQ(recorder.last(), QStringLiteral("债权人不能为空！"));
    Named<QComboBox>(w, "cmbClaimsMan")->setCurrentIndex(Named<QComboBox>(w, "cmbClaimsMan")->findText(QStringLiteral("张三")));
    w.goNext();
    Named<AmountEdit>(w, "DMoneys")->setText(QStringLiteral("1000"));
    w.goNext();
    w.goNext();
    w.goNext(); // no plan: straight to the summary
    ASSERT_EQ(w.page(), 7);
    EXPECT_TRUE(Named<QPlainTextEdit>(w, "RzMemo1")->toPlainText().contains(QStringLiteral("借出金额：1000.00")));
    w.goBack();
    EXPECT_EQ(w.page(), 5);
    w.goNext();
    w.save();
    ASSERT_TRUE(w.saved());
    const QList<DebtListRow> claims = DebtStore(db(), DebtModeOf(1)).debts();
    ASSERT_EQ(claims.size(), 2);
    EXPECT_EQ(claims[0].name, QStringLiteral("债权3"));
    EXPECT_EQ(claims[0].remaining.toString(2), QStringLiteral("1000.00"));
    EXPECT_TRUE(DebtStore(db(), DebtModeOf(0)).debts().isEmpty());
}

// Each case builds a fresh wizard and walks to the page holding the bad field. One more goNext
// must stay on that page and record the case's message. The name check trims, so "  旧账 " clashes
// with the stored 旧账.
TEST_F(DebtWindows, WizardRefusesBadInput)
{
    addDebt(0, QStringLiteral("旧账"), "10");
    struct Case
    {
        int page;
        QString text;
        QString message;
    } cases[] = {
        {1, QString(), QStringLiteral("债务名称不能为空！")},
        {1, QStringLiteral("  旧账 "), QStringLiteral("债务名称已存在！不能重复。")},
        {3, QString(), QStringLiteral("借入金额不能为空！")},
        {3, QStringLiteral("0.00"), QStringLiteral("借入金额应大于0！")},
        {3, QStringLiteral("abc"), QStringLiteral("借入金额录入有误！")},
        {3, QStringLiteral("1.2.3"), QStringLiteral("借入金额录入有误！")},
        {3, QStringLiteral("-5"), QStringLiteral("借入金额录入有误！")},
        {3, QStringLiteral("99999999999999"), AmountLimitMessage()},
    };
    for (const Case &c : cases) {
        DebtInputDialog w(DebtSide::Debts, nullptr);
        Named<QComboBox>(w, "cmbDebtMan")->setCurrentIndex(0);
        if (c.page == 1)
            Named<QLineEdit>(w, "edDebtClaimsName")->setText(c.text);
        else
            Named<AmountEdit>(w, "DMoneys")->setText(c.text);
        // The earlier pages pass because the debtor is set at index 0 and the name is proposed.
        while (w.page() < c.page)
            w.goNext();
        // Cleared so last() is the message of this goNext only.
        recorder.clear();
        w.goNext();
        EXPECT_EQ(w.page(), c.page) << c.text.toStdString();
        EXPECT_EQ(recorder.last(), c.message) << c.text.toStdString();
    }
    // Only the seeded debt exists, so no refused case was stored.
    EXPECT_EQ(count("DebtRecord"), 1);
}

// The plan insert is aborted, so save fails after the debt row was written. That row must be
// rolled back too, and the wizard stays on the summary so the user can retry.
TEST_F(DebtWindows, WizardFailureKeepsNothingAndStaysOnTheLastPage)
{
    db().exec(QStringLiteral("CREATE TRIGGER no_plan BEFORE INSERT ON DebtRecord_JH BEGIN SELECT RAISE(ABORT, 'x'); END"));
    DebtInputDialog w(DebtSide::Debts, nullptr);
    Named<QComboBox>(w, "cmbDebtMan")->setCurrentIndex(0);
    Named<AmountEdit>(w, "DMoneys")->setText(QStringLiteral("100"));
    // Pages 1 to 5, the amount already set.
    for (int i = 0; i < 4; ++i)
        w.goNext();
    Named<QRadioButton>(w, "rbYes")->setChecked(true);
    w.goNext();
    Named<AmountEdit>(w.plan(), "APR")->setText(QStringLiteral("5"));
    w.goNext();
    w.save();
    EXPECT_EQ(recorder.last(), QStringLiteral("数据保存失败！"));
    EXPECT_FALSE(w.saved());
    EXPECT_EQ(w.page(), 7);
    EXPECT_EQ(count("DebtRecord"), 0);
    EXPECT_EQ(count("DebtRecord_Detail"), 0);
    // leaving asks first
    recorder.answers << MsgResult::No;
    Named<QPushButton>(w, "BtnClose")->click();
    EXPECT_EQ(recorder.last(), QStringLiteral("确定要退出新增债务向导吗？"));
}

// Without the plan, empty and zero principal are refused, and the total edHJ shows 150 + 0.5 as
// 150.5. With the plan, the principal 100.00 and total 105 come from the plan, and saving moves
// next to 31 Mar. The ledger then runs -1000 + 150 + 100 = -750. Editing the borrowing to 1200
// gives -1200 + 250 = -950.
TEST_F(DebtWindows, TransactionDialogWithAndWithoutThePlan)
{
    const qint64 debt = addDebt(0, QStringLiteral("车贷"), "1000", "2024-01-31");
    {
        DebtEditor d(DebtSide::Debts, DebtEntryDialog::Kind::Repayment, DebtEntryDialog::Purpose::New, 0, debt, QStringLiteral("车贷"), false);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("还款"));
        EXPECT_EQ(Named<QLabel>(d, "RzLabel3")->text(), QStringLiteral("偿还本金"));
        d.save();
        EXPECT_EQ(recorder.last(), QStringLiteral("偿还本金不能为空！"));
        Named<AmountEdit>(d, "DMoneys")->setText(QStringLiteral("0"));
        d.save();
        EXPECT_EQ(recorder.last(), QStringLiteral("偿还本金不能为0！"));
        Named<AmountEdit>(d, "DMoneys")->setText(QStringLiteral("150"));
        Named<AmountEdit>(d, "HKLXMoneys")->setText(QStringLiteral("0.5"));
        // edHJ is refreshed by updateTotal, called here after both amounts are set.
        d.updateTotal();
        EXPECT_EQ(Named<QLineEdit>(d, "edHJ")->text(), QStringLiteral("150.5"));
        d.save();
        EXPECT_TRUE(d.saved());
    }
    DebtStore store(db(), DebtModeOf(0));
    DebtPlan p;
    p.begin = QDate(2024, 1, 31);
    p.next = QDate(2024, 2, 29);
    p.rate = QStringLiteral("6");
    p.principal = money("100");
    p.interest = money("5");
    store.savePlan(debt, p);
    {
        // true takes principal and interest from the stored plan.
        DebtEditor d(DebtSide::Debts, DebtEntryDialog::Kind::Repayment, DebtEntryDialog::Purpose::New, 0, debt, QStringLiteral("车贷"), true);
        EXPECT_EQ(Named<AmountEdit>(d, "DMoneys")->text(), QStringLiteral("100.00"));
        EXPECT_EQ(Named<QLineEdit>(d, "edHJ")->text(), QStringLiteral("105"));
        d.save();
        ASSERT_TRUE(d.saved());
    }
    EXPECT_EQ(store.plan(debt)->next, QDate(2024, 3, 31));
    const DebtLedger l = store.ledger(debt);
    ASSERT_EQ(l.rows.size(), 3);
    EXPECT_EQ(l.rows.last().remaining.toString(2), QStringLiteral("-750.00"));
    {
        // editing a borrowing keeps its type and its collateral
        DebtEditor d(DebtSide::Debts, DebtEntryDialog::Kind::Borrowing, DebtEntryDialog::Purpose::Change, l.rows[0].id, debt, QStringLiteral("车贷"), false);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改 - 借入"));
        EXPECT_FALSE(Named<AmountEdit>(d, "HKLXMoneys")->isVisibleTo(&d));
        EXPECT_EQ(Named<AmountEdit>(d, "DMoneys")->text(), QStringLiteral("1000.00"));
        Named<AmountEdit>(d, "DMoneys")->setText(QStringLiteral("1200"));
        d.save();
    }
    EXPECT_EQ(store.debts()[0].remaining.toString(2), QStringLiteral("-950.00"));
}

// The plan update is aborted, so the repayment is rolled back and only the borrowing's detail row
// remains. After the trigger is dropped, two saves add one row: the save after a success stores
// nothing again.
TEST_F(DebtWindows, FailedRepaymentStoresNothingAndRetryingStoresItOnce)
{
    const qint64 debt = addDebt(0, QStringLiteral("借"), "1000");
    DebtPlan p;
    p.begin = QDate(2024, 1, 15);
    p.next = QDate(2024, 2, 15);
    DebtStore(db(), DebtModeOf(0)).savePlan(debt, p);
    db().exec(QStringLiteral("CREATE TRIGGER stuck BEFORE UPDATE ON DebtRecord_JH BEGIN SELECT RAISE(ABORT, 'x'); END"));
    DebtEditor d(DebtSide::Debts, DebtEntryDialog::Kind::Repayment, DebtEntryDialog::Purpose::New, 0, debt, QStringLiteral("借"), true);
    Named<AmountEdit>(d, "DMoneys")->setText(QStringLiteral("100"));
    d.save();
    EXPECT_EQ(recorder.last(), QStringLiteral("保存失败！"));
    EXPECT_EQ(count("DebtRecord_Detail"), 1);
    db().exec(QStringLiteral("DROP TRIGGER stuck"));
    d.save();
    d.save();
    EXPECT_EQ(count("DebtRecord_Detail"), 2);
}

// Zero is refused. 100 is stored with its note trimmed, leaving -1000 + 300 + 100 = -600. Reopened
// for change, the dialog shows the stored amount and trimmed note. Saving 200 keeps the type 坏账.
TEST_F(DebtWindows, WriteOffDialog)
{
    const qint64 debt = addDebt(0, QStringLiteral("坏"), "1000");
    addEntry(0, debt, QStringLiteral("还款"), "300", "2024-02-01");
    qint64 id = 0;
    {
        BadDebtsDialog d(DebtSide::Debts, DebtEntryDialog::Purpose::New, 0, debt, QStringLiteral("坏"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("坏账"));
        Named<AmountEdit>(d, "DMoneys")->setText(QStringLiteral("0"));
        d.save();
        EXPECT_EQ(recorder.last(), QStringLiteral("坏账金额不能为0！"));
        Named<AmountEdit>(d, "DMoneys")->setText(QStringLiteral("100"));
        Named<QLineEdit>(d, "edNote")->setText(QStringLiteral("  收不回 "));
        d.save();
        ASSERT_TRUE(d.saved());
    }
    DebtStore store(db(), DebtModeOf(0));
    EXPECT_EQ(store.debts()[0].remaining.toString(2), QStringLiteral("-600.00"));
    id = store.ledger(debt).rows.last().id;
    {
        BadDebtsDialog d(DebtSide::Debts, DebtEntryDialog::Purpose::Change, id, debt, QStringLiteral("坏"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改 - 坏账"));
        EXPECT_EQ(Named<AmountEdit>(d, "DMoneys")->text(), QStringLiteral("100.00"));
        EXPECT_EQ(Named<QLineEdit>(d, "edNote")->text(), QStringLiteral("收不回"));
        Named<AmountEdit>(d, "DMoneys")->setText(QStringLiteral("200"));
        d.save();
    }
    const auto t = store.transaction(id);
    EXPECT_EQ(t->type, QStringLiteral("坏账"));
    EXPECT_EQ(t->principal.toString(2), QStringLiteral("200.00"));
}

// A debt with no plan opens with edBJ from the debt's amount and no principal until a rate is
// typed. Saved with a rate, it uses the defaults of 5 years, monthly. A stored plan with a
// hand-typed principal is shown as stored, not recomputed, until an input such as the cycle
// changes.
TEST_F(DebtWindows, PlanWindowShowsAStoredPlanAsStored)
{
    const qint64 debt = addDebt(0, QStringLiteral("计划"), "1200", "2024-01-10");
    {
        DebtPlanDialog w(DebtSide::Debts, debt);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("还款计划"));
        EXPECT_EQ(Named<QLineEdit>(w.plan(), "edBJ")->text(), QStringLiteral("1200.00"));
        EXPECT_TRUE(Named<AmountEdit>(w.plan(), "HKBJMoneys")->text().isEmpty());
        Named<AmountEdit>(w.plan(), "APR")->setText(QStringLiteral("12"));
        w.save();
        ASSERT_TRUE(w.saved());
    }
    DebtStore store(db(), DebtModeOf(0));
    DebtPlan p = *store.plan(debt);
    EXPECT_EQ(p.years, 5);
    EXPECT_EQ(p.cycle, CycleMonthly);
    p.years = 2;
    p.months = 6;
    p.principal = money("77.77"); // typed over by hand
    p.method = InterestFirst;
    store.savePlan(debt, p);
    DebtPlanDialog w(DebtSide::Debts, debt);
    EXPECT_EQ(Named<QSpinBox>(w.plan(), "qx")->value(), 2);
    EXPECT_EQ(Named<QSpinBox>(w.plan(), "qx2")->value(), 6);
    EXPECT_EQ(Named<AmountEdit>(w.plan(), "HKBJMoneys")->text(), QStringLiteral("77.77"));
    // The interest label reads 合计利息 for an InterestFirst plan.
    EXPECT_EQ(w.plan()->interestLabel()->text(), QStringLiteral("合计利息"));
    Named<QComboBox>(w.plan(), "HKCycle")->setCurrentIndex(CycleQuarterly);
    EXPECT_EQ(Named<AmountEdit>(w.plan(), "HKBJMoneys")->text(), QStringLiteral("120.00")); // 1200 / 2.5 / 4
}

// The plan window keeps its inputs within the limits: a rate past 100% gives
// no figures and is refused, the years go up to 100.
TEST_F(DebtWindows, PlanWindowRefusesARateOutOfRange)
{
    const qint64 debt = addDebt(0, QStringLiteral("高利"), "999999999999.99", "2024-01-01");
    DebtPlanDialog w(DebtSide::Debts, debt);
    // The years spin box stops at 100.
    EXPECT_EQ(Named<QSpinBox>(w.plan(), "qx")->maximum(), 100);
    Named<QComboBox>(w.plan(), "InterestSettlement")->setCurrentIndex(InterestAtEnd);
    Named<QSpinBox>(w.plan(), "qx")->setValue(100);
    Named<QSpinBox>(w.plan(), "qx2")->setValue(11);
    Named<AmountEdit>(w.plan(), "APR")->setText(QStringLiteral("100"));
    // 999999999999.99 × 100% × (100 + 11/12) years = 100916666666665.66, the same figure hbtool
    // prints for these inputs.
    EXPECT_EQ(Named<AmountEdit>(w.plan(), "BCHKLXMoneys")->text(), QStringLiteral("100916666666665.66"));
    Named<AmountEdit>(w.plan(), "APR")->setText(QStringLiteral("1000"));
    EXPECT_TRUE(Named<AmountEdit>(w.plan(), "BCHKLXMoneys")->text().isEmpty());
    EXPECT_TRUE(Named<AmountEdit>(w.plan(), "HKBJMoneys")->text().isEmpty());
    recorder.clear();
    // Saving with the rate out of range stores no plan row.
    w.save();
    EXPECT_FALSE(w.saved());
    EXPECT_EQ(recorder.last(), QStringLiteral("年利率录入有误！"));
    EXPECT_EQ(count("DebtRecord_JH"), 0);
}

// In the grid, column 5 holds the amount borrowed, column 6 the amount repaid, and column 8 the
// remaining balance, which is red only when negative. The claims side titles column 6 已收本金. The 四月
// debt was added last, so it is row 0 and 向老李借 is row 1 at -600.00. The totals add -600 and -45 to
// -645.00.
TEST_F(DebtWindows, RegisterShowsBothModesAndFilters)
{
    const qint64 claim = addDebt(1, QStringLiteral("借给老李"), "1000");
    addEntry(1, claim, QStringLiteral("收款"), "400", "2024-02-01");
    const qint64 debt = addDebt(0, QStringLiteral("向老李借"), "1000", "2024-01-10");
    addEntry(0, debt, QStringLiteral("还款"), "400", "2024-03-31");
    const qint64 april = addDebt(0, QStringLiteral("四月"), "50", "2024-01-10");
    addEntry(0, april, QStringLiteral("还款"), "5", "2024-04-01");

    DebtRegister claims(DebtSide::Claims);
    EXPECT_EQ(claims.windowTitle(), QStringLiteral("债权管理"));
    ASSERT_EQ(Named<QTableView>(claims, "DBAdvGrid1")->model()->rowCount(), 1);
    EXPECT_EQ(cell(Named<QTableView>(claims, "DBAdvGrid1"), 0, 5), QStringLiteral("1000.00"));
    EXPECT_EQ(cell(Named<QTableView>(claims, "DBAdvGrid1"), 0, 8), QStringLiteral("600.00"));
    EXPECT_NE(colour(Named<QTableView>(claims, "DBAdvGrid1"), 0, 8), QColor(Qt::red));
    EXPECT_EQ(Named<QTableView>(claims, "DBAdvGrid1")->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("已收本金"));

    DebtRegister debts(DebtSide::Debts);
    ASSERT_EQ(Named<QTableView>(debts, "DBAdvGrid1")->model()->rowCount(), 2);
    EXPECT_EQ(cell(Named<QTableView>(debts, "DBAdvGrid1"), 1, 8), QStringLiteral("-600.00"));
    EXPECT_EQ(colour(Named<QTableView>(debts, "DBAdvGrid1"), 1, 8), QColor(Qt::red));
    EXPECT_TRUE(Named<QLabel>(debts, "lblListTotals")->text().contains(QStringLiteral("剩余本金合计：-645.00")));

    Named<QCheckBox>(debts, "CBDate")->setChecked(true);
    Named<QDateEdit>(debts, "DateBegin")->setDate(QDate(2024, 3, 1));
    Named<QDateEdit>(debts, "DateEnd")->setDate(QDate(2024, 3, 31));
    // Only 向老李借 has a transaction in March. search selects it, so the ledger, overview and balance
    // tables fill for it.
    debts.search();
    ASSERT_EQ(Named<QTableView>(debts, "DBAdvGrid1")->model()->rowCount(), 1);
    EXPECT_EQ(debts.currentDebt(), debt);
    // the ledger and overview of the current debt
    ASSERT_EQ(Named<QTableView>(debts, "DBAdvGrid2")->model()->rowCount(), 2);
    EXPECT_EQ(cell(Named<QTableView>(debts, "DBAdvGrid2"), 1, 6), QStringLiteral("-600.00"));
    EXPECT_TRUE(Named<QLabel>(debts, "lblLedgerTotals")->text().startsWith(QStringLiteral("已还本金合计：400.00")));
    EXPECT_EQ(Named<QTableWidget>(debts, "AdvStringGrid1")->item(3, 1)->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(Named<QTableWidget>(debts, "AdvStringGrid2")->item(0, 1)->text(), QStringLiteral("-600.00"));

    // a filter text with quotes and % finds nothing, and no error
    Named<QCheckBox>(debts, "CBDate")->setChecked(false);
    // The quote and % are matched literally, so nothing is found and no error message is raised.
    Named<QComboBox>(debts, "cmbGuaranteeMan")->setCurrentText(QStringLiteral("'%"));
    recorder.clear();
    debts.search();
    EXPECT_EQ(Named<QTableView>(debts, "DBAdvGrid1")->model()->rowCount(), 0);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

// Weekly plan due today: the plan tab title counts one due plan, and column 3 shows 100 + 2.5 =
// 102.50. Executing opens the editor modally, and clicking rBtnSearch there stores the repayment.
// The plan then moves a week to 22 March, and the register refreshes to 100.00 repaid.
TEST_F(DebtWindows, PlanTabExecutesAndSkips)
{
    const qint64 debt = addDebt(0, QStringLiteral("按计划"), "1000", "2024-01-15");
    DebtStore store(db(), DebtModeOf(0));
    DebtPlan p;
    p.begin = QDate(2024, 1, 15);
    p.next = QDate(2024, 3, 15); // due today
    p.reminderDays = 0;
    p.cycle = CycleWeekly;
    p.principal = money("100");
    p.interest = money("2.5");
    store.savePlan(debt, p);

    DebtRegister w(DebtSide::Debts);
    EXPECT_EQ(Named<QTabWidget>(w, "RzPageControl1")->tabText(2), QStringLiteral("计划(1个到期)"));
    ASSERT_EQ(Named<QTableWidget>(w, "AdvStringGrid3")->rowCount(), 1);
    EXPECT_EQ(Named<QTableWidget>(w, "AdvStringGrid3")->item(0, 0)->text(), QStringLiteral("已到期"));
    EXPECT_EQ(Named<QTableWidget>(w, "AdvStringGrid3")->item(0, 3)->text(), QStringLiteral("102.50"));

    whenModal<DebtEditor>([](DebtEditor *d) { Named<QPushButton>(d, "rBtnSearch")->click(); });
    Named<QTableWidget>(w, "AdvStringGrid3")->findChild<QPushButton *>(QStringLiteral("btnPlanExecute"))->click();
    EXPECT_EQ(store.plan(debt)->next, QDate(2024, 3, 22)); // a week on from the date shown
    EXPECT_EQ(cell(Named<QTableView>(w, "DBAdvGrid1"), 0, 6), QStringLiteral("100.00"));
    // a week ahead with no reminder days is not listed
    EXPECT_EQ(Named<QTableWidget>(w, "AdvStringGrid3")->rowCount(), 0);

    // Next is set to 16 March, one day ahead within 3 reminder days, so the plan is listed as
    // 即将到期. Skipping moves it a week without storing an entry, so only the borrowing and the one
    // repayment are in DebtRecord_Detail.
    p = *store.plan(debt);
    p.next = QDate(2024, 3, 16);
    p.reminderDays = 3;
    store.savePlan(debt, p);
    w.search();
    ASSERT_EQ(Named<QTableWidget>(w, "AdvStringGrid3")->rowCount(), 1);
    EXPECT_EQ(Named<QTableWidget>(w, "AdvStringGrid3")->item(0, 0)->text(), QStringLiteral("即将到期"));
    Named<QTableWidget>(w, "AdvStringGrid3")->findChild<QPushButton *>(QStringLiteral("btnPlanSkip"))->click();
    EXPECT_EQ(store.plan(debt)->next, QDate(2024, 3, 23)); // a week on from 16 March
    EXPECT_EQ(count("DebtRecord_Detail"), 2);
}

// Executed three times, a plan with its interest on the first (or the last)
// instalment collects it once.
TEST_F(DebtWindows, ExecutingThePlanPutsTheInterestOnItsInstalmentOnly)
{
    // InterestFirst starts at the first instalment, 29 Feb. InterestLast starts at 30 Nov, so the
    // three executions reach 30 Nov, 31 Dec and the twelfth and last instalment on 31 Jan 2025.
    // Either way, 900 is offered once.
    for (const int method : {InterestFirst, InterestLast}) {
        const qint64 debt = addDebt(0, QStringLiteral("利息%1").arg(method), "12000", "2024-01-31");
        DebtStore store(db(), DebtModeOf(0));
        DebtPlan p;
        p.begin = QDate(2024, 1, 31);
        p.next = method == InterestFirst ? QDate(2024, 2, 29) : QDate(2024, 11, 30);
        p.rate = QStringLiteral("7.5");
        p.method = method;
        p.years = 1;
        p.principal = money("1000");
        p.interest = money("900");
        store.savePlan(debt, p);
        QStringList offered;
        for (int i = 0; i < 3; ++i) {
            // The name argument is only the caption text; the debt is chosen by its id.
            DebtEditor d(DebtSide::Debts, DebtEntryDialog::Kind::Repayment, DebtEntryDialog::Purpose::New, 0, debt, p.begin.toString(), true);
            offered << Named<AmountEdit>(d, "HKLXMoneys")->text();
            d.save();
            ASSERT_TRUE(d.saved());
        }
        const QStringList expected = method == InterestFirst
                                         ? QStringList{QStringLiteral("900.00"), QStringLiteral("0.00"), QStringLiteral("0.00")}
                                         : QStringList{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("900.00")};
        EXPECT_EQ(offered, expected) << method;
        EXPECT_EQ(store.ledger(debt).interestSum.toString(2), QStringLiteral("900.00")) << method;
    }
    // The plan tab shows what the instalment due carries: the second one of a
    // plan with the interest on the first, its principal alone.
    const qint64 debt = addDebt(0, QStringLiteral("第二期"), "12000", "2024-01-31");
    DebtStore store(db(), DebtModeOf(0));
    DebtPlan p;
    p.begin = QDate(2024, 1, 31);
    // 31 March is 16 days ahead, within the 30 reminder days, so the plan is listed. Its next
    // instalment is the second one, principal only.
    p.next = QDate(2024, 3, 31);
    p.reminderDays = 30;
    p.method = InterestFirst;
    p.years = 1;
    p.principal = money("1000");
    p.interest = money("900");
    store.savePlan(debt, p);
    DebtRegister w(DebtSide::Debts);
    w.selectDebt(debt);
    ASSERT_EQ(Named<QTableWidget>(w, "AdvStringGrid3")->rowCount(), 1);
    EXPECT_EQ(Named<QTableWidget>(w, "AdvStringGrid3")->item(0, 3)->text(), QStringLiteral("1000.00"));
}

// 执行 offers the repayment on the plan's due day (late or early), not today.
TEST_F(DebtWindows, ExecutingThePlanDatesTheRepaymentOnItsDueDay)
{
    const qint64 debt = addDebt(0, QStringLiteral("到期日"), "1000", "2024-01-31");
    DebtStore store(db(), DebtModeOf(0));
    DebtPlan p;
    p.begin = QDate(2024, 1, 31);
    p.next = QDate(2024, 2, 29);
    p.reminderDays = 0;
    p.principal = money("100");
    store.savePlan(debt, p);

    // On 15 March, the plan due 29 February is overdue, so the tab lists it.
    DebtRegister w(DebtSide::Debts);
    ASSERT_EQ(Named<QTableWidget>(w, "AdvStringGrid3")->rowCount(), 1);
    QDateTime offered;
    whenModal<DebtEditor>([&offered](DebtEditor *d) {
        offered = Named<QDateTimeEdit>(d, "DDate")->dateTime();
        Named<QPushButton>(d, "rBtnSearch")->click();
    });
    Named<QTableWidget>(w, "AdvStringGrid3")->findChild<QPushButton *>(QStringLiteral("btnPlanExecute"))->click();
    // The due day's date is used, with the clock's 09:30 as the time.
    EXPECT_EQ(offered, QDateTime(QDate(2024, 2, 29), QTime(9, 30)));
    const DebtLedger l = store.ledger(debt);
    ASSERT_EQ(l.rows.size(), 2);
    EXPECT_EQ(l.rows[1].date.date(), QDate(2024, 2, 29));
    // Executing moved the plan one month, to 31 March.
    EXPECT_EQ(store.plan(debt)->next, QDate(2024, 3, 31));

    // A plan executed ahead of its day is dated on that day too; a repayment
    // without the plan stays on today.
    DebtEditor early(DebtSide::Debts, DebtEntryDialog::Kind::Repayment, DebtEntryDialog::Purpose::New, 0, debt, QStringLiteral("到期日"), true);
    EXPECT_EQ(Named<QDateTimeEdit>(early, "DDate")->date(), QDate(2024, 3, 31));
    DebtEditor plain(DebtSide::Debts, DebtEntryDialog::Kind::Repayment, DebtEntryDialog::Purpose::New, 0, debt, QStringLiteral("到期日"), false);
    EXPECT_EQ(Named<QDateTimeEdit>(plain, "DDate")->dateTime(), QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
}

TEST_F(DebtWindows, RegisterDeletesAndAttachmentsKeepTheRow)
{
    // The register starts with three ledger rows: the borrowing and two repayments.
    const qint64 debt = addDebt(0, QStringLiteral("删我"), "1000");
    const qint64 entry = addEntry(0, debt, QStringLiteral("还款"), "10", "2024-02-01");
    addEntry(0, debt, QStringLiteral("还款"), "20", "2024-02-02");
    DebtRegister w(DebtSide::Debts);
    ASSERT_TRUE(w.selectEntry(entry));
    // The attachments window opens modally for the entry; it is closed as soon as it shows.
    qint64 openedFor = 0;
    // Queued with zero delay, so it runs once the attachments window's modal loop processes
    // events, then rejects that window.
    QTimer::singleShot(0, [&openedFor] {
        if (auto *annex = qobject_cast<AnnexWindow *>(QApplication::activeModalWidget())) {
            openedFor = annex->dedId();
            annex->reject();
        }
    });
    w.openAttachments();
    EXPECT_EQ(openedFor, entry);
    EXPECT_EQ(w.currentEntry(), entry);

    recorder.answers << MsgResult::Yes;
    // The queued Yes deletes the entry, so the ledger drops from three rows to two.
    w.deleteEntry();
    EXPECT_EQ(recorder.last(), QStringLiteral("确定要删除此债务信息吗？"));
    // Both questions give 否 to Enter.
    EXPECT_EQ(recorder.messages.last().defaultButton, MsgResult::No);
    EXPECT_EQ(Named<QTableView>(w, "DBAdvGrid2")->model()->rowCount(), 2);

    // No keeps the debt; the following Yes deletes it and empties the register.
    recorder.answers << MsgResult::No;
    w.deleteDebt();
    EXPECT_EQ(recorder.last(), QStringLiteral("确认要删除名称为：删我的债务吗？"));
    EXPECT_EQ(recorder.messages.last().defaultButton, MsgResult::No);
    EXPECT_EQ(count("DebtRecord"), 1);
    recorder.answers << MsgResult::Yes;
    w.deleteDebt();
    EXPECT_EQ(count("DebtRecord"), 0);
    EXPECT_EQ(Named<QTableView>(w, "DBAdvGrid1")->model()->rowCount(), 0);
}

} // namespace

namespace {

// Each entry type opens its own dialog: a receipt gets 修改 - 收款 and a write-off 修改 - 坏账. whenModal
// waits on DebtEntryDialog, so either dialog is caught. Both are changed to 60, leaving 1000 - 60
// - 60 = 880.00.
TEST_F(DebtWindows, RegisterOpensTheDialogOfEachRowAndTheWizard)
{
    const qint64 debt = addDebt(1, QStringLiteral("借给小张"), "1000");
    const qint64 repaid = addEntry(1, debt, QStringLiteral("收款"), "100", "2024-02-01");
    const qint64 written = addEntry(1, debt, WriteOffType, "50", "2024-02-02");
    DebtRegister w(DebtSide::Claims);
    struct Case
    {
        qint64 entry;
        QString caption;
    } cases[] = {{repaid, QStringLiteral("修改 - 收款")}, {written, QStringLiteral("修改 - 坏账")}};
    for (const Case &c : cases) {
        ASSERT_TRUE(w.selectEntry(c.entry));
        QString seen;
        whenModal<DebtEntryDialog>([&seen](DebtEntryDialog *d) {
            seen = d->windowTitle();
            Named<AmountEdit>(d, "DMoneys")->setText(QStringLiteral("60"));
            Named<QPushButton>(d, "rBtnSearch")->click();
        });
        w.editEntry();
        EXPECT_EQ(seen, c.caption);
        // The selection stays on the edited entry after the grid refreshes.
        EXPECT_EQ(w.currentEntry(), c.entry);
    }
    EXPECT_EQ(cell(Named<QTableView>(w, "DBAdvGrid1"), 0, 8), QStringLiteral("880.00"));

    // The wizard takes the first creditor and 20, and is saved after four steps. One claim exists,
    // so its proposed name is 债权2. It lists first with +20.00.
    whenModal<DebtInputDialog>([](DebtInputDialog *d) {
        Named<QComboBox>(d, "cmbClaimsMan")->setCurrentIndex(0);
        Named<AmountEdit>(d, "DMoneys")->setText(QStringLiteral("20"));
        for (int i = 0; i < 4; ++i)
            d->goNext();
        d->save();
    });
    w.newDebt();
    ASSERT_EQ(Named<QTableView>(w, "DBAdvGrid1")->model()->rowCount(), 2);
    EXPECT_EQ(cell(Named<QTableView>(w, "DBAdvGrid1"), 0, 0), QStringLiteral("债权2"));
    EXPECT_EQ(cell(Named<QTableView>(w, "DBAdvGrid1"), 0, 8), QStringLiteral("20.00"));
}

} // namespace
