/*
 * A dialog that records or edits one gift, received or given according to its GiftKind, which also
 * supplies its captions, object names and category rules. The constructor fills the pick lists
 * from the database and resets the fields. It then either prefills a new card with the default
 * name and relation or loads the stored gift by id. save checks the fields and focuses the one at
 * fault, or writes a GiftRecord through GiftStore and sets the stored flag that ShowGiftCard
 * returns after exec.
 */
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
#include "ledger/base/GiftStore.h"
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

// A non-editable combo, so only listed values can be chosen.
QComboBox *pickOnly(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(160);
    return c;
}

// A blank editor means no amount (nullopt), which is kept apart from zero; any other text is left
// to Money::parse.
std::optional<Money> amountOf(const AmountEdit *e)
{
    const QString t = e->amountText().trimmed();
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

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edEnterName"));
    m_name->setMaxLength(100);
    m_date = NewLongDateTimeEdit(this, QStringLiteral("DateBegin"));
    m_occasion = pickOnly(this, QStringLiteral("cmbClientName"));
    m_relation = pickOnly(this, QStringLiteral("cmbClientStye"));
    m_amount = new AmountEdit(this);
    m_amount->setObjectName(QStringLiteral("edMoney1"));
    m_amount->setErrorMessage(QStringLiteral("礼金录入有误！"));
    m_person = pickOnly(this, QStringLiteral("SLMan"));
    m_present = new QLineEdit(this);
    m_present->setObjectName(QStringLiteral("SLP"));
    m_present->setMaxLength(50);
    m_presentValue = new AmountEdit(this);
    m_presentValue->setObjectName(QStringLiteral("LPJZ"));
    m_presentValue->setErrorMessage(QStringLiteral("礼品价值录入有误！"));
    m_generate = new QCheckBox(kind.generateText(), this);
    m_generate->setObjectName(kind.cardGenerateName);
    m_category = pickOnly(this, kind.cardCategoryName);
    // The category is chosen only with the option on.
    m_category->setEnabled(false);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("edNote"));
    m_note->setMaxLength(255);

    m_saveNewButton = NewButton(this, QStringLiteral("保存新添"), QStringLiteral("rBtnSaveNew"));
    m_saveButton = NewButton(this, kind.cardCloseText, QStringLiteral("BtnSaveClose"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("姓    名"), m_name);
    form->addRow(kind.cardDateLabel, m_date);
    form->addRow(QStringLiteral("酒席类型"), m_occasion);
    form->addRow(QStringLiteral("往来关系"), m_relation);
    form->addRow(QStringLiteral("礼    金"), m_amount);
    form->addRow(kind.personLabel, m_person);
    form->addRow(QStringLiteral("礼    品"), m_present);
    form->addRow(QStringLiteral("礼品价值"), m_presentValue);
    auto *generated = new QHBoxLayout;
    generated->addWidget(m_generate);
    generated->addSpacing(8);
    generated->addWidget(new QLabel(kind.categoryText(), this));
    generated->addWidget(m_category, 1);
    form->addRow(QString(), generated);
    form->addRow(QStringLiteral("说    明"), m_note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveNewButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    // Unchecking also clears the category, so a disabled list carries no old choice into save.
    connect(m_generate, &QCheckBox::toggled, this, [this](bool on) {
        m_category->setEnabled(on);
        if (!on)
            m_category->setCurrentIndex(-1);
    });
    connect(m_saveNewButton, &QPushButton::clicked, this, &GiftCardWindow::saveAndAddNew);
    connect(m_saveButton, &QPushButton::clicked, this, &GiftCardWindow::saveAndClose);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_present, m_note})
        SetImeOnEnter(w, true);
    EnterNavigation::install(this);

    // A failed read stops the remaining lists, which stay empty; the card still opens.
    try {
        Database &db = MainDb();
        FillCombo(m_occasion, EnumValueItems(db, EnumOccasion));
        FillCombo(m_relation, EnumValueItems(db, EnumRelation));
        FillCombo(m_person, OperatorItems(db));
        FillCombo(m_category, CategoryItems(db, kind.categoryType));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // reset runs after the lists are filled, because it selects their first items and the
    // logged-in member.
    reset();
    // An id below 1 is a new card; otherwise the stored gift overwrites the reset fields.
    if (m_id < 1) {
        setWindowTitle(kind.newCardCaption);
        m_name->setText(m_defaultName);
        SelectComboItem(m_relation, m_defaultRelation);
    } else {
        loadGift();
    }
}

void GiftCardWindow::reset()
{
    m_date->setDateTime(AppClock().now());
    PutCaretOnYear(m_date);
    // reset clears the name; the constructor and saveAndAddNew put the default name back
    // afterwards.
    m_name->clear();
    m_amount->clear();
    m_note->clear();
    // Selects the first item of each list, or nothing when a list is empty.
    m_occasion->setCurrentIndex(m_occasion->count() > 0 ? 0 : -1);
    m_relation->setCurrentIndex(m_relation->count() > 0 ? 0 : -1);
    // The member logged in receives (or gives) unless the user picks another.
    const int me = m_person->findText(CurrentLogin().UserName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_person->setCurrentIndex(me >= 0 ? me : (m_person->count() > 0 ? 0 : -1));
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
        // If no gift is found, the card stays as reset.
        if (!gift)
            return;
        m_name->setText(gift->enterName);
        if (gift->date.isValid())
            m_date->setDateTime(QDateTime(gift->date.date(), QTime(0, 0)));
        SelectComboItem(m_occasion, gift->occasion);
        SelectComboItem(m_relation, gift->relation);
        SelectComboItem(m_person, gift->receiver);
        // Amounts are shown with two decimals, and a missing amount leaves the editor blank.
        m_amount->setText(gift->amount ? gift->amount->toString(2) : QString());
        m_note->setText(gift->note);
        m_present->setText(gift->present);
        m_presentValue->setText(gift->presentValue ? gift->presentValue->toString(2) : QString());
        // A gift that already generated an entry shows the option checked and locked, with that
        // entry's category selected.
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
    f.name = m_name->text();
    f.amountText = m_amount->text();
    f.presentValueText = m_presentValue->text();
    // With nothing selected, the receiver is empty rather than the combo's text.
    f.receiver = m_person->currentIndex() >= 0 ? m_person->currentText() : QString();
    f.present = m_present->text();
    f.generate = m_generate->isChecked();
    f.category = m_category->currentIndex() >= 0 ? m_category->currentText() : QString();
    GiftRules::CardField field = GiftRules::CardField::None;
    QString refused = GiftRules::checkCard(f, &field, m_kind);
    QWidget *focus = nullptr;
    switch (field) {
    case GiftRules::CardField::Name: focus = m_name; break;
    case GiftRules::CardField::Amount: focus = m_amount; break;
    case GiftRules::CardField::Receiver: focus = m_person; break;
    case GiftRules::CardField::Category: focus = m_category; break;
    case GiftRules::CardField::Present: focus = m_present; break;
    case GiftRules::CardField::None: break;
    }
    // A pasted amount that is not a number, or one beyond the limits, never
    // reaches the table.
    for (AmountEdit *amount : {m_amount, m_presentValue}) {
        // An amount editor is checked only while nothing else has been refused, so only the first
        // problem is reported and focused.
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
    // 0 marks a new record; after storing, m_id is taken from gift.inId, so a later save uses that
    // id.
    gift.inId = m_id > 0 ? m_id : 0;
    gift.enterName = GiftRules::withoutBlanks(f.name);
    gift.occasion = m_occasion->currentIndex() >= 0 ? m_occasion->currentText() : QString();
    gift.relation = m_relation->currentIndex() >= 0 ? m_relation->currentText() : QString();
    gift.date = m_date->dateTime();
    gift.amount = amountOf(m_amount);
    gift.present = m_present->text();
    gift.presentValue = amountOf(m_presentValue);
    gift.receiver = f.receiver;
    gift.note = m_note->text();
    try {
        GiftStore(MainDb(), m_kind).store(gift, {f.generate, f.category});
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return false;
    }
    m_id = gift.inId;
    // Stays true for the life of the card, so a later exit after 保存新添 still reports a save.
    m_stored = true;
    ShowNotice(this, QStringLiteral("保存成功！"));
    return true;
}

void GiftCardWindow::saveAndAddNew()
{
    if (!save())
        return;
    // The next gift of the same occasion keeps the member and the date chosen.
    const int member = m_person->currentIndex();
    const QDateTime date = m_date->dateTime();
    reset();
    m_person->setCurrentIndex(member);
    m_date->setDateTime(date);
    m_name->setText(m_defaultName);
    // Zero makes the next save add a new gift instead of changing the one just stored.
    m_id = 0;
    m_name->setFocus();
}

void GiftCardWindow::saveAndClose()
{
    if (save())
        accept();
}

void GiftCardWindow::suggestAmount(const QString &text)
{
    m_amount->setText(text);
}

bool ShowGiftCard(QWidget *parent, const GiftKind &kind, qint64 id, const QString &defaultName,
                  const QString &defaultRelation)
{
    // The card runs modally on the stack; the result is true if any save succeeded, including
    // saves made through 保存新添 before the user exited.
    GiftCardWindow card(kind, id, defaultName, defaultRelation, parent);
    card.exec();
    return card.stored();
}
