#include "debts/DebtInputDialog.h"

#include "core/widgets/BrowseEdit.h"
#include "core/widgets/CommonRoutines.h"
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

    BtnClose = NewButton(this, QStringLiteral("退出"), QStringLiteral("BtnClose"));
    Btn1 = NewButton(this, QStringLiteral("上一步"), QStringLiteral("Btn1"));
    Btn2 = NewButton(this, QStringLiteral("下一步"), QStringLiteral("Btn2"));
    BtnSave = NewButton(this, QStringLiteral("完成"), QStringLiteral("BtnSave"));
    LStep = new QLabel(this);
    LStep->setObjectName(QStringLiteral("LStep"));
    auto *strip = new QHBoxLayout;
    strip->addWidget(BtnClose);
    strip->addStretch();
    strip->addWidget(LStep);
    strip->addSpacing(12);
    strip->addWidget(Btn1);
    strip->addWidget(Btn2);
    strip->addWidget(BtnSave);

    AdvOfficePager1 = new QStackedWidget(this);
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    auto newPage = [this](int n, const QString &title) {
        auto *page = new QWidget(AdvOfficePager1);
        page->setObjectName(QStringLiteral("ap%1").arg(n));
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(NewHeading(page, title));
        AdvOfficePager1->addWidget(page);
        return layout;
    };

    // 1: name and currency
    edDebtClaimsName = new QLineEdit(this);
    edDebtClaimsName->setObjectName(QStringLiteral("edDebtClaimsName"));
    edDebtClaimsName->setMaxLength(100);
    cmbCurrency = NewPickCombo(this, QStringLiteral("cmbCurrency"));
    edNote = new QLineEdit(this);
    edNote->setObjectName(QStringLiteral("edNote"));
    edNote->setMaxLength(254);
    {
        QVBoxLayout *l = newPage(1, kind + QStringLiteral("名称与币种"));
        auto *form = new QFormLayout;
        form->addRow(kind + QStringLiteral("名称*"), edDebtClaimsName);
        form->addRow(QString(), hint(this, kind + QStringLiteral("名称要便于识别和记忆，") + kind
                                               + QStringLiteral("名称不能重复。")));
        form->addRow(QStringLiteral("币种*"), cmbCurrency);
        form->addRow(QString(), hint(this, QStringLiteral("选择账户的币种，账户币种一旦确定以后，将不能再修改。")));
        form->addRow(QStringLiteral("说明"), edNote);
        l->addLayout(form);
        l->addStretch();
    }
    // 2: the parties; the household's own side is a pick-only list of the operators
    if (m_mode.mode == 0) {
        cmbDebtMan = NewPickCombo(this, QStringLiteral("cmbDebtMan"));
        cmbClaimsMan = new RelationCombo(this, QStringLiteral("cmbClaimsMan"));
    } else {
        cmbDebtMan = new RelationCombo(this, QStringLiteral("cmbDebtMan"));
        cmbClaimsMan = NewPickCombo(this, QStringLiteral("cmbClaimsMan"));
    }
    cmbGuaranteeMan = new RelationCombo(this, QStringLiteral("cmbGuaranteeMan"));
    {
        QVBoxLayout *l = newPage(2, kind + QStringLiteral("的债务人、债权人和担保人"));
        auto *form = new QFormLayout;
        form->addRow(m_mode.mode == 0 ? QStringLiteral("债 务 人*") : QStringLiteral("债 务 人"), cmbDebtMan);
        form->addRow(m_mode.mode == 1 ? QStringLiteral("债 权 人*") : QStringLiteral("债 权 人"), cmbClaimsMan);
        form->addRow(QStringLiteral("担 保 人"), cmbGuaranteeMan);
        l->addLayout(form);
        l->addStretch();
    }
    // 3: date and amount
    DDate = NewLongDateEdit(this, QStringLiteral("DDate"));
    DMoneys = NewDebtAmountEdit(this, QStringLiteral("DMoneys"), m_mode.borrowAmountWord());
    {
        QVBoxLayout *l = newPage(3, kind + QStringLiteral("日期、金额和期限"));
        auto *form = new QFormLayout;
        form->addRow(borrow + QStringLiteral("日期*"), DDate);
        form->addRow(borrow + QStringLiteral("金额*"), DMoneys);
        l->addLayout(form);
        l->addStretch();
    }
    // 4: collateral
    Collateral = new QLineEdit(this);
    Collateral->setObjectName(QStringLiteral("Collateral"));
    Collateral->setMaxLength(254);
    {
        QVBoxLayout *l = newPage(4, QStringLiteral("选择抵押物"));
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("抵 押 物"), Collateral);
        l->addLayout(form);
        l->addStretch();
    }
    // 5: plan or not
    rbNo = new QRadioButton(QStringLiteral("没有"), this);
    rbNo->setObjectName(QStringLiteral("rbNo"));
    rbNo->setChecked(true);
    rbYes = new QRadioButton(QStringLiteral("有") + m_mode.planWord(), this);
    rbYes->setObjectName(QStringLiteral("rbYes"));
    {
        QVBoxLayout *l = newPage(5, QStringLiteral("此") + kind + QStringLiteral("是否约定了") + m_mode.planWord()
                                        + QStringLiteral("?"));
        l->addWidget(rbNo);
        l->addWidget(rbYes);
        l->addStretch();
    }
    // 6: the plan
    plan = new DebtPlanPanel(m_mode, this);
    {
        auto *page = new QWidget(AdvOfficePager1);
        page->setObjectName(QStringLiteral("ap6"));
        auto *l = new QVBoxLayout(page);
        l->addWidget(plan);
        AdvOfficePager1->addWidget(page);
    }
    // 7: summary
    RzMemo1 = new QPlainTextEdit(this);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    RzMemo1->setReadOnly(true);
    {
        QVBoxLayout *l = newPage(7, QStringLiteral("请确认信息是否正确"));
        l->addWidget(RzMemo1, 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(AdvOfficePager1, 1);
    resize(620, 400);

    connect(BtnClose, &QPushButton::clicked, this, &DebtInputDialog::reject);
    connect(Btn1, &QPushButton::clicked, this, &DebtInputDialog::Btn1Click);
    connect(Btn2, &QPushButton::clicked, this, &DebtInputDialog::Btn2Click);
    connect(BtnSave, &QPushButton::clicked, this, &DebtInputDialog::BtnSaveClick);
    // Names and notes take the preferred input method, the date field none.
    for (QWidget *w : std::initializer_list<QWidget *>{edDebtClaimsName, edNote, cmbDebtMan, cmbClaimsMan,
                                                       cmbGuaranteeMan, Collateral, DDate})
        w->installEventFilter(this);

    // Opening
    try {
        Database &db = MainDb();
        FillCombo(cmbCurrency, EnumValueItems(db, EnumCurrency));
        cmbCurrency->setCurrentIndex(cmbCurrency->count() > 0 ? 0 : -1);
        QComboBox *own = m_mode.mode == 0 ? cmbDebtMan : cmbClaimsMan;
        FillCombo(own, OperatorItems(db));
        own->setCurrentIndex(-1);
        edDebtClaimsName->setText(DebtStore(db, m_mode).proposedName());
    } catch (const DbError &e) {
        ShowNotice(this, QStringLiteral("读取数据出错！") + e.text());
    }
    DDate->setDate(AppClock().today());
    showPage(1);
}

bool DebtInputDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == DDate)
            SwitchImeOff(DDate);
        else
            ActivateIme(DefaultImeName());
    }
    return QDialog::eventFilter(watched, event);
}

int DebtInputDialog::page() const
{
    return AdvOfficePager1->currentIndex() + 1;
}

void DebtInputDialog::showPage(int n)
{
    AdvOfficePager1->setCurrentIndex(n - 1);
    LStep->setText(QStringLiteral("第 %1 步").arg(n));
    Btn1->setVisible(n > 1);
    Btn2->setVisible(n < PageCount);
    BtnSave->setVisible(n == PageCount);
}

bool DebtInputDialog::validate(int n)
{
    QString message;
    QWidget *field = nullptr;
    const QString kind = m_mode.kind;
    switch (n) {
    case 1: {
        const QString name = edDebtClaimsName->text().trimmed();
        field = edDebtClaimsName;
        if (name.isEmpty()) {
            message = kind + QStringLiteral("名称不能为空！");
        } else {
            try {
                if (DebtStore(MainDb(), m_mode).nameInUse(name))
                    message = kind + QStringLiteral("名称已存在！不能重复。");
            } catch (const DbError &e) {
                message = QStringLiteral("读取数据出错！") + e.text();
            }
        }
        if (message.isEmpty() && cmbCurrency->currentText().trimmed().isEmpty()) {
            message = QStringLiteral("币种不能为空！");
            field = cmbCurrency;
        }
        break;
    }
    case 2: {
        QComboBox *required = m_mode.mode == 0 ? cmbDebtMan : cmbClaimsMan;
        if (required->currentText().trimmed().isEmpty()) {
            message = m_mode.requiredParty;
            field = required;
        }
        break;
    }
    case 3:
        message = DebtAmountProblem(DMoneys->text(), m_mode.borrowAmountWord(), true);
        field = DMoneys;
        break;
    case 6:
        message = plan->problem(&field);
        break;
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

void DebtInputDialog::Btn2Click()
{
    const int n = page();
    if (!validate(n))
        return;
    if (n == 5 && rbYes->isChecked()) {
        plan->prepare(DMoneys->text().trimmed(), DDate->date(), true);
        showPage(6);
    } else if (n == 5 || n == 6) {
        showPage(7);
        buildSummary();
    } else {
        showPage(n + 1);
    }
}

void DebtInputDialog::Btn1Click()
{
    const int n = page();
    if (n == 7)
        showPage(rbYes->isChecked() ? 6 : 5);
    else if (n > 1)
        showPage(n - 1);
}

void DebtInputDialog::buildSummary()
{
    const QString verb = m_mode.verb;
    const QString kind = m_mode.kind;
    const QString borrow = m_mode.borrowType();
    QStringList lines{kind + QStringLiteral("名称：") + edDebtClaimsName->text().trimmed(),
                      QStringLiteral("　　币种：") + cmbCurrency->currentText(),
                      QStringLiteral("　　说明：") + edNote->text().trimmed(),
                      QString(),
                      QStringLiteral("　债务人：") + cmbDebtMan->currentText().trimmed(),
                      QStringLiteral("　债权人：") + cmbClaimsMan->currentText().trimmed(),
                      QStringLiteral("　担保人：") + cmbGuaranteeMan->currentText().trimmed(),
                      QString(),
                      borrow + QStringLiteral("日期：") + DDate->date().toString(QStringLiteral("yyyy-MM-dd")),
                      borrow + QStringLiteral("金额：") + figureText(DMoneys->text()),
                      QString(),
                      QStringLiteral("抵 押 物：") + Collateral->text().trimmed()};
    if (rbYes->isChecked()) {
        const DebtPlan p = plan->plan();
        lines << QString()
              << verb + QStringLiteral("款期限：") + TermText(p.years, p.months)
              << verb + QStringLiteral("款周期：") + plan->HKCycle->currentText()
              << QStringLiteral("每次") + verb + QStringLiteral("款本金：") + figureText(plan->HKBJMoneys->text())
              << QStringLiteral("年利率：") + figureText(plan->APR->text())
              << QStringLiteral("利息计息方式：") + plan->InterestSettlement->currentText()
              << QStringLiteral("合计利息：") + figureText(plan->BCHKLXMoneys->text())
              << QStringLiteral("下次") + verb + QStringLiteral("款日期：") + p.next.toString(QStringLiteral("yyyy-MM-dd"))
              << verb + QStringLiteral("款提醒：提前") + QString::number(p.reminderDays) + QStringLiteral("天");
    }
    RzMemo1->setPlainText(lines.join(QLatin1Char('\n')));
    RzMemo1->moveCursor(QTextCursor::Start);
}

void DebtInputDialog::BtnSaveClick()
{
    // Every page once more: a field may have changed after its page was left.
    for (int n = 1; n <= 6; ++n) {
        if (n == 6 && !rbYes->isChecked())
            break;
        if (!validate(n))
            return;
    }
    NewDebt d;
    d.name = edDebtClaimsName->text();
    d.currency = cmbCurrency->currentText();
    d.note = edNote->text();
    d.debtMan = cmbDebtMan->currentText();
    d.claimsMan = cmbClaimsMan->currentText();
    d.guaranteeMan = cmbGuaranteeMan->currentText();
    d.date = DDate->date();
    d.amount = *Money::parse(DMoneys->text());
    d.collateral = Collateral->text();
    if (rbYes->isChecked())
        d.plan = plan->plan();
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
    return m_saved || AskYesNo(this, QStringLiteral("确定要退出") + windowTitle() + QStringLiteral("向导吗？"));
}

// The window's close box and Esc come here too.
void DebtInputDialog::reject()
{
    if (confirmClose())
        QDialog::reject();
}

bool ShowDebtInputDialog(QWidget *parent, DebtSide side)
{
    DebtInputDialog wizard(side, parent);
    wizard.exec();
    return wizard.saved();
}
