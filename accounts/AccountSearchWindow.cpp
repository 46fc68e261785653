/*
 * Sets up the income or expense search on the shared SearchWindow: the kind supplies the columns,
 * key field, amount field and captions, and this window adds category, person and note boxes to
 * the criteria grid. criteria() reads every box into an AccountCriteria and statement() turns it
 * into the query through AccountSearchStatement, which also fills the error text. Editing opens
 * the record's card and deleting removes it through AccountStore, each with the key of the current
 * result row.
 */
#include "accounts/AccountSearchWindow.h"

#include "accounts/base/AccountRules.h"
#include "core/platform/InputMethodPolicy.h"
#include "accounts/AccountCard.h"
#include "accounts/base/AccountStore.h"
#include "core/db/DataModule.h"
#include "core/widgets/PickLists.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/AmountEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// Protected, so only derived windows build it; m_kind is a reference and the kind must outlive the
// window.
AccountSearchWindow::AccountSearchWindow(const AccountKind &kind, QWidget *parent)
    : SearchWindow(AccountSearchColumns(kind), kind.key, kind.amount, kind.searchCaption, kind.dateText(), parent),
      m_kind(kind)
{
    setObjectName(kind.searchName);
    m_category = new QComboBox(this);
    m_category->setObjectName(kind.categoryName());
    m_person = new QComboBox(this);
    m_person->setObjectName(kind.personName());
    for (QComboBox *c : {m_category, m_person}) {
        c->setEditable(false);
        c->setMinimumWidth(140);
    }
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("edNote"));
    SetImeOnEnter(m_note, true);

    QGridLayout *criteria = criteriaLayout();
    // Three rows of label and box pairs: dates and category, person and note, then amount range
    // with the match mode spanning the last two columns.
    criteria->addWidget(dateCheck(), 0, 0);
    criteria->addLayout(dateRange(), 0, 1);
    criteria->addWidget(label(kind.categoryText()), 0, 2);
    criteria->addWidget(m_category, 0, 3);
    criteria->addWidget(label(kind.personLabel), 1, 0);
    criteria->addWidget(m_person, 1, 1);
    criteria->addWidget(label(QStringLiteral("摘   要")), 1, 2);
    criteria->addWidget(m_note, 1, 3);
    criteria->addWidget(label(QStringLiteral("金    额")), 2, 0);
    criteria->addLayout(amountRange(), 2, 1);
    criteria->addLayout(matchMode(), 2, 2, 1, 2);
    criteria->setColumnStretch(1, 2);
    criteria->setColumnStretch(3, 2);
    finishLayout();

    try {
        Database &db = MainDb();
        // Both lists get a blank entry besides the read items.
        FillComboWithBlank(m_category, CategoryItems(db, kind.categoryType));
        FillComboWithBlank(m_person, OperatorItems(db));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // Index 0 is chosen on both lists, also when the read failed and they stay empty.
    m_category->setCurrentIndex(0);
    m_person->setCurrentIndex(0);
    m_note->setFocus();
    resize(720, 500);
}

AccountCriteria AccountSearchWindow::criteria() const
{
    AccountCriteria c;
    // With the date box unchecked, from and to stay unset and no date bound goes into the
    // criteria.
    if (dateCheck()->isChecked()) {
        c.from = dateFrom()->date();
        c.to = dateTo()->date();
    }
    // The shown texts are used, so the blank entry passes an empty string.
    c.category = m_category->currentText();
    c.person = m_person->currentText();
    c.note = m_note->text();
    c.exact = exactButton()->isChecked();
    // The amount bounds go as typed text; AccountSearchStatement works on them from there.
    c.amountFrom = amountFrom()->amountText();
    c.amountTo = amountTo()->amountText();
    return c;
}

std::optional<SearchStatement> AccountSearchWindow::statement(QString *error)
{
    return AccountSearchStatement(m_kind, criteria(), error);
}

void AccountSearchWindow::editCurrent()
{
    // The base helper supplies the key of the current row; the card is opened modally over the
    // search.
    editCurrentWith([this](qint64 key) { ShowAccountCard(this, m_kind, key); });
}

void AccountSearchWindow::deleteCurrent()
{
    // The removal runs inside the base helper, which decides what happens around it.
    deleteCurrentWith([this](qint64 key) { AccountStore(MainDb(), m_kind).remove(key); });
}
