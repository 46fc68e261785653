/*
 * A seven-page wizard that creates a debt: name and currency, parties, date and amount,
 * collateral, whether a plan exists, the plan, and a summary. goNext checks the current page
 * before moving on, and the page-5 choice decides whether page 6, a DebtPlanPanel, comes before
 * the summary or is passed over; goBack follows the same path back. save checks every relevant
 * page again, gathers all fields into a NewDebt and hands it to DebtStore::createDebt. m_saved is
 * returned by ShowDebtInputDialog and lets closing skip the confirmation. An event filter sets the
 * input method when a watched field gets focus.
 */
#include "debts/DebtInputDialog.h"

#include "core/widgets/BrowseEdit.h"
#include "core/platform/InputMethodPolicy.h"
#include "core/settings/Settings.h"
#include "core/db/DataModule.h"
#include "core/widgets/PickLists.h"
#include "core/platform/base/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/AmountEdit.h"
#include "debts/DebtFields.h"
#include "debts/DebtPlanPanel.h"
#include "debts/base/DebtStore.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Must equal the number of pages added below; showPage uses it to decide where Next gives way to
// the finish button.
constexpr int PageCount = 7;

QLabel *hint(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: green"));
    l->setWordWrap(true);
    return l;
}

// "还款期限：" and the like: a figure's text, "0.00" for zero, nothing when blank.
QString figureText(const QString &text)
{
    // Example: " 12.5 " gives "12.50"; non-blank text that does not parse gives "0.00", and blank
    // text gives an empty figure.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return Money::parse(t).value_or(Money()).toString(2);
}

} // namespace

DebtInputDialog::DebtInputDialog(DebtSide side, QWidget *parent)
    : QDialog(parent),
      m_mode(DebtModeOf(side))
{
    setObjectName(QStringLiteral("frmInputDebt"));
    setWindowTitle(QStringLiteral("新增") + m_mode.kind);
    const QString kind = m_mode.kind;
    const QString borrow = m_mode.borrowType();

    m_closeButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("BtnClose"));
    m_backButton = NewButton(this, QStringLiteral("上一步"), QStringLiteral("Btn1"));
    m_nextButton = NewButton(this, QStringLiteral("下一步"), QStringLiteral("Btn2"));
    m_saveButton = NewButton(this, QStringLiteral("完成"), QStringLiteral("BtnSave"));
    m_stepLabel = new QLabel(this);
    m_stepLabel->setObjectName(QStringLiteral("LStep"));
    auto *strip = new QHBoxLayout;
    strip->addWidget(m_closeButton);
    strip->addStretch();
    strip->addWidget(m_stepLabel);
    strip->addSpacing(12);
    strip->addWidget(m_backButton);
    strip->addWidget(m_nextButton);
    strip->addWidget(m_saveButton);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("AdvOfficePager1"));
    // Each call appends to the stack, so page n sits at index n-1 only because the pages are
    // created in order 1 to 7.
    auto newPage = [this](int n, const QString &title) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("ap%1").arg(n));
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(NewHeading(page, title));
        m_pages->addWidget(page);
        return layout;
    };

    // 1: name and currency
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("edDebtClaimsName"));
    m_nameEdit->setMaxLength(100);
    m_currencyBox = NewPickCombo(this, QStringLiteral("cmbCurrency"));
    m_noteEdit = new QLineEdit(this);
    m_noteEdit->setObjectName(QStringLiteral("edNote"));
    m_noteEdit->setMaxLength(254);
    {
        QVBoxLayout *l = newPage(1, kind + QStringLiteral("名称与币种"));
        auto *form = new QFormLayout;
        form->addRow(kind + QStringLiteral("名称*"), m_nameEdit);
        form->addRow(QString(), hint(this, kind + QStringLiteral("名称要便于识别和记忆，") + kind
                                               + QStringLiteral("名称不能重复。")));
        form->addRow(QStringLiteral("币种*"), m_currencyBox);
        form->addRow(QString(), hint(this, QStringLiteral("选择账户的币种，账户币种一旦确定以后，将不能再修改。")));
        form->addRow(QStringLiteral("说明"), m_noteEdit);
        l->addLayout(form);
        l->addStretch();
    }
    // 2: the parties; the household's own side is a pick-only list of the operators
    if (m_mode.mode == 0) {
        m_debtorBox = NewPickCombo(this, QStringLiteral("cmbDebtMan"));
        m_creditorBox = new RelationCombo(this, QStringLiteral("cmbClaimsMan"));
    } else {
        m_debtorBox = new RelationCombo(this, QStringLiteral("cmbDebtMan"));
        m_creditorBox = NewPickCombo(this, QStringLiteral("cmbClaimsMan"));
    }
    m_guarantorBox = new RelationCombo(this, QStringLiteral("cmbGuaranteeMan"));
    {
        QVBoxLayout *l = newPage(2, kind + QStringLiteral("的债务人、债权人和担保人"));
        auto *form = new QFormLayout;
        form->addRow(m_mode.mode == 0 ? QStringLiteral("债 务 人*") : QStringLiteral("债 务 人"), m_debtorBox);
        form->addRow(m_mode.mode == 1 ? QStringLiteral("债 权 人*") : QStringLiteral("债 权 人"), m_creditorBox);
        form->addRow(QStringLiteral("担 保 人"), m_guarantorBox);
        l->addLayout(form);
        l->addStretch();
    }
    // 3: date and amount
    m_dateEdit = NewLongDateEdit(this, QStringLiteral("DDate"));
    m_amountEdit = NewDebtAmountEdit(this, QStringLiteral("DMoneys"), m_mode.borrowAmountWord());
    {
        QVBoxLayout *l = newPage(3, kind + QStringLiteral("日期、金额和期限"));
        auto *form = new QFormLayout;
        form->addRow(borrow + QStringLiteral("日期*"), m_dateEdit);
        form->addRow(borrow + QStringLiteral("金额*"), m_amountEdit);
        l->addLayout(form);
        l->addStretch();
    }
    // 4: collateral
    m_collateralEdit = new QLineEdit(this);
    m_collateralEdit->setObjectName(QStringLiteral("Collateral"));
    m_collateralEdit->setMaxLength(254);
    {
        QVBoxLayout *l = newPage(4, QStringLiteral("选择抵押物"));
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("抵 押 物"), m_collateralEdit);
        l->addLayout(form);
        l->addStretch();
    }
    // 5: plan or not
    m_noPlanButton = new QRadioButton(QStringLiteral("没有"), this);
    m_noPlanButton->setObjectName(QStringLiteral("rbNo"));
    // No plan is the default, so goNext passes from page 5 straight to the summary unless the user
    // picks the plan.
    m_noPlanButton->setChecked(true);
    m_planYesButton = new QRadioButton(QStringLiteral("有") + m_mode.planWord(), this);
    m_planYesButton->setObjectName(QStringLiteral("rbYes"));
    {
        QVBoxLayout *l = newPage(5, QStringLiteral("此") + kind + QStringLiteral("是否约定了") + m_mode.planWord()
                                        + QStringLiteral("?"));
        l->addWidget(m_noPlanButton);
        l->addWidget(m_planYesButton);
        l->addStretch();
    }
    // 6: the plan
    m_plan = new DebtPlanPanel(m_mode, this);
    {
        auto *page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("ap6"));
        auto *l = new QVBoxLayout(page);
        l->addWidget(m_plan);
        m_pages->addWidget(page);
    }
    // 7: summary
    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(QStringLiteral("RzMemo1"));
    m_summary->setReadOnly(true);
    {
        QVBoxLayout *l = newPage(7, QStringLiteral("请确认信息是否正确"));
        l->addWidget(m_summary, 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(m_pages, 1);
    resize(620, 400);

    connect(m_closeButton, &QPushButton::clicked, this, &DebtInputDialog::reject);
    connect(m_backButton, &QPushButton::clicked, this, &DebtInputDialog::goBack);
    connect(m_nextButton, &QPushButton::clicked, this, &DebtInputDialog::goNext);
    connect(m_saveButton, &QPushButton::clicked, this, &DebtInputDialog::save);
    // Names and notes take the preferred input method, the date field none.
    for (QWidget *w : std::initializer_list<QWidget *>{m_nameEdit, m_noteEdit, m_debtorBox, m_creditorBox,
                                                       m_guarantorBox, m_collateralEdit, m_dateEdit})
        w->installEventFilter(this);

    // Opening
    try {
        Database &db = MainDb();
        // The first currency is selected when any exist.
        FillCombo(m_currencyBox, EnumValueItems(db, EnumCurrency));
        m_currencyBox->setCurrentIndex(m_currencyBox->count() > 0 ? 0 : -1);
        QComboBox *own = m_mode.mode == 0 ? m_debtorBox : m_creditorBox;
        FillCombo(own, OperatorItems(db));
        // The operator list is left unselected, so page 2 refuses to continue until someone is
        // picked.
        own->setCurrentIndex(-1);
        // The proposed name is only a suggestion; page 1 still checks it for duplicates.
        m_nameEdit->setText(DebtStore(db, m_mode).proposedName());
    } catch (const DbError &e) {
        // On a read error the wizard still opens, with whatever lists were filled before the
        // error.
        ShowNotice(this, QStringLiteral("读取数据出错！") + e.text());
    }
    m_dateEdit->setDate(AppClock().today());
    showPage(1);
}

bool DebtInputDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus-in events act, and every event is passed on to the base filter, so nothing is
    // consumed here.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_dateEdit)
            SwitchImeOff(m_dateEdit);
        else
            ActivateIme(AppConfig().text(Settings::InputMethodName));
    }
    return QDialog::eventFilter(watched, event);
}

int DebtInputDialog::page() const
{
    // Pages are numbered from 1, one more than the stack index.
    return m_pages->currentIndex() + 1;
}

void DebtInputDialog::showPage(int n)
{
    m_pages->setCurrentIndex(n - 1);
    m_stepLabel->setText(QStringLiteral("第 %1 步").arg(n));
    m_backButton->setVisible(n > 1);
    // Back is hidden on page 1, Next on the last page, and the finish button shows only on the
    // last.
    m_nextButton->setVisible(n < PageCount);
    m_saveButton->setVisible(n == PageCount);
}

bool DebtInputDialog::validate(int n)
{
    QString message;
    QWidget *field = nullptr;
    const QString kind = m_mode.kind;
    switch (n) {
    case 1: {
        // Only one message at a time: the name is checked for blank, then for use by another debt,
        // and the currency only when the name passed.
        const QString name = m_nameEdit->text().trimmed();
        field = m_nameEdit;
        if (name.isEmpty()) {
            message = kind + QStringLiteral("名称不能为空！");
        } else {
            try {
                if (DebtStore(MainDb(), m_mode).nameInUse(name))
                    message = kind + QStringLiteral("名称已存在！不能重复。");
            } catch (const DbError &e) {
                // A read error also blocks the step, its text shown as the message.
                message = QStringLiteral("读取数据出错！") + e.text();
            }
        }
        if (message.isEmpty() && m_currencyBox->currentText().trimmed().isEmpty()) {
            message = QStringLiteral("币种不能为空！");
            field = m_currencyBox;
        }
        break;
    }
    case 2: {
        // The required party follows the mode, with the mode's own message.
        QComboBox *required = m_mode.mode == 0 ? m_debtorBox : m_creditorBox;
        if (required->currentText().trimmed().isEmpty()) {
            message = m_mode.requiredParty;
            field = required;
        }
        break;
    }
    case 3:
        // positiveWording makes a zero amount read 应大于0 here.
        message = DebtAmountProblem(m_amountEdit->text(), m_mode.borrowAmountWord(), true);
        field = m_amountEdit;
        break;
    case 6:
        // The panel gives both its message and the field to focus.
        message = m_plan->problem(&field);
        break;
    // Pages 4, 5 and 7 have nothing to check.
    default:
        break;
    }
    if (message.isEmpty())
        return true;
    ShowNotice(this, message);
    if (field)
        field->setFocus();
    return false;
}

void DebtInputDialog::goNext()
{
    const int n = page();
    if (!validate(n))
        return;
    if (n == 5 && m_planYesButton->isChecked()) {
        // The plan is prepared again from the current amount and date each time page 5 is left
        // with a plan chosen, so edits on page 3 reach it.
        m_plan->prepare(m_amountEdit->text().trimmed(), m_dateEdit->date(), true);
        showPage(6);
    } else if (n == 5 || n == 6) {
        showPage(7);
        buildSummary();
    } else {
        showPage(n + 1);
    }
}

void DebtInputDialog::goBack()
{
    const int n = page();
    // Going back from the summary passes over page 6 when no plan was chosen.
    if (n == 7)
        showPage(m_planYesButton->isChecked() ? 6 : 5);
    else if (n > 1)
        showPage(n - 1);
}

void DebtInputDialog::buildSummary()
{
    const QString verb = m_mode.verb;
    const QString kind = m_mode.kind;
    const QString borrow = m_mode.borrowType();
    QStringList lines{kind + QStringLiteral("名称：") + m_nameEdit->text().trimmed(),
                      QStringLiteral("　　币种：") + m_currencyBox->currentText(),
                      QStringLiteral("　　说明：") + m_noteEdit->text().trimmed(),
                      QString(),
                      QStringLiteral("　债务人：") + m_debtorBox->currentText().trimmed(),
                      QStringLiteral("　债权人：") + m_creditorBox->currentText().trimmed(),
                      QStringLiteral("　担保人：") + m_guarantorBox->currentText().trimmed(),
                      QString(),
                      borrow + QStringLiteral("日期：") + m_dateEdit->date().toString(QStringLiteral("yyyy-MM-dd")),
                      borrow + QStringLiteral("金额：") + figureText(m_amountEdit->text()),
                      QString(),
                      QStringLiteral("抵 押 物：") + m_collateralEdit->text().trimmed()};
    // Plan lines are added only when a plan was chosen.
    if (m_planYesButton->isChecked()) {
        const DebtPlan p = m_plan->plan();
        lines << QString()
              << verb + QStringLiteral("款期限：") + TermText(p.years, p.months)
              << verb + QStringLiteral("款周期：") + m_plan->cycleText()
              << (p.isLoan() ? QStringLiteral("首期") : QStringLiteral("每次")) + verb + QStringLiteral("款本金：")
                     + figureText(m_plan->principalPerPaymentText())
              << QStringLiteral("年利率：") + figureText(m_plan->rateText())
              << QStringLiteral("利息计息方式：") + m_plan->methodText();
        // A bank loan's interest in all is that of its whole schedule.
        const LoanSchedule loan = p.isLoan() ? p.schedule(Money::parse(m_amountEdit->text().trimmed()).value_or(Money()))
                                             : LoanSchedule();
        // A loan's total interest is its schedule's sum, left blank when the schedule reports a
        // problem; any other plan shows the panel's interest figure.
        lines << QStringLiteral("合计利息：")
                     + (p.isLoan() ? (loan.problem.isEmpty() ? loan.interestSum.toString(2) : QString())
                                   : figureText(m_plan->interestText()))
              << QStringLiteral("下次") + verb + QStringLiteral("款日期：") + p.next.toString(QStringLiteral("yyyy-MM-dd"))
              << verb + QStringLiteral("款提醒：提前") + QString::number(p.reminderDays) + QStringLiteral("天");
    }
    m_summary->setPlainText(lines.join(QLatin1Char('\n')));
    // The cursor moves to the start so the summary is read from its first line.
    m_summary->moveCursor(QTextCursor::Start);
}

void DebtInputDialog::save()
{
    // Every page once more: a field may have changed after its page was left.
    for (int n = 1; n <= 6; ++n) {
        // Page 6 is checked only with a plan chosen; it is the last page checked, so break ends
        // the loop.
        if (n == 6 && !m_planYesButton->isChecked())
            break;
        if (!validate(n))
            return;
    }
    NewDebt d;
    d.name = m_nameEdit->text();
    d.currency = m_currencyBox->currentText();
    d.note = m_noteEdit->text();
    d.debtMan = m_debtorBox->currentText();
    d.claimsMan = m_creditorBox->currentText();
    d.guaranteeMan = m_guarantorBox->currentText();
    d.date = m_dateEdit->date();
    // Page 3 was just checked above, so the amount text parses here.
    d.amount = *Money::parse(m_amountEdit->text());
    d.collateral = m_collateralEdit->text();
    // Without a plan, d.plan keeps its default value.
    if (m_planYesButton->isChecked())
        d.plan = m_plan->plan();
    try {
        DebtStore(MainDb(), m_mode).createDebt(d);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("数据保存失败！"));
        return;
    }
    m_saved = true;
    accept();
}

bool DebtInputDialog::confirmClose()
{
    // After a successful save no question is asked; otherwise the user must confirm leaving the
    // wizard.
    return m_saved || AskYesNo(this, QStringLiteral("确定要退出") + windowTitle() + QStringLiteral("向导吗？"));
}

// The window's close box and Esc come here too.
void DebtInputDialog::reject()
{
    // Declining the question keeps the wizard open; accept after saving does not come through
    // here.
    if (confirmClose())
        QDialog::reject();
}

bool ShowDebtInputDialog(QWidget *parent, DebtSide side)
{
    // The exec result is ignored; saved() alone tells whether a debt was created.
    DebtInputDialog wizard(side, parent);
    wizard.exec();
    return wizard.saved();
}
