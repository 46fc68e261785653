/*
 * Builds the repayment-plan form and keeps its computed fields in step with its inputs. The rate,
 * cycle, years and months fields are connected to recalcUnlessLoading, and the method box to
 * methodChanged. Both do nothing while m_loading is set. prepare, showPlan and recalculate set
 * that flag while they write fields themselves, so stored figures stay as stored and no write
 * starts another recalculation. recalculate packs the inputs into a PlanInput for
 * CalcRepaymentPlan; problem() checks the fields in a fixed order, and plan() reads them back into
 * a DebtPlan.
 */
#include "debts/DebtPlanPanel.h"

#include "core/platform/InputMethodPolicy.h"
#include "core/widgets/AmountEdit.h"
#include "debts/base/LoanSchedule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Makes a named spin box whose range is set before its value, so the value is clamped into the new
// range.
QSpinBox *spin(QWidget *parent, const QString &name, int min, int max, int value)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

// Entering any field of the panel switches the input method off.
class ImeOff : public QObject
{
public:
    using QObject::QObject;
    // Returning false lets the focus event reach the watched widget as usual; the filter only adds
    // the input-method switch.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            SwitchImeOff(qobject_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

DebtPlanPanel::DebtPlanPanel(const DebtMode &mode, QWidget *parent)
    : QWidget(parent),
      m_mode(mode)
{
    setObjectName(QStringLiteral("DebtPlanPanel"));
    m_beginDate = NewLongDateEdit(this, QStringLiteral("BeginDate"));
    m_principalEdit = new QLineEdit(this);
    m_principalEdit->setObjectName(QStringLiteral("edBJ"));
    // The principal is read-only here; prepare is the only place that sets it.
    m_principalEdit->setEnabled(false);
    m_methodBox = new QComboBox(this);
    m_methodBox->setObjectName(QStringLiteral("InterestSettlement"));
    m_methodBox->addItems(InterestMethodNames());
    // Reminder days run from 0 to 365, starting at 3.
    m_reminderDays = spin(this, QStringLiteral("TXDay"), 0, 365, 3);
    m_rateEdit = NewDebtAmountEdit(this, QStringLiteral("APR"), QStringLiteral("年利率"));
    m_cycleBox = new QComboBox(this);
    m_cycleBox->setObjectName(QStringLiteral("HKCycle"));
    m_cycleBox->addItems(RepaymentCycleNames());
    m_cycleBox->setCurrentIndex(CycleMonthly);
    m_principalPerPayment = NewDebtAmountEdit(this, QStringLiteral("HKBJMoneys"), QStringLiteral("每次还款本金"));
    // The term is years plus months. Months stop at 11, so a term of 18 months is entered as 1
    // year and 6 months.
    m_years = spin(this, QStringLiteral("qx"), 0, PlanMaxYears, 5);
    m_months = spin(this, QStringLiteral("qx2"), 0, 11, 0);
    m_interestPerPayment = NewDebtAmountEdit(this, QStringLiteral("BCHKLXMoneys"), QStringLiteral("每次还款利息"));
    m_nextDate = NewLongDateEdit(this, QStringLiteral("EndDate"));
    m_interestLabel = new QLabel(this);
    m_interestLabel->setObjectName(QStringLiteral("lblInterest"));

    QLabel *heading = NewHeading(this, mode.kind + mode.planWord());
    auto *grid = new QGridLayout;
    auto label = [this](const QString &t) { return new QLabel(t, this); };
    auto withUnit = [this](QWidget *w, const QString &unit) {
        auto *box = new QHBoxLayout;
        box->addWidget(w, 1);
        box->addWidget(new QLabel(unit, this));
        return box;
    };
    grid->addWidget(label(mode.borrowType() + QStringLiteral("日期*")), 0, 0);
    grid->addWidget(m_beginDate, 0, 1);
    grid->addWidget(label(QStringLiteral("初始") + mode.borrowType() + QStringLiteral("本金*")), 0, 2);
    grid->addWidget(m_principalEdit, 0, 3);
    grid->addWidget(label(QStringLiteral("利息计算方式")), 1, 0);
    grid->addWidget(m_methodBox, 1, 1);
    grid->addWidget(label(QStringLiteral("提前提醒天数")), 1, 2);
    grid->addLayout(withUnit(m_reminderDays, QStringLiteral("天")), 1, 3);
    grid->addWidget(label(QStringLiteral("年利率(%)")), 2, 0);
    grid->addWidget(m_rateEdit, 2, 1);
    grid->addWidget(label(mode.verb + QStringLiteral("款周期")), 2, 2);
    grid->addWidget(m_cycleBox, 2, 3);
    grid->addWidget(label(QStringLiteral("每次") + mode.verb + QStringLiteral("款本金")), 3, 0);
    grid->addWidget(m_principalPerPayment, 3, 1);
    auto *term = new QHBoxLayout;
    term->addWidget(m_years, 1);
    term->addWidget(label(QStringLiteral("年")));
    term->addWidget(m_months, 1);
    term->addWidget(label(QStringLiteral("月")));
    grid->addWidget(label(mode.verb + QStringLiteral("款期限")), 3, 2);
    grid->addLayout(term, 3, 3);
    grid->addWidget(m_interestLabel, 4, 0);
    grid->addWidget(m_interestPerPayment, 4, 1);
    grid->addWidget(label(QStringLiteral("下次") + mode.verb + QStringLiteral("款日期*")), 4, 2);
    grid->addWidget(m_nextDate, 4, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addStretch();

    // The filter is a child of the panel, so it lives as long as the fields it watches. The
    // disabled principal field is left out.
    auto *imeOff = new ImeOff(this);
    for (QWidget *w : std::initializer_list<QWidget *>{m_beginDate, m_methodBox, m_reminderDays, m_rateEdit, m_cycleBox, m_principalPerPayment,
                                                       m_years, m_months, m_interestPerPayment, m_nextDate})
        w->installEventFilter(imeOff);

    // This sets the interest label and the cycle box's state for the initial method before any
    // signal is connected.
    applyMethod();
    connect(m_rateEdit, &QLineEdit::textChanged, this, &DebtPlanPanel::recalcUnlessLoading);
    connect(m_cycleBox, &QComboBox::currentIndexChanged, this, &DebtPlanPanel::recalcUnlessLoading);
    connect(m_years, &QSpinBox::valueChanged, this, &DebtPlanPanel::recalcUnlessLoading);
    connect(m_months, &QSpinBox::valueChanged, this, &DebtPlanPanel::recalcUnlessLoading);
    connect(m_methodBox, &QComboBox::currentIndexChanged, this, &DebtPlanPanel::methodChanged);
}

void DebtPlanPanel::prepare(const QString &principal, const QDate &begin, bool compute)
{
    m_loading = true;
    m_principalEdit->setText(principal);
    m_beginDate->setDate(begin);
    // The next date starts one month after the start date. QDate::addMonths falls back to the last
    // day of a shorter month.
    m_nextDate->setDate(begin.addMonths(1));
    m_loading = false;
    // The flag is already cleared, but recalculate restores whatever state it finds, so it cannot
    // leave m_loading stuck.
    if (compute)
        recalculate();
}

void DebtPlanPanel::showPlan(const DebtPlan &p)
{
    // While loading, the rate, cycle, method and term setters below emit signals that the slots
    // ignore. The stored payment figures are therefore never replaced by computed ones.
    m_loading = true;
    m_beginDate->setDate(p.begin);
    m_reminderDays->setValue(p.reminderDays);
    m_cycleBox->setCurrentIndex(p.cycle);
    m_rateEdit->setText(p.rate);
    m_methodBox->setCurrentIndex(p.method);
    // methodChanged returns early while loading, so the label and cycle state for the stored
    // method are applied here.
    applyMethod();
    m_principalPerPayment->setText(p.principal.toString(2));
    m_interestPerPayment->setText(p.interest.toString(2));
    m_years->setValue(p.years);
    m_months->setValue(p.months);
    m_nextDate->setDate(p.next);
    m_loading = false;
}

void DebtPlanPanel::recalculate()
{
    PlanInput in;
    in.principalText = m_principalEdit->text().trimmed();
    in.rateText = m_rateEdit->text().trimmed();
    in.years = m_years->value();
    in.months = m_months->value();
    in.cycle = m_cycleBox->currentIndex();
    in.method = m_methodBox->currentIndex();
    in.begin = m_beginDate->date();
    // CalcRepaymentPlan returns the payment figures as ready-made text and a next date that may be
    // invalid.
    const PlanFigures f = ::CalcRepaymentPlan(in);
    // The previous value is restored rather than cleared, so a call made during loading leaves
    // loading in force.
    const bool was = m_loading;
    m_loading = true;
    m_principalPerPayment->setText(f.principal);
    m_interestPerPayment->setText(f.interest);
    // An invalid date from the calculation keeps the date already shown.
    if (f.next.isValid())
        m_nextDate->setDate(f.next);
    m_loading = was;
}

void DebtPlanPanel::applyMethod()
{
    const int method = m_methodBox->currentIndex();
    // InterestSpread labels the field as the interest per payment, the loan methods as the first
    // payment's interest, and every other method as the total interest.
    m_interestLabel->setText(method == InterestSpread ? QStringLiteral("每次") + m_mode.verb + QStringLiteral("款利息")
                             : IsLoanMethod(method)    ? QStringLiteral("首期") + m_mode.verb + QStringLiteral("款利息")
                                                       : QStringLiteral("合计利息"));
    // The cycle box is enabled for every method except InterestAtEnd.
    m_cycleBox->setEnabled(method != InterestAtEnd);
}

void DebtPlanPanel::methodChanged()
{
    // During showPlan the method is set by code, and applyMethod is then called explicitly.
    if (m_loading)
        return;
    applyMethod();
    recalculate();
}

void DebtPlanPanel::recalcUnlessLoading()
{
    if (!m_loading)
        recalculate();
}

QString DebtPlanPanel::problem(QWidget **field) const
{
    // fail records the widget only when the caller asked for it, then returns the message
    // unchanged.
    auto fail = [field](QWidget *w, const QString &message) {
        if (field)
            *field = w;
        return message;
    };
    if (m_methodBox->currentIndex() < 0)
        return fail(m_methodBox, QStringLiteral("利息计算方式不能为空！"));
    const QString rate = m_rateEdit->text().trimmed();
    if (rate.isEmpty())
        return fail(m_rateEdit, QStringLiteral("年利率不能为空！"));
    const AmountText rateCheck = CheckAmountText(rate);
    // Only NotNumber is rejected here; any other CheckAmountText result goes on to the range
    // checks in PlanInputProblem.
    if (rateCheck == AmountText::NotNumber)
        return fail(m_rateEdit, QStringLiteral("年利率录入有误！"));
    PlanInput in;
    in.principalText = m_principalEdit->text();
    in.rateText = rate;
    in.years = m_years->value();
    in.months = m_months->value();
    in.cycle = m_cycleBox->currentIndex();
    in.method = m_methodBox->currentIndex();
    const QString range = PlanInputProblem(in, m_mode);
    // Whatever field a range message concerns, focus goes to the rate field.
    if (!range.isEmpty())
        return fail(m_rateEdit, range);
    // The payment figures may be blank (stored as 0) or typed over.
    const struct
    {
        AmountEdit *edit;
        QString label;
    } figures[] = {{m_principalPerPayment, QStringLiteral("每次") + m_mode.verb + QStringLiteral("款本金")}, {m_interestPerPayment, m_interestLabel->text()}};
    for (const auto &f : figures) {
        const QString text = f.edit->text().trimmed();
        const std::optional<Money> value = Money::parse(text);
        // Blank text and values that parse to zero, such as "0.00", are skipped. Unparsable text
        // such as "abc" goes on to DebtAmountProblem.
        if (text.isEmpty() || (value && value->isZero()))
            continue;
        const QString p = DebtAmountProblem(text, f.label);
        if (!p.isEmpty())
            return fail(f.edit, p);
    }
    return {};
}

DebtPlan DebtPlanPanel::plan() const
{
    DebtPlan p;
    p.begin = m_beginDate->date();
    p.next = m_nextDate->date();
    p.reminderDays = m_reminderDays->value();
    p.cycle = m_cycleBox->currentIndex();
    p.rate = m_rateEdit->text().trimmed();
    p.method = m_methodBox->currentIndex();
    // Blank or unparsable payment text is stored as a zero Money.
    p.principal = Money::parse(m_principalPerPayment->text()).value_or(Money());
    p.interest = Money::parse(m_interestPerPayment->text()).value_or(Money());
    p.years = m_years->value();
    p.months = m_months->value();
    return p;
}

QString DebtPlanPanel::cycleText() const { return m_cycleBox->currentText(); }
QString DebtPlanPanel::methodText() const { return m_methodBox->currentText(); }
QString DebtPlanPanel::principalPerPaymentText() const { return m_principalPerPayment->text(); }
QString DebtPlanPanel::rateText() const { return m_rateEdit->text(); }
QString DebtPlanPanel::interestText() const { return m_interestPerPayment->text(); }
