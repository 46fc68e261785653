/*
 * One form serves borrowing, repayment and write-off transactions of a debt, its words taken from
 * the DebtMode of the given side. The constructor lays out the fields, dates them now, and calls
 * load, which fills them from the stored transaction when changing one and from the debt's plan
 * when a repayment executes it. The read-only total follows the amount and interest whenever
 * either edit is finished. save checks the figures, builds a DebtTransaction and hands it to
 * DebtStore; m_saved, set only after that succeeds, is what ShowDebtEditor returns. DebtEditor
 * only forwards to this constructor.
 */
#include "debts/DebtEditor.h"

#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/DialogParts.h"
#include "core/widgets/EnterNavigation.h"
#include "core/platform/base/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/AmountEdit.h"
#include "debts/DebtFields.h"
#include "debts/base/DebtStore.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DebtEntryDialog::DebtEntryDialog(DebtSide side, Kind kind, Purpose purpose, qint64 dedId, qint64 drId,
                                 const QString &name, bool byPlan, QWidget *parent)
    : QDialog(parent),
      m_mode(DebtModeOf(side)),
      m_kind(kind),
      m_edit(purpose == Purpose::Change),
      m_dedId(dedId),
      m_drId(drId),
      m_byPlan(byPlan && kind == Kind::Repayment)
{
    setObjectName(QStringLiteral("frmEditDebt"));
    // Both sides share WriteOffType, while borrowing and repayment take their type words from the
    // side's mode.
    const QString word = kind == Kind::Borrowing ? m_mode.borrowType()
                         : kind == Kind::Repayment ? m_mode.repayType()
                                                   : WriteOffType;
    setWindowTitle((m_edit ? QStringLiteral("修改 - ") : QString()) + word);

    m_dateEdit = NewLongDateTimeEdit(this, QStringLiteral("DDate"));
    m_dateEdit->setDisplayFormat(QStringLiteral("yyyy年M月d日 dddd HH:mm"));
    m_debtName = new QLineEdit(name, this);
    m_debtName->setObjectName(QStringLiteral("edZH"));
    m_debtName->setEnabled(false);
    const QString amountLabel = kind == Kind::Borrowing ? m_mode.borrowAmountWord()
                                : kind == Kind::Repayment ? m_mode.repayWord + QStringLiteral("本金")
                                                          : QStringLiteral("坏账金额");
    m_amountLabel = new QLabel(amountLabel, this);
    m_amountLabel->setObjectName(QStringLiteral("RzLabel3"));
    m_amountEdit = NewDebtAmountEdit(this, QStringLiteral("DMoneys"), amountLabel);
    m_interestLabel = new QLabel(m_mode.repayWord + QStringLiteral("利息"), this);
    m_interestEdit = NewDebtAmountEdit(this, QStringLiteral("HKLXMoneys"), m_interestLabel->text());
    m_totalLabel = new QLabel(m_mode.repayWord + QStringLiteral("本息合计"), this);
    m_totalEdit = new QLineEdit(this);
    m_totalEdit->setObjectName(QStringLiteral("edHJ"));
    m_totalEdit->setEnabled(false);
    m_noteEdit = new QLineEdit(this);
    m_noteEdit->setObjectName(QStringLiteral("edNote"));
    m_noteEdit->setMaxLength(254);
    m_okButton = NewButton(this, QStringLiteral("确定"), QStringLiteral("rBtnSearch"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *grid = new QGridLayout;
    int row = 0;
    auto add = [&](QWidget *label, QWidget *field) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    add(new QLabel(QStringLiteral("日    期"), this), m_dateEdit);
    add(new QLabel(QStringLiteral("账    户"), this), m_debtName);
    add(m_amountLabel, m_amountEdit);
    add(m_interestLabel, m_interestEdit);
    add(m_totalLabel, m_totalEdit);
    add(new QLabel(QStringLiteral("说    明"), this), m_noteEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(DialogButtonRow({m_okButton, m_exitButton}));
    // Interest and total rows show only for repayments; for the other kinds they stay hidden but
    // updateTotal still fills the total.
    const bool withInterest = kind == Kind::Repayment;
    for (QWidget *w : std::initializer_list<QWidget *>{m_interestLabel, m_interestEdit, m_totalLabel, m_totalEdit})
        w->setVisible(withInterest);
    // Sized after the rows are hidden, so the height fits only the visible ones.
    resize(420, sizeHint().height());

    connect(m_amountEdit, &QLineEdit::editingFinished, this, &DebtEntryDialog::updateTotal);
    connect(m_interestEdit, &QLineEdit::editingFinished, this, &DebtEntryDialog::updateTotal);
    connect(m_okButton, &QPushButton::clicked, this, &DebtEntryDialog::save);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    EnterNavigation::install(this);

    // The clock's time is set before load, so it stays whenever neither a stored transaction nor a
    // plan due date replaces it.
    m_dateEdit->setDateTime(AppClock().now());
    load();
}

void DebtEntryDialog::load()
{
    try {
        DebtStore store(MainDb(), m_mode);
        if (m_edit) {
            // A missing transaction leaves the defaults; a borrowing's amount comes from borrowed,
            // the other kinds' from principal.
            if (const auto t = store.transaction(m_dedId)) {
                m_dateEdit->setDateTime(t->date);
                m_amountEdit->setText((m_kind == Kind::Borrowing ? t->borrowed : t->principal).toString(2));
                m_interestEdit->setText(t->interest.toString(2));
                m_noteEdit->setText(t->note);
            }
        }
        // The plan fill runs after the transaction fill, so when both apply the plan's figures and
        // due date win.
        if (m_byPlan) {
            if (const auto p = store.plan(m_drId)) {
                // The repayment of a plan is dated on the day it falls due.
                if (p->next.isValid())
                    m_dateEdit->setDateTime(QDateTime(p->next, AppClock().now().time()));
                m_amountEdit->setText(p->principal.toString(2));
                m_interestEdit->setText(p->dueInterest().toString(2));
                // A bank loan's instalment has its own principal and interest.
                const auto loan = p->isLoan() ? store.firstBorrowing(m_drId) : std::nullopt;
                const LoanSchedule schedule = loan ? p->schedule(loan->first) : LoanSchedule();
                // When the schedule yields an instalment for the due number, its principal and
                // interest replace the plan's figures set just above.
                if (const LoanInstalment *due = schedule.instalment(p->dueInstalment())) {
                    m_amountEdit->setText(due->principal.toString(2));
                    m_interestEdit->setText(due->interest.toString(2));
                }
            }
        }
    } catch (const DbError &) {
        // A read error shows the save-failure text; updateTotal still runs on whatever fields were
        // filled before it.
        ShowNotice(this, QStringLiteral("保存失败！"));
    }
    updateTotal();
}

void DebtEntryDialog::updateTotal()
{
    // Empty or unparsable text counts as zero: amount 1200.50 with interest left blank gives a
    // total of 1200.50.
    const Money sum = Money::parse(m_amountEdit->text()).value_or(Money())
                      + Money::parse(m_interestEdit->text()).value_or(Money());
    m_totalEdit->setText(PlainNumber(sum, 2));
}

void DebtEntryDialog::save()
{
    // Once a row is stored, further clicks before the dialog closes store nothing more.
    if (m_saved)
        return;
    const QString problem = DebtAmountProblem(m_amountEdit->text(), m_amountLabel->text());
    if (!problem.isEmpty()) {
        ShowNotice(this, problem);
        m_amountEdit->setFocus();
        return;
    }
    const bool withInterest = m_kind == Kind::Repayment;
    const QString interestText = m_interestEdit->text().trimmed();
    // Interest may be left blank, and an explicit zero passes; any other value must meet the
    // amount rules, so a negative or non-numeric interest is refused with focus put on its field.
    if (withInterest && !interestText.isEmpty()) {
        const std::optional<Money> interest = Money::parse(interestText);
        const QString p = interest && interest->isZero() ? QString() : DebtAmountProblem(interestText, m_interestLabel->text());
        if (!p.isEmpty()) {
            ShowNotice(this, p);
            m_interestEdit->setFocus();
            return;
        }
    }
    DebtTransaction t;
    // Id 0 marks a new row; a change carries dedId so the store works on that row.
    t.id = m_edit ? m_dedId : 0;
    t.debt = m_drId;
    t.date = m_dateEdit->dateTime();
    t.note = m_noteEdit->text();
    // DebtAmountProblem above returned empty only for text that Money::parse accepts, so this
    // parse has a value.
    const Money amount = *Money::parse(m_amountEdit->text());
    switch (m_kind) {
    case Kind::Borrowing:
        t.type = m_mode.borrowType();
        t.borrowed = amount;
        break;
    case Kind::Repayment:
        t.type = m_mode.repayType();
        t.principal = amount;
        // Blank interest is stored as zero.
        t.interest = Money::parse(interestText).value_or(Money());
        break;
    case Kind::WriteOff:
        t.type = WriteOffType;
        t.principal = amount;
        break;
    }
    try {
        // The store is told whether this repayment executes the plan.
        DebtStore(MainDb(), m_mode).saveTransaction(t, m_byPlan);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return;
    }
    // Set only after the store call returned without error; ShowDebtEditor reports this flag.
    m_saved = true;
    accept();
}

DebtEditor::DebtEditor(DebtSide side, Kind kind, Purpose purpose, qint64 dedId, qint64 drId, const QString &name,
                       bool byPlan, QWidget *parent)
    : DebtEntryDialog(side, kind, purpose, dedId, drId, name, byPlan, parent)
{
}

// The exec result is ignored; saved() alone tells whether a transaction was stored.
bool ShowDebtEditor(QWidget *parent, DebtSide side, DebtEntryDialog::Kind kind, DebtEntryDialog::Purpose purpose,
                    qint64 dedId, qint64 drId, const QString &name, bool byPlan)
{
    DebtEditor dialog(side, kind, purpose, dedId, drId, name, byPlan, parent);
    dialog.exec();
    return dialog.saved();
}
