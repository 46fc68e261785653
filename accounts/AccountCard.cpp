/*
 * Builds the modal card for one income or expense record of a given AccountKind, fills its
 * category and person lists from the main database, and loads the stored record when the id is
 * positive. Every save goes through save(): the typed fields are checked by
 * AccountRules::checkCard, then an AccountRecord is built and handed to AccountStore. After a
 * store, m_id takes the record's id as it stands, so a later save on the same card passes that id
 * instead of 0. saveAndAddNew and saveAndClose both call save() first, reset() clears the fields
 * between records, and ShowAccountCard runs the card with exec() and returns stored().
 */
#include "accounts/AccountCard.h"

#include "accounts/base/AccountStore.h"
#include "core/widgets/BrowseEdit.h"
#include "core/platform/InputMethodPolicy.h"
#include "core/db/DataModule.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/PickLists.h"
#include "core/platform/base/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/AmountEdit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Non-editable, so only an entry of the list can be chosen; the object name comes from the caller,
// here the kind's category or person name.
QComboBox *pickOnly(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(180);
    return c;
}

// Index -1 means nothing is chosen, and then an empty string is returned rather than any item's
// text; checkCard sees that empty value.
QString chosen(const QComboBox *c)
{
    return c->currentIndex() >= 0 ? c->currentText() : QString();
}

} // namespace

// The card keeps a reference to kind, so the kind must outlive the window. An id above 0 picks the
// change caption and loads that record at the end; 0 or a negative id opens a blank card.
AccountCardWindow::AccountCardWindow(const AccountKind &kind, qint64 id, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_id(id)
{
    setObjectName(kind.cardName);
    setWindowTitle(id > 0 ? kind.cardCaption : kind.newCardCaption);

    m_date = NewLongDateTimeEdit(this, QStringLiteral("DateBegin"));
    m_category = pickOnly(this, kind.categoryName());
    m_amount = new AmountEdit(this);
    m_amount->setObjectName(QStringLiteral("edMoney1"));
    m_amount->setErrorMessage(QStringLiteral("金额录入有误！"));
    m_person = pickOnly(this, kind.personName());
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("edNote"));
    m_note->setMaxLength(255);
    // The summary is written in the preferred input method.
    SetImeOnEnter(m_note, true);

    m_saveNewButton = NewButton(this, QStringLiteral("保存新添"), QStringLiteral("rBtnSaveNew"));
    m_saveButton = NewButton(this, QStringLiteral("保存退出"), QStringLiteral("BtnSaveClose"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *form = new QFormLayout;
    form->addRow(kind.dateText(), m_date);
    form->addRow(kind.categoryText(), m_category);
    form->addRow(QStringLiteral("金    额"), m_amount);
    form->addRow(kind.personLabel, m_person);
    form->addRow(QStringLiteral("摘    要"), m_note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveNewButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The width is fixed at 400 while the height follows the laid-out rows.
    resize(400, sizeHint().height());

    connect(m_saveNewButton, &QPushButton::clicked, this, &AccountCardWindow::saveAndAddNew);
    connect(m_saveButton, &QPushButton::clicked, this, &AccountCardWindow::saveAndClose);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    EnterNavigation::install(this);

    // A failed read leaves the lists empty and shows a notice; the card still opens.
    try {
        Database &db = MainDb();
        FillCombo(m_category, CategoryItems(db, kind.categoryType));
        FillCombo(m_person, OperatorItems(db));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // The person starts unchosen on every card, whatever resetKeepsPerson says, because reset()
    // may leave it as it was filled.
    m_person->setCurrentIndex(-1);
    // reset() runs before load(), so a stored record with an invalid date still shows the current
    // time and any field load() cannot match stays cleared.
    reset();
    if (m_id > 0)
        load();
}

void AccountCardWindow::reset()
{
    // The date defaults to the application clock's current time.
    m_date->setDateTime(AppClock().now());
    PutCaretOnYear(m_date);
    m_category->setCurrentIndex(-1);
    m_amount->clear();
    m_note->clear();
    // Kinds with resetKeepsPerson keep the chosen person across resets, including the one in
    // saveAndAddNew.
    if (!m_kind.resetKeepsPerson)
        m_person->setCurrentIndex(-1);
}

void AccountCardWindow::load()
{
    try {
        const auto r = AccountStore(MainDb(), m_kind).read(m_id);
        // With no record for the id the card stays as reset, yet m_id keeps that id, so a later
        // save passes it to the store.
        if (!r)
            return;
        if (r->date.isValid())
            m_date->setDateTime(QDateTime(r->date.date(), QTime(0, 0)));
        SelectComboItem(m_category, r->type);
        SelectComboItem(m_person, r->man);
        // A record without an amount leaves the field empty.
        m_amount->setText(r->amount ? r->amount->toString(2) : QString());
        m_note->setText(r->note);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
}

bool AccountCardWindow::save()
{
    AccountRules::CardFields f;
    f.amountText = m_amount->amountText();
    f.amountProblem = m_amount->problem();
    f.category = chosen(m_category);
    f.person = chosen(m_person);
    AccountRules::CardField field = AccountRules::CardField::None;
    // checkCard returns the refusal message, empty when the fields pass, and names the field at
    // fault through the pointer.
    const QString refused = AccountRules::checkCard(f, m_kind, &field);
    if (!refused.isEmpty()) {
        ShowNotice(this, refused);
        // The next keys go into the field the message is about.
        switch (field) {
        case AccountRules::CardField::Amount:
            m_amount->setFocus(Qt::OtherFocusReason);
            // Selecting the amount lets the next keys replace the refused value.
            m_amount->selectAll();
            break;
        case AccountRules::CardField::Category: m_category->setFocus(Qt::OtherFocusReason); break;
        case AccountRules::CardField::Person: m_person->setFocus(Qt::OtherFocusReason); break;
        case AccountRules::CardField::None: break;
        }
        return false;
    }

    AccountRecord record;
    // A non-positive id is sent as 0, the key of a new record.
    record.id = m_id > 0 ? m_id : 0;
    record.date = m_date->dateTime();
    // The amount is parsed from the same trimmed text that passed the check.
    record.amount = Money::parse(f.amountText.trimmed());
    record.type = f.category;
    record.man = f.person;
    record.note = m_note->text();
    try {
        AccountStore(MainDb(), m_kind).store(record);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return false;
    }
    m_id = record.id;
    // m_stored stays true even if a later save on this card fails; ShowAccountCard returns it.
    m_stored = true;
    ShowNotice(this, QStringLiteral("保存成功！"));
    return true;
}

void AccountCardWindow::saveAndAddNew()
{
    if (!save())
        return;
    // The next record keeps the member and the date chosen.
    const int person = m_person->currentIndex();
    const QDateTime date = m_date->dateTime();
    // Clearing the id makes the next save pass 0, a new record.
    m_id = 0;
    reset();
    // The saved index is put back after reset(), which may have cleared the person.
    m_person->setCurrentIndex(person);
    m_date->setDateTime(date);
    m_date->setFocus();
    // The focus may have stayed in the date field: its caret goes to the year all the same.
    PutCaretOnYear(m_date);
}

void AccountCardWindow::saveAndClose()
{
    // A refused check or a failed store keeps the card open with what was typed.
    if (save())
        accept();
}

bool ShowAccountCard(QWidget *parent, const AccountKind &kind, qint64 id)
{
    // The card lives on the stack, so exec() blocks until it closes and the window is destroyed
    // when the function returns.
    AccountCardWindow card(kind, id, parent);
    card.exec();
    return card.stored();
}
