#include "debts/DebtPlanPanel.h"

#include "core/platform/InputMethodPolicy.h"
#include "core/widgets/AmountEdit.h"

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
    BeginDate = NewLongDateEdit(this, QStringLiteral("BeginDate"));
    edBJ = new QLineEdit(this);
    edBJ->setObjectName(QStringLiteral("edBJ"));
    edBJ->setEnabled(false);
    InterestSettlement = new QComboBox(this);
    InterestSettlement->setObjectName(QStringLiteral("InterestSettlement"));
    InterestSettlement->addItems(InterestMethodNames());
    TXDay = spin(this, QStringLiteral("TXDay"), 0, 365, 3);
    APR = NewDebtAmountEdit(this, QStringLiteral("APR"), QStringLiteral("年利率"));
    HKCycle = new QComboBox(this);
    HKCycle->setObjectName(QStringLiteral("HKCycle"));
    HKCycle->addItems(RepaymentCycleNames());
    HKCycle->setCurrentIndex(CycleMonthly);
    HKBJMoneys = NewDebtAmountEdit(this, QStringLiteral("HKBJMoneys"), QStringLiteral("每次还款本金"));
    qx = spin(this, QStringLiteral("qx"), 0, PlanMaxYears, 5);
    qx2 = spin(this, QStringLiteral("qx2"), 0, 11, 0);
    BCHKLXMoneys = NewDebtAmountEdit(this, QStringLiteral("BCHKLXMoneys"), QStringLiteral("每次还款利息"));
    EndDate = NewLongDateEdit(this, QStringLiteral("EndDate"));
    interestLabel = new QLabel(this);
    interestLabel->setObjectName(QStringLiteral("lblInterest"));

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
    grid->addWidget(BeginDate, 0, 1);
    grid->addWidget(label(QStringLiteral("初始") + mode.borrowType() + QStringLiteral("本金*")), 0, 2);
    grid->addWidget(edBJ, 0, 3);
    grid->addWidget(label(QStringLiteral("利息计算方式")), 1, 0);
    grid->addWidget(InterestSettlement, 1, 1);
    grid->addWidget(label(QStringLiteral("提前提醒天数")), 1, 2);
    grid->addLayout(withUnit(TXDay, QStringLiteral("天")), 1, 3);
    grid->addWidget(label(QStringLiteral("年利率(%)")), 2, 0);
    grid->addWidget(APR, 2, 1);
    grid->addWidget(label(mode.verb + QStringLiteral("款周期")), 2, 2);
    grid->addWidget(HKCycle, 2, 3);
    grid->addWidget(label(QStringLiteral("每次") + mode.verb + QStringLiteral("款本金")), 3, 0);
    grid->addWidget(HKBJMoneys, 3, 1);
    auto *term = new QHBoxLayout;
    term->addWidget(qx, 1);
    term->addWidget(label(QStringLiteral("年")));
    term->addWidget(qx2, 1);
    term->addWidget(label(QStringLiteral("月")));
    grid->addWidget(label(mode.verb + QStringLiteral("款期限")), 3, 2);
    grid->addLayout(term, 3, 3);
    grid->addWidget(interestLabel, 4, 0);
    grid->addWidget(BCHKLXMoneys, 4, 1);
    grid->addWidget(label(QStringLiteral("下次") + mode.verb + QStringLiteral("款日期*")), 4, 2);
    grid->addWidget(EndDate, 4, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addStretch();

    auto *imeOff = new ImeOff(this);
    for (QWidget *w : std::initializer_list<QWidget *>{BeginDate, InterestSettlement, TXDay, APR, HKCycle, HKBJMoneys,
                                                       qx, qx2, BCHKLXMoneys, EndDate})
        w->installEventFilter(imeOff);

    applyMethod();
    connect(APR, &QLineEdit::textChanged, this, &DebtPlanPanel::recalcUnlessLoading);
    connect(HKCycle, &QComboBox::currentIndexChanged, this, &DebtPlanPanel::recalcUnlessLoading);
    connect(qx, &QSpinBox::valueChanged, this, &DebtPlanPanel::recalcUnlessLoading);
    connect(qx2, &QSpinBox::valueChanged, this, &DebtPlanPanel::recalcUnlessLoading);
    connect(InterestSettlement, &QComboBox::currentIndexChanged, this, &DebtPlanPanel::methodChanged);
}

void DebtPlanPanel::prepare(const QString &principal, const QDate &begin, bool compute)
{
    m_loading = true;
    edBJ->setText(principal);
    BeginDate->setDate(begin);
    EndDate->setDate(begin.addMonths(1));
    m_loading = false;
    if (compute)
        CalcRepaymentPlan();
}

void DebtPlanPanel::showPlan(const DebtPlan &p)
{
    m_loading = true;
    BeginDate->setDate(p.begin);
    TXDay->setValue(p.reminderDays);
    HKCycle->setCurrentIndex(p.cycle);
    APR->setText(p.rate);
    InterestSettlement->setCurrentIndex(p.method);
    applyMethod();
    HKBJMoneys->setText(p.principal.toString(2));
    BCHKLXMoneys->setText(p.interest.toString(2));
    qx->setValue(p.years);
    qx2->setValue(p.months);
    EndDate->setDate(p.next);
    m_loading = false;
}

void DebtPlanPanel::CalcRepaymentPlan()
{
    PlanInput in;
    in.principalText = edBJ->text().trimmed();
    in.rateText = APR->text().trimmed();
    in.years = qx->value();
    in.months = qx2->value();
    in.cycle = HKCycle->currentIndex();
    in.method = InterestSettlement->currentIndex();
    in.begin = BeginDate->date();
    const PlanFigures f = ::CalcRepaymentPlan(in);
    const bool was = m_loading;
    m_loading = true;
    HKBJMoneys->setText(f.principal);
    BCHKLXMoneys->setText(f.interest);
    if (f.next.isValid())
        EndDate->setDate(f.next);
    m_loading = was;
}

void DebtPlanPanel::applyMethod()
{
    const int method = InterestSettlement->currentIndex();
    interestLabel->setText(method == InterestSpread ? QStringLiteral("每次") + m_mode.verb + QStringLiteral("款利息")
                                                    : QStringLiteral("合计利息"));
    HKCycle->setEnabled(method != InterestAtEnd);
}

void DebtPlanPanel::methodChanged()
{
    if (m_loading)
        return;
    applyMethod();
    CalcRepaymentPlan();
}

void DebtPlanPanel::recalcUnlessLoading()
{
    if (!m_loading)
        CalcRepaymentPlan();
}

QString DebtPlanPanel::problem(QWidget **field) const
{
    auto fail = [field](QWidget *w, const QString &message) {
        if (field)
            *field = w;
        return message;
    };
    if (InterestSettlement->currentIndex() < 0)
        return fail(InterestSettlement, QStringLiteral("利息计算方式不能为空！"));
    const QString rate = APR->text().trimmed();
    if (rate.isEmpty())
        return fail(APR, QStringLiteral("年利率不能为空！"));
    const AmountText rateCheck = CheckAmountText(rate);
    if (rateCheck == AmountText::NotNumber)
        return fail(APR, QStringLiteral("年利率录入有误！"));
    PlanInput in;
    in.principalText = edBJ->text();
    in.rateText = rate;
    in.years = qx->value();
    in.months = qx2->value();
    const QString range = PlanInputProblem(in, m_mode);
    if (!range.isEmpty())
        return fail(APR, range);
    // The payment figures may be blank (stored as 0) or typed over.
    const struct
    {
        AmountEdit *edit;
        QString label;
    } figures[] = {{HKBJMoneys, QStringLiteral("每次") + m_mode.verb + QStringLiteral("款本金")}, {BCHKLXMoneys, interestLabel->text()}};
    for (const auto &f : figures) {
        const QString text = f.edit->text().trimmed();
        const std::optional<Money> value = Money::parse(text);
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
    p.begin = BeginDate->date();
    p.next = EndDate->date();
    p.reminderDays = TXDay->value();
    p.cycle = HKCycle->currentIndex();
    p.rate = APR->text().trimmed();
    p.method = InterestSettlement->currentIndex();
    p.principal = Money::parse(HKBJMoneys->text()).value_or(Money());
    p.interest = Money::parse(BCHKLXMoneys->text()).value_or(Money());
    p.years = qx->value();
    p.months = qx2->value();
    return p;
}
