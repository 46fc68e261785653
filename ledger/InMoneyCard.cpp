#include "ledger/InMoneyCard.h"

#include "core/BrowseEdit.h"
#include "core/CommonRoutines.h"
#include "core/DataModule.h"
#include "core/EnterNavigation.h"
#include "core/PickLists.h"
#include "core/platform/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/AmountEdit.h"
#include "ledger/GiftRules.h"
#include "ledger/NumberInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *pickOnly(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(160);
    return c;
}

std::optional<Money> amountOf(const AmountEdit *e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return Money::parse(t);
}

} // namespace

TfrmInMoneyCard::TfrmInMoneyCard(qint64 inId, const QString &defaultName, const QString &defaultRelation,
                                 QWidget *parent)
    : QDialog(parent), m_inId(inId), m_defaultName(defaultName), m_defaultRelation(defaultRelation)
{
    setObjectName(QStringLiteral("frmInMoneyCard"));
    setWindowTitle(QStringLiteral("收礼修改"));
    AmountEdit::setPadOpener([](QLineEdit *field) { ShowNumberPad(field); });

    edEnterName = new QLineEdit(this);
    edEnterName->setObjectName(QStringLiteral("edEnterName"));
    edEnterName->setMaxLength(100);
    DateBegin = new QDateTimeEdit(this);
    DateBegin->setObjectName(QStringLiteral("DateBegin"));
    DateBegin->setCalendarPopup(true);
    DateBegin->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    DateBegin->setDisplayFormat(QStringLiteral("yyyy年M月d日 dddd"));
    cmbClientName = pickOnly(this, QStringLiteral("cmbClientName"));
    cmbClientStye = pickOnly(this, QStringLiteral("cmbClientStye"));
    edMoney1 = new AmountEdit(this);
    edMoney1->setObjectName(QStringLiteral("edMoney1"));
    edMoney1->setErrorMessage(QStringLiteral("礼金录入有误！"));
    SLMan = pickOnly(this, QStringLiteral("SLMan"));
    SLP = new QLineEdit(this);
    SLP->setObjectName(QStringLiteral("SLP"));
    SLP->setMaxLength(50);
    LPJZ = new AmountEdit(this);
    LPJZ->setObjectName(QStringLiteral("LPJZ"));
    LPJZ->setErrorMessage(QStringLiteral("礼品价值录入有误！"));
    CDSCSR = new QCheckBox(QStringLiteral("自动生成收入"), this);
    CDSCSR->setObjectName(QStringLiteral("CDSCSR"));
    cmbInType = pickOnly(this, QStringLiteral("cmbInType"));
    edNote = new QLineEdit(this);
    edNote->setObjectName(QStringLiteral("edNote"));
    edNote->setMaxLength(255);

    rBtnSaveNew = NewButton(this, QStringLiteral("保存新添"), QStringLiteral("rBtnSaveNew"));
    BtnSaveClose = NewButton(this, QStringLiteral("保存"), QStringLiteral("BtnSaveClose"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("姓    名"), edEnterName);
    form->addRow(QStringLiteral("收礼日期"), DateBegin);
    form->addRow(QStringLiteral("酒席类型"), cmbClientName);
    form->addRow(QStringLiteral("往来关系"), cmbClientStye);
    form->addRow(QStringLiteral("礼    金"), edMoney1);
    form->addRow(QStringLiteral("收 礼 人"), SLMan);
    form->addRow(QStringLiteral("礼    品"), SLP);
    form->addRow(QStringLiteral("礼品价值"), LPJZ);
    auto *income = new QHBoxLayout;
    income->addWidget(CDSCSR);
    income->addSpacing(8);
    income->addWidget(new QLabel(QStringLiteral("收入类别"), this));
    income->addWidget(cmbInType, 1);
    form->addRow(QString(), income);
    form->addRow(QStringLiteral("说    明"), edNote);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(rBtnSaveNew);
    buttons->addWidget(BtnSaveClose);
    buttons->addWidget(rBtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    connect(CDSCSR, &QCheckBox::toggled, this, [this](bool on) {
        cmbInType->setEnabled(on);
        if (!on)
            cmbInType->setCurrentIndex(-1);
    });
    connect(rBtnSaveNew, &QPushButton::clicked, this, &TfrmInMoneyCard::rBtnSaveNewClick);
    connect(BtnSaveClose, &QPushButton::clicked, this, &TfrmInMoneyCard::BtnSaveCloseClick);
    connect(rBtnExit, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : std::initializer_list<QWidget *>{edEnterName, SLP, edNote})
        w->installEventFilter(this);
    EnterNavigation::install(this);

    try {
        Database &db = MainDb();
        FillCombo(cmbClientName, EnumValueItems(db, EnumOccasion));
        FillCombo(cmbClientStye, EnumValueItems(db, EnumRelation));
        FillCombo(SLMan, OperatorItems(db));
        FillCombo(cmbInType, CategoryItems(db, 0));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    reset();
    if (m_inId < 1) {
        setWindowTitle(QStringLiteral("新增收礼"));
        edEnterName->setText(m_defaultName);
        SelectComboItem(cmbClientStye, m_defaultRelation);
    } else {
        loadGift();
    }
}

bool TfrmInMoneyCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        ActivateIme(DefaultImeName());
    return QDialog::eventFilter(watched, event);
}

void TfrmInMoneyCard::reset()
{
    DateBegin->setDateTime(AppClock().now());
    edEnterName->clear();
    edMoney1->clear();
    edNote->clear();
    cmbClientName->setCurrentIndex(cmbClientName->count() > 0 ? 0 : -1);
    cmbClientStye->setCurrentIndex(cmbClientStye->count() > 0 ? 0 : -1);
    SLMan->setCurrentIndex(SLMan->count() > 0 ? 0 : -1);
    CDSCSR->setChecked(false);
    CDSCSR->setEnabled(true);
    cmbInType->setEnabled(false);
    cmbInType->setCurrentIndex(-1);
}

void TfrmInMoneyCard::loadGift()
{
    try {
        GiftStore store(MainDb());
        const auto gift = store.read(m_inId);
        if (!gift)
            return;
        edEnterName->setText(gift->enterName);
        if (gift->date.isValid())
            DateBegin->setDateTime(QDateTime(gift->date.date(), QTime(0, 0)));
        SelectComboItem(cmbClientName, gift->occasion);
        SelectComboItem(cmbClientStye, gift->relation);
        SelectComboItem(SLMan, gift->receiver);
        edMoney1->setText(gift->amount ? gift->amount->toString(2) : QString());
        edNote->setText(gift->note);
        SLP->setText(gift->present);
        LPJZ->setText(gift->presentValue ? gift->presentValue->toString(2) : QString());
        if (store.hasIncome(m_inId)) {
            CDSCSR->setChecked(true);
            CDSCSR->setEnabled(false);
            SelectComboItem(cmbInType, store.incomeCategory(m_inId));
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
}

bool TfrmInMoneyCard::save()
{
    GiftRules::CardFields f;
    f.name = edEnterName->text();
    f.amountText = edMoney1->text();
    f.presentValueText = LPJZ->text();
    f.receiver = SLMan->currentIndex() >= 0 ? SLMan->currentText() : QString();
    f.present = SLP->text();
    f.generate = CDSCSR->isChecked();
    f.category = cmbInType->currentIndex() >= 0 ? cmbInType->currentText() : QString();
    GiftRules::CardField field = GiftRules::CardField::None;
    QString refused = GiftRules::checkCard(f, &field);
    QWidget *focus = nullptr;
    switch (field) {
    case GiftRules::CardField::Name: focus = edEnterName; break;
    case GiftRules::CardField::Amount: focus = edMoney1; break;
    case GiftRules::CardField::Receiver: focus = SLMan; break;
    case GiftRules::CardField::Category: focus = cmbInType; break;
    case GiftRules::CardField::Present: focus = SLP; break;
    case GiftRules::CardField::None: break;
    }
    // A pasted amount that is not a number, or one beyond the limits, never
    // reaches the table.
    for (AmountEdit *amount : {edMoney1, LPJZ}) {
        if (refused.isEmpty() && !amount->isValidAmount()) {
            refused = amount->problem();
            focus = amount;
        }
    }
    if (!refused.isEmpty()) {
        ShowNotice(this, refused);
        // The next keys go into the field the message is about.
        if (focus) {
            focus->setFocus(Qt::OtherFocusReason);
            if (auto *edit = qobject_cast<QLineEdit *>(focus))
                edit->selectAll();
        }
        return false;
    }

    GiftRecord gift;
    gift.inId = m_inId > 0 ? m_inId : 0;
    gift.enterName = GiftRules::withoutBlanks(f.name);
    gift.occasion = cmbClientName->currentIndex() >= 0 ? cmbClientName->currentText() : QString();
    gift.relation = cmbClientStye->currentIndex() >= 0 ? cmbClientStye->currentText() : QString();
    gift.date = DateBegin->dateTime();
    gift.amount = amountOf(edMoney1);
    gift.present = SLP->text();
    gift.presentValue = amountOf(LPJZ);
    gift.receiver = f.receiver;
    gift.note = edNote->text();
    try {
        GiftStore(MainDb()).store(gift, {f.generate, f.category});
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return false;
    }
    m_inId = gift.inId;
    m_stored = true;
    ShowNotice(this, QStringLiteral("保存成功！"));
    return true;
}

void TfrmInMoneyCard::rBtnSaveNewClick()
{
    if (!save())
        return;
    reset();
    edEnterName->setText(m_defaultName);
    m_inId = 0;
    edEnterName->setFocus();
}

void TfrmInMoneyCard::BtnSaveCloseClick()
{
    if (save())
        accept();
}

bool ShowInMoneyCard(QWidget *parent, qint64 inId, const QString &defaultName, const QString &defaultRelation)
{
    TfrmInMoneyCard card(inId, defaultName, defaultRelation, parent);
    card.exec();
    return card.stored();
}
