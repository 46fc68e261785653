/*
 * A loan calculator window that turns the edited terms into a repayment schedule and compares two
 * interest methods side by side. The constructor builds the fields, gives them default values,
 * runs recalculate once and only then connects every input's change signal to recalculate.
 * termsFor reads the fields into LoanTerms for one method. recalculate calls BuildLoanSchedule for
 * both methods, fills the comparison table and keeps the chosen method's schedule in m_shown. It
 * then lists that schedule's rows and totals. ShowLoanCalculator creates the window and hands it
 * to ShowTaskWindow.
 */
#include "debts/LoanCalculator.h"

#include "core/db/AmountText.h"
#include "core/platform/base/Clock.h"
#include "core/widgets/AmountEdit.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "debts/DebtFields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// The order here fixes the comparison table's columns: index c in recalculate writes column c, and
// the header labels at construction list the same two methods in the same order.
const int Methods[] = {InterestAnnuity, InterestEqualPrincipal};

// A schedule cell showing the amount with two decimals, right-aligned; the model takes ownership
// once the row is appended.
QStandardItem *moneyCell(Money m)
{
    auto *item = new QStandardItem(m.toString(2));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

LoanCalculator::LoanCalculator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLoanCalculator"));
    setWindowTitle(QStringLiteral("贷款计算器"));
    // Used only for the verb in the term and cycle labels below.
    const DebtMode &words = DebtModeOf(0);
    m_amount = NewDebtAmountEdit(this, QStringLiteral("edLoanAmount"), QStringLiteral("贷款金额"));
    m_rate = NewDebtAmountEdit(this, QStringLiteral("edLoanRate"), QStringLiteral("年利率"));
    m_years = new QSpinBox(this);
    m_years->setObjectName(QStringLiteral("spinLoanYears"));
    // Years and months combine into a term in months (years*12+months); months stops at 11, so
    // each term has exactly one entry, and a zero term is still passed on for the schedule to
    // judge.
    m_years->setRange(0, PlanMaxYears);
    m_months = new QSpinBox(this);
    m_months->setObjectName(QStringLiteral("spinLoanMonths"));
    m_months->setRange(0, 11);
    m_cycle = new QComboBox(this);
    m_cycle->setObjectName(QStringLiteral("cmbLoanCycle"));
    // A single payment has no schedule.
    for (int c = CycleWeekly; c < RepaymentCycleNames().size(); ++c)
        m_cycle->addItem(RepaymentCycleNames()[c], c);
    // Chosen by item data rather than index, because the list does not start at cycle value 0.
    m_cycle->setCurrentIndex(m_cycle->findData(int(CycleMonthly)));
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("cmbLoanMethod"));
    // The item data is the method constant, which recalculate compares with Methods[c] to pick the
    // schedule it displays.
    for (int m : Methods)
        m_method->addItem(InterestMethodNames()[m], m);
    m_begin = NewLongDateEdit(this, QStringLiteral("dtLoanBegin"));
    m_prepayDate = NewLongDateEdit(this, QStringLiteral("dtPrepayDate"));
    m_prepayAmount = NewDebtAmountEdit(this, QStringLiteral("edPrepayAmount"), QStringLiteral("提前还款金额"));
    m_prepayKeep = new QComboBox(this);
    m_prepayKeep->setObjectName(QStringLiteral("cmbPrepayKeep"));
    // The bool data becomes the third field of LoanPrepayment: true keeps the term and lowers each
    // payment, false keeps the payment and shortens the term.
    m_prepayKeep->addItem(QStringLiteral("期限不变，减少每期还款"), true);
    m_prepayKeep->addItem(QStringLiteral("每期还款不变，缩短期限"), false);
    m_rateDate = NewLongDateEdit(this, QStringLiteral("dtRateDate"));
    m_newRate = NewDebtAmountEdit(this, QStringLiteral("edNewRate"), QStringLiteral("新年利率"));
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblLoanProblem"));
    // Shows the displayed schedule's problem text; recalculate hides it when that text is empty.
    m_problem->setStyleSheet(QStringLiteral("color: #c00000"));

    auto *grid = new QGridLayout;
    auto label = [this](const QString &t) { return new QLabel(t, this); };
    grid->addWidget(label(QStringLiteral("贷款金额")), 0, 0);
    grid->addWidget(m_amount, 0, 1);
    grid->addWidget(label(QStringLiteral("年利率(%)")), 0, 2);
    grid->addWidget(m_rate, 0, 3);
    auto *term = new QHBoxLayout;
    term->addWidget(m_years, 1);
    term->addWidget(label(QStringLiteral("年")));
    term->addWidget(m_months, 1);
    term->addWidget(label(QStringLiteral("月")));
    grid->addWidget(label(words.verb + QStringLiteral("款期限")), 1, 0);
    grid->addLayout(term, 1, 1);
    grid->addWidget(label(words.verb + QStringLiteral("款周期")), 1, 2);
    grid->addWidget(m_cycle, 1, 3);
    grid->addWidget(label(QStringLiteral("还款方式")), 2, 0);
    grid->addWidget(m_method, 2, 1);
    grid->addWidget(label(QStringLiteral("放款日期")), 2, 2);
    grid->addWidget(m_begin, 2, 3);
    grid->addWidget(label(QStringLiteral("提前还款日期")), 3, 0);
    grid->addWidget(m_prepayDate, 3, 1);
    grid->addWidget(label(QStringLiteral("提前还款金额")), 3, 2);
    grid->addWidget(m_prepayAmount, 3, 3);
    grid->addWidget(label(QStringLiteral("提前还款后")), 4, 0);
    grid->addWidget(m_prepayKeep, 4, 1);
    grid->addWidget(label(QStringLiteral("利率调整日期")), 5, 0);
    grid->addWidget(m_rateDate, 5, 1);
    grid->addWidget(label(QStringLiteral("新年利率(%)")), 5, 2);
    grid->addWidget(m_newRate, 5, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Four rows (first payment, last payment, interest total, payment total) by two columns, one
    // per entry of Methods.
    m_compare = new QTableWidget(4, 2, this);
    m_compare->setObjectName(QStringLiteral("gridLoanCompare"));
    m_compare->setHorizontalHeaderLabels({InterestMethodNames()[InterestAnnuity], InterestMethodNames()[InterestEqualPrincipal]});
    m_compare->setVerticalHeaderLabels({QStringLiteral("首期还款"), QStringLiteral("末期还款"), QStringLiteral("利息合计"),
                                        QStringLiteral("还款总额")});
    m_compare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_compare->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_compare->verticalHeader()->setDefaultSectionSize(m_compare->fontMetrics().height() + 8);
    m_compare->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed to the header plus four row heights plus a small margin, so all four
    // rows show without scrolling.
    m_compare->setFixedHeight(m_compare->horizontalHeader()->sizeHint().height()
                              + 4 * m_compare->verticalHeader()->defaultSectionSize() + 4);
    auto *compareBox = new QGroupBox(QStringLiteral("两种还款方式对比"), this);
    auto *compareLayout = new QVBoxLayout(compareBox);
    compareLayout->addWidget(m_compare);

    // The six columns match the six cells appended per instalment in recalculate.
    m_rows = new QStandardItemModel(0, 6, this);
    m_rows->setHorizontalHeaderLabels({QStringLiteral("期数"), QStringLiteral("还款日期"), QStringLiteral("还款额"),
                                       QStringLiteral("本金"), QStringLiteral("利息"), QStringLiteral("剩余本金")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridLoanSchedule"));
    m_grid->setModel(m_rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("lblLoanTotals"));
    m_totals->setWordWrap(true);

    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("btnExit"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_totals, 1);
    bottom->addWidget(exit, 0, Qt::AlignBottom);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_problem);
    layout->addWidget(compareBox);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    connect(exit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {exit});
    resize(640, 560);

    // Defaults are set before the signals are connected, so they cause no recalculations; the
    // single explicit call below fills the window. With these defaults, a 100000 loan at 4.9% for
    // 3 years monthly asks LoanInstalmentCount for 36 months.
    m_amount->setText(QStringLiteral("100000"));
    m_rate->setText(QStringLiteral("4.9"));
    m_years->setValue(3);
    m_begin->setDate(AppClock().today());
    m_prepayDate->setDate(AppClock().today().addYears(1));
    m_rateDate->setDate(AppClock().today().addYears(1));
    recalculate();
    // Every input triggers a full rebuild of both schedules on each change.
    connect(m_amount, &QLineEdit::textChanged, this, &LoanCalculator::recalculate);
    connect(m_rate, &QLineEdit::textChanged, this, &LoanCalculator::recalculate);
    connect(m_years, &QSpinBox::valueChanged, this, &LoanCalculator::recalculate);
    connect(m_months, &QSpinBox::valueChanged, this, &LoanCalculator::recalculate);
    connect(m_cycle, &QComboBox::currentIndexChanged, this, &LoanCalculator::recalculate);
    connect(m_method, &QComboBox::currentIndexChanged, this, &LoanCalculator::recalculate);
    connect(m_begin, &QDateEdit::dateChanged, this, &LoanCalculator::recalculate);
    connect(m_prepayDate, &QDateEdit::dateChanged, this, &LoanCalculator::recalculate);
    connect(m_prepayAmount, &QLineEdit::textChanged, this, &LoanCalculator::recalculate);
    connect(m_prepayKeep, &QComboBox::currentIndexChanged, this, &LoanCalculator::recalculate);
    connect(m_rateDate, &QDateEdit::dateChanged, this, &LoanCalculator::recalculate);
    connect(m_newRate, &QLineEdit::textChanged, this, &LoanCalculator::recalculate);
}

// Only the method differs between the two calls recalculate makes, so both comparison columns use
// identical inputs.
LoanTerms LoanCalculator::termsFor(int method) const
{
    LoanTerms t;
    const QString amount = m_amount->text().trimmed();
    const QString rate = m_rate->text().trimmed();
    // What the number fields do not take counts as no loan, which the
    // schedule reports.
    t.principal = CheckAmountText(amount) == AmountText::OutOfRange ? Money::fromUnits(std::numeric_limits<qint64>::max())
                                                                    : Money::parse(amount).value_or(Money());
    // Any rate text that does not check as Ok, including blank, becomes -1 units; the negative
    // rate is left to BuildLoanSchedule to judge.
    t.rate = CheckAmountText(rate) == AmountText::Ok ? *Money::parse(rate) : Money::fromUnits(-1);
    t.cycle = m_cycle->currentData().toInt();
    // For example, 3 years and 6 months give 42 months, which LoanInstalmentCount converts into a
    // count for the chosen cycle.
    t.instalments = LoanInstalmentCount(m_years->value() * 12 + m_months->value(), t.cycle);
    t.method = method;
    t.begin = m_begin->date();
    // A blank amount or rate means none; a text that is no amount is refused.
    const QString prepay = m_prepayAmount->text().trimmed();
    // The form yields at most one prepayment and one rate change.
    if (!prepay.isEmpty())
        t.prepayments << LoanPrepayment{m_prepayDate->date(),
                                        CheckAmountText(prepay) == AmountText::Ok ? *Money::parse(prepay) : Money(),
                                        m_prepayKeep->currentData().toBool()};
    const QString newRate = m_newRate->text().trimmed();
    if (!newRate.isEmpty())
        t.rateChanges << LoanRateChange{m_rateDate->date(), CheckAmountText(newRate) == AmountText::Ok
                                                                ? *Money::parse(newRate)
                                                                : Money::fromUnits(-1)};
    return t;
}

// Clears the schedule rows and totals, rebuilds both methods' schedules, then shows the chosen
// one.
void LoanCalculator::recalculate()
{
    m_rows->removeRows(0, m_rows->rowCount());
    m_totals->clear();
    const int chosen = m_method->currentData().toInt();
    for (int c = 0; c < 2; ++c) {
        const LoanSchedule s = BuildLoanSchedule(termsFor(Methods[c]));
        // The first and last payments are read only when rows exist; otherwise that method's four
        // comparison cells stay blank.
        const bool ok = s.problem.isEmpty() && !s.rows.isEmpty();
        const QStringList cells{ok ? s.rows.first().payment.toString(2) : QString(),
                                ok ? s.rows.last().payment.toString(2) : QString(),
                                ok ? s.interestSum.toString(2) : QString(), ok ? s.paymentSum.toString(2) : QString()};
        for (int r = 0; r < cells.size(); ++r) {
            auto *item = new QTableWidgetItem(cells[r]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_compare->setItem(r, c, item);
        }
        // The method combo holds only values from Methods, so exactly one pass sets m_shown.
        if (Methods[c] == chosen)
            m_shown = s;
    }
    m_problem->setText(m_shown.problem);
    m_problem->setVisible(!m_shown.problem.isEmpty());
    // Rows are listed even when the schedule reports a problem; only the totals below depend on
    // there being none.
    for (const LoanInstalment &i : m_shown.rows) {
        // Prepayment rows show a label in place of an instalment number.
        auto *number = new QStandardItem(i.isPrepayment() ? QStringLiteral("提前还款") : QString::number(i.number));
        m_rows->appendRow({number, new QStandardItem(i.due.toString(QStringLiteral("yyyy-MM-dd"))), moneyCell(i.payment),
                           moneyCell(i.principal), moneyCell(i.interest), moneyCell(i.balance)});
    }
    // On a problem the totals stay empty, since they were cleared at the start.
    if (m_shown.problem.isEmpty())
        m_totals->setText(QStringLiteral("共%1期    还款总额：%2    本金合计：%3    利息合计：%4")
                              .arg(QString::number(m_shown.instalmentCount()), m_shown.paymentSum.toString(2),
                                   m_shown.principalSum.toString(2), m_shown.interestSum.toString(2)));
}

// The window is created without a parent and handed to ShowTaskWindow; the pointer is returned to
// the caller.
LoanCalculator *ShowLoanCalculator()
{
    auto *window = new LoanCalculator;
    ShowTaskWindow(window);
    return window;
}
