#include "debts/DebtEditor.h"

#include "core/widgets/BrowseEdit.h"
#include "core/widgets/CommonRoutines.h"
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
    const QString word = kind == Kind::Borrowing ? m_mode.borrowType()
                         : kind == Kind::Repayment ? m_mode.repayType()
                                                   : WriteOffType;
    setWindowTitle((m_edit ? QStringLiteral("修改 - ") : QString()) + word);

    DDate = NewLongDateTimeEdit(this, QStringLiteral("DDate"));
    DDate->setDisplayFormat(QStringLiteral("yyyy年M月d日 dddd HH:mm"));
    edZH = new QLineEdit(name, this);
    edZH->setObjectName(QStringLiteral("edZH"));
    edZH->setEnabled(false);
    const QString amountLabel = kind == Kind::Borrowing ? m_mode.borrowAmountWord()
                                : kind == Kind::Repayment ? m_mode.repayWord + QStringLiteral("本金")
                                                          : QStringLiteral("坏账金额");
    RzLabel3 = new QLabel(amountLabel, this);
    RzLabel3->setObjectName(QStringLiteral("RzLabel3"));
    DMoneys = NewDebtAmountEdit(this, QStringLiteral("DMoneys"), amountLabel);
    lblInterest = new QLabel(m_mode.repayWord + QStringLiteral("利息"), this);
    HKLXMoneys = NewDebtAmountEdit(this, QStringLiteral("HKLXMoneys"), lblInterest->text());
    lblTotal = new QLabel(m_mode.repayWord + QStringLiteral("本息合计"), this);
    edHJ = new QLineEdit(this);
    edHJ->setObjectName(QStringLiteral("edHJ"));
    edHJ->setEnabled(false);
    edNote = new QLineEdit(this);
    edNote->setObjectName(QStringLiteral("edNote"));
    edNote->setMaxLength(254);
    rBtnSearch = NewButton(this, QStringLiteral("确定"), QStringLiteral("rBtnSearch"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *grid = new QGridLayout;
    int row = 0;
    auto add = [&](QWidget *label, QWidget *field) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    add(new QLabel(QStringLiteral("日    期"), this), DDate);
    add(new QLabel(QStringLiteral("账    户"), this), edZH);
    add(RzLabel3, DMoneys);
    add(lblInterest, HKLXMoneys);
    add(lblTotal, edHJ);
    add(new QLabel(QStringLiteral("说    明"), this), edNote);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(DialogButtonRow({rBtnSearch, rBtnExit}));
    const bool withInterest = kind == Kind::Repayment;
    for (QWidget *w : std::initializer_list<QWidget *>{lblInterest, HKLXMoneys, lblTotal, edHJ})
        w->setVisible(withInterest);
    resize(420, sizeHint().height());

    connect(DMoneys, &QLineEdit::editingFinished, this, &DebtEntryDialog::DMoneysExit);
    connect(HKLXMoneys, &QLineEdit::editingFinished, this, &DebtEntryDialog::DMoneysExit);
    connect(rBtnSearch, &QPushButton::clicked, this, &DebtEntryDialog::rBtnSearchClick);
    connect(rBtnExit, &QPushButton::clicked, this, &QDialog::reject);
    EnterNavigation::install(this);

    DDate->setDateTime(AppClock().now());
    load();
}

void DebtEntryDialog::load()
{
    try {
        DebtStore store(MainDb(), m_mode);
        if (m_edit) {
            if (const auto t = store.transaction(m_dedId)) {
                DDate->setDateTime(t->date);
                DMoneys->setText((m_kind == Kind::Borrowing ? t->borrowed : t->principal).toString(2));
                HKLXMoneys->setText(t->interest.toString(2));
                edNote->setText(t->note);
            }
        }
        if (m_byPlan) {
            if (const auto p = store.plan(m_drId)) {
                // The repayment of a plan is dated on the day it falls due.
                if (p->next.isValid())
                    DDate->setDateTime(QDateTime(p->next, AppClock().now().time()));
                DMoneys->setText(p->principal.toString(2));
                HKLXMoneys->setText(p->dueInterest().toString(2));
            }
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
    }
    DMoneysExit();
}

void DebtEntryDialog::DMoneysExit()
{
    const Money sum = Money::parse(DMoneys->text()).value_or(Money())
                      + Money::parse(HKLXMoneys->text()).value_or(Money());
    edHJ->setText(PlainNumber(sum, 2));
}

void DebtEntryDialog::rBtnSearchClick()
{
    if (m_saved)
        return;
    const QString problem = DebtAmountProblem(DMoneys->text(), RzLabel3->text());
    if (!problem.isEmpty()) {
        ShowNotice(this, problem);
        DMoneys->setFocus();
        return;
    }
    const bool withInterest = m_kind == Kind::Repayment;
    const QString interestText = HKLXMoneys->text().trimmed();
    if (withInterest && !interestText.isEmpty()) {
        const std::optional<Money> interest = Money::parse(interestText);
        const QString p = interest && interest->isZero() ? QString() : DebtAmountProblem(interestText, lblInterest->text());
        if (!p.isEmpty()) {
            ShowNotice(this, p);
            HKLXMoneys->setFocus();
            return;
        }
    }
    DebtTransaction t;
    t.id = m_edit ? m_dedId : 0;
    t.debt = m_drId;
    t.date = DDate->dateTime();
    t.note = edNote->text();
    const Money amount = *Money::parse(DMoneys->text());
    switch (m_kind) {
    case Kind::Borrowing:
        t.type = m_mode.borrowType();
        t.borrowed = amount;
        break;
    case Kind::Repayment:
        t.type = m_mode.repayType();
        t.principal = amount;
        t.interest = Money::parse(interestText).value_or(Money());
        break;
    case Kind::WriteOff:
        t.type = WriteOffType;
        t.principal = amount;
        break;
    }
    try {
        DebtStore(MainDb(), m_mode).saveTransaction(t, m_byPlan);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return;
    }
    m_saved = true;
    accept();
}

DebtEditor::DebtEditor(DebtSide side, Kind kind, Purpose purpose, qint64 dedId, qint64 drId, const QString &name,
                       bool byPlan, QWidget *parent)
    : DebtEntryDialog(side, kind, purpose, dedId, drId, name, byPlan, parent)
{
}

bool ShowDebtEditor(QWidget *parent, DebtSide side, DebtEntryDialog::Kind kind, DebtEntryDialog::Purpose purpose,
                    qint64 dedId, qint64 drId, const QString &name, bool byPlan)
{
    DebtEditor dialog(side, kind, purpose, dedId, drId, name, byPlan, parent);
    dialog.exec();
    return dialog.saved();
}
