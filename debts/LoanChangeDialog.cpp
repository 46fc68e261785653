#include "debts/LoanChangeDialog.h"

#include "core/db/DataModule.h"
#include "core/platform/MessageBox.h"
#include "core/platform/base/Clock.h"
#include "core/widgets/AmountEdit.h"
#include "core/widgets/BrowseEdit.h"
#include "core/widgets/DialogParts.h"
#include "core/widgets/EnterNavigation.h"
#include "debts/DebtFields.h"
#include "debts/base/DebtStore.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

LoanChangeDialog::LoanChangeDialog(DebtSide side, Kind kind, qint64 drId, const QString &name, QWidget *parent)
    : QDialog(parent),
      m_mode(DebtModeOf(side)),
      m_kind(kind),
      m_drId(drId)
{
    const bool prepay = kind == Kind::Prepayment;
    setObjectName(prepay ? QStringLiteral("frmPrepayment") : QStringLiteral("frmRateChange"));
    setWindowTitle(prepay ? PrepaymentWord(m_mode) : RateChangeWord);

    m_dateEdit = NewLongDateEdit(this, QStringLiteral("ChangeDate"));
    m_debtName = new QLineEdit(name, this);
    m_debtName->setObjectName(QStringLiteral("edZH"));
    m_debtName->setEnabled(false);
    const QString valueLabel = prepay ? PrepaymentWord(m_mode) + QStringLiteral("本金") : QStringLiteral("新年利率(%)");
    m_valueLabel = new QLabel(valueLabel, this);
    m_valueEdit = NewDebtAmountEdit(this, prepay ? QStringLiteral("Amount") : QStringLiteral("Rate"), valueLabel);
    m_valueLabel->setBuddy(m_valueEdit);
    const QString verb = m_mode.verb;
    m_keepTerm = new QRadioButton(QStringLiteral("期限不变，减少每期") + verb + QStringLiteral("款额"), this);
    m_keepTerm->setObjectName(QStringLiteral("rbKeepTerm"));
    m_keepPayment = new QRadioButton(QStringLiteral("每期") + verb + QStringLiteral("款额不变，缩短期限"), this);
    m_keepPayment->setObjectName(QStringLiteral("rbKeepPayment"));
    auto *choice = new QButtonGroup(this);
    choice->addButton(m_keepTerm);
    choice->addButton(m_keepPayment);
    m_keepTerm->setChecked(true);
    m_noteEdit = new QLineEdit(this);
    m_noteEdit->setObjectName(QStringLiteral("edNote"));
    m_noteEdit->setMaxLength(200);
    m_okButton = NewButton(this, QStringLiteral("确定"), QStringLiteral("btnOK"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));

    auto *grid = new QGridLayout;
    int row = 0;
    auto add = [&](QWidget *label, QWidget *field) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    add(new QLabel(prepay ? QStringLiteral("日    期") : QStringLiteral("调整日期"), this), m_dateEdit);
    add(new QLabel(QStringLiteral("账    户"), this), m_debtName);
    add(m_valueLabel, m_valueEdit);
    if (prepay) {
        grid->addWidget(m_keepTerm, row++, 1);
        grid->addWidget(m_keepPayment, row++, 1);
    } else {
        m_keepTerm->hide();
        m_keepPayment->hide();
        auto *hint = new QLabel(QStringLiteral("此日之后到期的各期按新利率计息。"), this);
        hint->setObjectName(QStringLiteral("lblRateHint"));
        grid->addWidget(hint, row++, 1);
    }
    add(new QLabel(QStringLiteral("说    明"), this), m_noteEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(DialogButtonRow({m_okButton, m_exitButton}));
    resize(420, sizeHint().height());

    connect(m_okButton, &QPushButton::clicked, this, &LoanChangeDialog::save);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    EnterNavigation::install(this);

    const QDate today = AppClock().today();
    m_dateEdit->setDate(today);
    if (!prepay) {
        try {
            if (const auto plan = DebtStore(MainDb(), m_mode).plan(m_drId))
                m_valueEdit->setText(PlainNumber(RateOn(today, Money::parse(plan->rate).value_or(Money()), plan->changes), 4));
        } catch (const DbError &) {
            // The field stays blank; saving reads the plan again.
        }
    }
    m_valueEdit->setFocus();
}

void LoanChangeDialog::save()
{
    if (m_saved)
        return;
    const bool prepay = m_kind == Kind::Prepayment;
    const QString text = m_valueEdit->text().trimmed();
    DebtPlanChange c;
    c.kind = m_kind;
    c.date = m_dateEdit->date();
    c.note = m_noteEdit->text();
    if (prepay) {
        const QString problem = DebtAmountProblem(text, m_valueLabel->text(), true);
        if (!problem.isEmpty()) {
            ShowNotice(this, problem);
            m_valueEdit->setFocus();
            return;
        }
        c.amount = *Money::parse(text);
        c.keepTerm = m_keepTerm->isChecked();
    } else {
        const std::optional<Money> rate = Money::parse(text);
        if (!rate || *rate < Money() || *rate > Money::fromUnits(qint64(PlanMaxRatePercent) * Money::Scale)) {
            ShowNotice(this, QStringLiteral("年利率录入有误！"));
            m_valueEdit->setFocus();
            return;
        }
        c.rate = *rate;
    }
    try {
        DebtStore store(MainDb(), m_mode);
        std::optional<DebtPlan> plan = store.plan(m_drId);
        if (!plan || !plan->isLoan()) {
            ShowNotice(this, QStringLiteral("只有按等额本息或等额本金") + m_mode.verb + QStringLiteral("款的计划才能")
                                 + windowTitle() + QStringLiteral("！"));
            return;
        }
        if (c.date < plan->begin) {
            ShowNotice(this, windowTitle() + QStringLiteral("日期不能早于计划开始日期！"));
            m_dateEdit->setFocus();
            return;
        }
        // The schedule must still come out with the change.
        const auto loan = store.firstBorrowing(m_drId);
        DebtPlanChange last = c; // applied after the stored changes of its day
        last.id = std::numeric_limits<qint64>::max();
        plan->changes << last;
        const LoanSchedule schedule = plan->schedule(loan ? loan->first : Money());
        if (!schedule.problem.isEmpty()) {
            ShowNotice(this, schedule.problem);
            m_valueEdit->setFocus();
            return;
        }
        m_changeId = store.addPlanChange(m_drId, c, AppClock().now().time());
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return;
    }
    m_saved = true;
    accept();
}

bool ShowLoanChangeDialog(QWidget *parent, DebtSide side, DebtPlanChange::Kind kind, qint64 drId, const QString &name)
{
    LoanChangeDialog dialog(side, kind, drId, name, parent);
    dialog.exec();
    return dialog.saved();
}
