#include "DebtFixture.h"

#include "core/db/RecordSet.h"
#include "core/platform/base/Clock.h"
#include "core/widgets/AmountEdit.h"
#include "debts/DebtEditor.h"
#include "debts/DebtRegister.h"
#include "debts/LoanChangeDialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A loan of 100,000 at 4.9% over three years from 31 January 2024, repaid by
// equal instalments, the first two of them recorded; its plan is due the
// thirteenth instalment.
class LoanChangeWindows : public DebtFixture
{
protected:
    void SetUp() override
    {
        DebtFixture::SetUp();
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 4, 20), QTime(9, 30)));
        SetAppClock(clock.get());
        debt = addDebt(0, QStringLiteral("房贷"), "100000", "2024-01-31");
        DebtPlan p;
        p.begin = QDate(2024, 1, 31);
        p.next = QDate(2025, 2, 28);
        p.reminderDays = 30;
        p.rate = QStringLiteral("4.9");
        p.method = InterestAnnuity;
        p.years = 3;
        p.cycle = CycleMonthly;
        DebtStore(db(), DebtModeOf(0)).savePlan(debt, p);
        addEntry(0, debt, QStringLiteral("还款"), "2584.27", "2024-02-29", "408.33");
        addEntry(0, debt, QStringLiteral("还款"), "2594.82", "2024-03-31", "397.78");
    }
    void TearDown() override
    {
        SetAppClock(nullptr);
        DebtFixture::TearDown();
    }

    // Clicks a button whose dialog is modal and lets `act` fill that dialog in;
    // the dialog is closed afterwards if `act` left it open.
    void throughDialog(QPushButton *button, std::function<void(LoanChangeDialog &)> act)
    {
        bool seen = false;
        std::function<void()> poll;
        poll = [&] {
            auto *d = qobject_cast<LoanChangeDialog *>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(10, poll);
                return;
            }
            seen = true;
            act(*d);
            if (d->isVisible())
                d->reject();
        };
        QTimer::singleShot(0, poll);
        button->click();
        EXPECT_TRUE(seen);
    }
    void prepay(DebtRegister &w, const QDate &on, const QString &amount, bool keepTerm)
    {
        throughDialog(Named<QPushButton>(w, "btnPrepay"), [&](LoanChangeDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("提前还款"));
            Named<QDateEdit>(d, "ChangeDate")->setDate(on);
            // typed, as a user does
            QTest::keyClicks(Named<AmountEdit>(d, "Amount"), amount);
            Named<QRadioButton>(d, keepTerm ? "rbKeepTerm" : "rbKeepPayment")->setChecked(true);
            QTest::keyClick(Named<QPushButton>(d, "btnOK"), Qt::Key_Return);
        });
    }
    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }
    int findRow(const QString &first) const
    {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == first)
                return r;
        return -1;
    }
    // What 执行 offers now: principal|interest.
    QString executeOffers()
    {
        DebtEditor d(DebtSide::Debts, DebtEntryDialog::Kind::Repayment, DebtEntryDialog::Purpose::New, 0, debt,
                     QStringLiteral("房贷"), true);
        return Named<AmountEdit>(d, "DMoneys")->text() + '|' + Named<AmountEdit>(d, "HKLXMoneys")->text();
    }
    qint64 ledgerRows() { return count("DebtRecord_Detail"); }
    // The first row of a query, its columns in order (none without a row).
    QVariantList firstRow(const QString &sql, int columns)
    {
        RecordSet rs = db().query(sql, {debt});
        QVariantList out;
        if (!rs.isEmpty())
            for (int c = 0; c < columns; ++c)
                out << rs.value(c);
        return out;
    }

    std::unique_ptr<FixedClock> clock;
    qint64 debt = 0;
    QTableView *grid = nullptr;
};

} // namespace

// A prepayment of 20,000 on 10 February 2025 either way, then a new rate of
// 4.2% from 1 February 2025: the schedule shows the change and the
// recomputed instalments, the database holds the change (and a prepayment's
// repayment), 执行 offers the recomputed thirteenth instalment, and removing
// the change (asked first, 否 by default) brings the schedule back.
TEST_F(LoanChangeWindows, PrepaymentsAndANewRateRecomputeTheSchedule)
{
    DebtRegister w(DebtSide::Debts);
    ASSERT_TRUE(w.selectDebt(debt));
    grid = Named<QTableView>(w, "gridSchedule");
    ASSERT_EQ(grid->model()->rowCount(), 36);
    EXPECT_EQ(executeOffers(), QStringLiteral("2713.78|278.82"));

    const struct
    {
        bool keepTerm;
        int rows;          // 36 or 29 instalments and the prepayment
        QStringList after; // the thirteenth instalment
        QString state;
        QString offered;
    } ways[] = {
        {true, 37, {"13", "2025-02-28", "2116.07", "1918.92", "197.15", "46363.87", "未还"}, "期限不变",
         "1918.92|197.15"},
        {false, 30, {"13", "2025-02-28", "2992.60", "2795.45", "197.15", "45487.34", "未还"}, "还款额不变",
         "2795.45|197.15"},
    };
    for (const auto &way : ways) {
        const qint64 before = ledgerRows();
        prepay(w, QDate(2025, 2, 10), QStringLiteral("20000"), way.keepTerm);
        ASSERT_EQ(grid->model()->rowCount(), way.rows) << way.keepTerm;
        EXPECT_EQ(row(12), (QStringList{"提前还款", "2025-02-10", "20000.00", "20000.00", "0.00", "48282.79", way.state}));
        EXPECT_EQ(row(13), way.after);
        EXPECT_EQ(row(0).last(), QStringLiteral("已还")); // the recorded repayments still pay the first two
        EXPECT_TRUE(Named<QLabel>(w, "lblScheduleTotals")->text().contains(QStringLiteral("已还2期")));
        EXPECT_EQ(executeOffers(), way.offered);

        // In the database: the change and its repayment of principal.
        EXPECT_EQ(ledgerRows(), before + 1);
        const QVariantList stored = firstRow(QStringLiteral("SELECT c.Kind, c.ChangeDate, c.Amount, c.KeepTerm, "
                                                            "d.JYType, d.HKBJMoneys, d.HKLXMoneys "
                                                            "FROM DebtPlanChange c JOIN DebtRecord_Detail d "
                                                            "ON d.DEDID = c.DEDID WHERE c.DRID = ?"),
                                             7);
        ASSERT_EQ(stored.size(), 7);
        EXPECT_EQ(stored[0].toString(), QStringLiteral("prepay"));
        EXPECT_TRUE(stored[1].toString().startsWith(QStringLiteral("2025-02-10")));
        EXPECT_EQ(Money::fromVariant(stored[2]), money("20000"));
        EXPECT_EQ(stored[3].toInt(), way.keepTerm ? 1 : 0);
        EXPECT_EQ(stored[4].toString(), QStringLiteral("还款"));
        EXPECT_EQ(Money::fromVariant(stored[5]), money("20000"));
        EXPECT_EQ(Money::fromVariant(stored[6]), Money());
        EXPECT_EQ(w.rows()[0].remaining, money("-74820.91"));

        // Removing it asks; 否 keeps it, 是 removes it with its repayment.
        auto *remove = Named<QPushButton>(w, "btnDeleteChange");
        grid->setCurrentIndex(grid->model()->index(13, 0));
        EXPECT_FALSE(remove->isEnabled()); // an instalment is no change
        grid->setCurrentIndex(grid->model()->index(12, 0));
        ASSERT_TRUE(remove->isEnabled());
        recorder.answers = {MsgResult::No};
        remove->click();
        ASSERT_FALSE(recorder.messages.isEmpty());
        EXPECT_EQ(recorder.messages.last().defaultButton, MsgResult::No);
        EXPECT_TRUE(recorder.last().contains(QStringLiteral("2025-02-10")));
        EXPECT_EQ(grid->model()->rowCount(), way.rows);
        grid->setCurrentIndex(grid->model()->index(12, 0));
        remove->click();
        EXPECT_EQ(grid->model()->rowCount(), 36);
        EXPECT_EQ(row(12), (QStringList{"13", "2025-02-28", "2992.60", "2713.78", "278.82", "65569.01", "未还"}));
        EXPECT_EQ(ledgerRows(), before);
        EXPECT_EQ(count("DebtPlanChange"), 0);
        EXPECT_EQ(executeOffers(), QStringLiteral("2713.78|278.82"));
    }

    // A new rate: offered the rate in force, stored without a repayment.
    const qint64 before = ledgerRows();
    throughDialog(Named<QPushButton>(w, "btnRateChange"), [](LoanChangeDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("利率调整"));
        auto *rate = Named<AmountEdit>(d, "Rate");
        EXPECT_EQ(rate->text(), QStringLiteral("4.9"));
        Named<QDateEdit>(d, "ChangeDate")->setDate(QDate(2025, 2, 1));
        rate->setText(QStringLiteral("4.2"));
        d.save();
    });
    ASSERT_EQ(grid->model()->rowCount(), 37);
    EXPECT_EQ(row(12), (QStringList{"利率调整", "2025-02-01", "", "", "", "", "年利率4.2%"}));
    EXPECT_EQ(row(13), (QStringList{"13", "2025-02-28", "2971.26", "2732.27", "238.99", "65550.52", "未还"}));
    EXPECT_EQ(executeOffers(), QStringLiteral("2732.27|238.99"));
    EXPECT_EQ(ledgerRows(), before);
    const QVariantList stored =
        firstRow(QStringLiteral("SELECT Kind, ChangeDate, Rate, DEDID FROM DebtPlanChange WHERE DRID = ?"), 4);
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[0].toString(), QStringLiteral("rate"));
    EXPECT_TRUE(stored[1].toString().startsWith(QStringLiteral("2025-02-01")));
    EXPECT_EQ(Money::fromVariant(stored[2]), money("4.2"));
    EXPECT_TRUE(stored[3].isNull());
    grid->setCurrentIndex(grid->model()->index(12, 0));
    recorder.answers.clear();
    Named<QPushButton>(w, "btnDeleteChange")->click();
    EXPECT_EQ(grid->model()->rowCount(), 36);
    EXPECT_EQ(count("DebtPlanChange"), 0);
}

// What cannot be recomputed is refused with the reason and nothing stored:
// more than the balance left, a day before the plan began, a rate over 100%.
TEST_F(LoanChangeWindows, ChangesThatCannotApplyAreRefused)
{
    const struct
    {
        DebtPlanChange::Kind kind;
        QDate on;
        QString value;
        QString message;
    } cases[] = {
        {DebtPlanChange::Kind::Prepayment, QDate(2026, 12, 1), "10000", "提前还款金额超过剩余本金！"},
        {DebtPlanChange::Kind::Prepayment, QDate(2024, 1, 30), "1000", "提前还款日期不能早于计划开始日期！"},
        {DebtPlanChange::Kind::Prepayment, QDate(2024, 5, 1), "0", "提前还款本金应大于0！"},
        {DebtPlanChange::Kind::Rate, QDate(2024, 5, 1), "100.5", "年利率录入有误！"},
    };
    for (const auto &c : cases) {
        LoanChangeDialog d(DebtSide::Debts, c.kind, debt, QStringLiteral("房贷"));
        Named<QDateEdit>(d, "ChangeDate")->setDate(c.on);
        Named<AmountEdit>(d, c.kind == DebtPlanChange::Kind::Rate ? "Rate" : "Amount")->setText(c.value);
        recorder.clear();
        d.save();
        EXPECT_FALSE(d.saved()) << c.message.toStdString();
        EXPECT_EQ(recorder.last(), c.message);
    }
    EXPECT_EQ(count("DebtPlanChange"), 0);
    EXPECT_EQ(ledgerRows(), 3);

    // A debt without a bank-loan plan offers no change.
    const qint64 other = addDebt(0, QStringLiteral("无计划"), "500", "2024-01-31");
    DebtRegister w(DebtSide::Debts);
    ASSERT_TRUE(w.selectDebt(other));
    EXPECT_FALSE(Named<QPushButton>(w, "btnPrepay")->isEnabled());
    EXPECT_FALSE(Named<QPushButton>(w, "btnRateChange")->isEnabled());
}
