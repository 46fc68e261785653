#include "ledger/GiftCard.h"

#include "core/widgets/BrowseEdit.h"
#include "core/platform/InputMethodPolicy.h"
#include "core/db/DataModule.h"
#include "core/widgets/EnterNavigation.h"
#include "core/security/Login.h"
#include "core/widgets/PickLists.h"
#include "core/platform/base/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/AmountEdit.h"
#include "ledger/base/GiftRules.h"
#include "core/widgets/NumberPad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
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

GiftCardWindow::GiftCardWindow(const GiftKind &kind, qint64 id, const QString &defaultName,
                               const QString &defaultRelation, QWidget *parent)
    : QDialog(parent),
      m_kind(kind),
      m_id(id),
      m_defaultName(defaultName),
      m_defaultRelation(defaultRelation)
{
    setObjectName(kind.cardName);
    setWindowTitle(kind.cardCaption);

    edEnterName = new QLineEdit(this);
    edEnterName->setObjectName(QStringLiteral("edEnterName"));
    edEnterName->setMaxLength(100);
    DateBegin = NewLongDateTimeEdit(this, QStringLiteral("DateBegin"));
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
    m_generate = new QCheckBox(kind.generateText(), this);
    m_generate->setObjectName(kind.cardGenerateName);
    m_category = pickOnly(this, kind.cardCategoryName);
    // The category is chosen only with the option on.
    m_category->setEnabled(false);
    edNote = new QLineEdit(this);
    edNote->setObjectName(QStringLiteral("edNote"));
    edNote->setMaxLength(255);

    rBtnSaveNew = NewButton(this, QStringLiteral("保存新添"), QStringLiteral("rBtnSaveNew"));
    BtnSaveClose = NewButton(this, kind.cardCloseText, QStringLiteral("BtnSaveClose"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("姓    名"), edEnterName);
    form->addRow(kind.cardDateLabel, DateBegin);
    form->addRow(QStringLiteral("酒席类型"), cmbClientName);
    form->addRow(QStringLiteral("往来关系"), cmbClientStye);
    form->addRow(QStringLiteral("礼    金"), edMoney1);
    form->addRow(kind.personLabel, SLMan);
    form->addRow(QStringLiteral("礼    品"), SLP);
    form->addRow(QStringLiteral("礼品价值"), LPJZ);
    auto *generated = new QHBoxLayout;
    generated->addWidget(m_generate);
    generated->addSpacing(8);
    generated->addWidget(new QLabel(kind.categoryText(), this));
    generated->addWidget(m_category, 1);
    form->addRow(QString(), generated);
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

    connect(m_generate, &QCheckBox::toggled, this, [this](bool on) {
        m_category->setEnabled(on);
        if (!on)
            m_category->setCurrentIndex(-1);
    });
    connect(rBtnSaveNew, &QPushButton::clicked, this, &GiftCardWindow::rBtnSaveNewClick);
    connect(BtnSaveClose, &QPushButton::clicked, this, &GiftCardWindow::BtnSaveCloseClick);
    connect(rBtnExit, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : std::initializer_list<QWidget *>{edEnterName, SLP, edNote})
        SetImeOnEnter(w, true);
    EnterNavigation::install(this);

    try {
        Database &db = MainDb();
        FillCombo(cmbClientName, EnumValueItems(db, EnumOccasion));
        FillCombo(cmbClientStye, EnumValueItems(db, EnumRelation));
        FillCombo(SLMan, OperatorItems(db));
        FillCombo(m_category, CategoryItems(db, kind.categoryType));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    reset();
    if (m_id < 1) {
        setWindowTitle(kind.newCardCaption);
        edEnterName->setText(m_defaultName);
        SelectComboItem(cmbClientStye, m_defaultRelation);
    } else {
        loadGift();
    }
}

void GiftCardWindow::reset()
{
    DateBegin->setDateTime(AppClock().now());
    PutCaretOnYear(DateBegin);
    edEnterName->clear();
    edMoney1->clear();
    edNote->clear();
    cmbClientName->setCurrentIndex(cmbClientName->count() > 0 ? 0 : -1);
    cmbClientStye->setCurrentIndex(cmbClientStye->count() > 0 ? 0 : -1);
    // The member logged in receives (or gives) unless the user picks another.
    const int me = SLMan->findText(CurrentLogin().UserName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    SLMan->setCurrentIndex(me >= 0 ? me : (SLMan->count() > 0 ? 0 : -1));
    // A gift given's card leaves its category list as enabled as it was.
    const bool categoryEnabled = m_category->isEnabled() && !m_kind.resetDisablesCategory;
    m_generate->setChecked(false);
    m_generate->setEnabled(true);
    m_category->setEnabled(categoryEnabled);
    m_category->setCurrentIndex(-1);
}

void GiftCardWindow::loadGift()
{
    try {
        GiftStore store(MainDb(), m_kind);
        const auto gift = store.read(m_id);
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
        if (store.hasGenerated(m_id)) {
            m_generate->setChecked(true);
            m_generate->setEnabled(false);
            SelectComboItem(m_category, store.generatedCategory(m_id));
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
}

bool GiftCardWindow::save()
{
    GiftRules::CardFields f;
    f.name = edEnterName->text();
    f.amountText = edMoney1->text();
    f.presentValueText = LPJZ->text();
    f.receiver = SLMan->currentIndex() >= 0 ? SLMan->currentText() : QString();
    f.present = SLP->text();
    f.generate = m_generate->isChecked();
    f.category = m_category->currentIndex() >= 0 ? m_category->currentText() : QString();
    GiftRules::CardField field = GiftRules::CardField::None;
    QString refused = GiftRules::checkCard(f, &field, m_kind);
    QWidget *focus = nullptr;
    switch (field) {
    case GiftRules::CardField::Name: focus = edEnterName; break;
    case GiftRules::CardField::Amount: focus = edMoney1; break;
    case GiftRules::CardField::Receiver: focus = SLMan; break;
    case GiftRules::CardField::Category: focus = m_category; break;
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
    gift.inId = m_id > 0 ? m_id : 0;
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
        GiftStore(MainDb(), m_kind).store(gift, {f.generate, f.category});
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return false;
    }
    m_id = gift.inId;
    m_stored = true;
    ShowNotice(this, QStringLiteral("保存成功！"));
    return true;
}

void GiftCardWindow::rBtnSaveNewClick()
{
    if (!save())
        return;
    // The next gift of the same occasion keeps the member and the date chosen.
    const int member = SLMan->currentIndex();
    const QDateTime date = DateBegin->dateTime();
    reset();
    SLMan->setCurrentIndex(member);
    DateBegin->setDateTime(date);
    edEnterName->setText(m_defaultName);
    m_id = 0;
    edEnterName->setFocus();
}

void GiftCardWindow::BtnSaveCloseClick()
{
    if (save())
        accept();
}
