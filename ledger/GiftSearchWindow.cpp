/*
 * Builds the criteria boxes of a gift search on the shared SearchWindow and carries out the row
 * actions that received and given searches share. The constructor picks the store's kind and the
 * opposite kind from the search kind's table. criteria() reads the boxes, and statement() passes
 * them with the kind to GiftSearchStatement. The pop-up actions open a card for the current row or
 * delete it through GiftStore.
 */
#include "ledger/GiftSearchWindow.h"

#include "core/platform/InputMethodPolicy.h"
#include "core/db/DataModule.h"
#include "core/widgets/PickLists.h"
#include "core/platform/MessageBox.h"
#include "core/search/SearchGrid.h"
#include "core/widgets/AmountEdit.h"
#include "ledger/base/GiftKind.h"
#include "ledger/base/GiftStore.h"
#include "ledger/GiftCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

bool isReceived(const GiftSearchKind &kind)
{
    return kind.table == GiftKind::received().table;
}

} // namespace

// The header of column 3, the date column, is passed on to SearchWindow. Whether the window is for
// received gifts is decided by comparing table names, and the other kind is always the opposite
// one.
GiftSearchWindow::GiftSearchWindow(const GiftSearchKind &kind, QWidget *parent)
    : SearchWindow(kind.columns(), kind.key, kind.amount, kind.caption, kind.columns()[3].header, parent),
      m_kind(kind),
      m_giftKind(isReceived(kind) ? GiftKind::received() : GiftKind::given()),
      m_otherGiftKind(isReceived(kind) ? GiftKind::given() : GiftKind::received())
{
    const bool received = isReceived(kind);
    auto named = [this](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    m_relation = named(new QComboBox(this), "cmbClientStye");
    m_occasion = named(new QComboBox(this), "cmbClientName");
    m_person = named(new QComboBox(this), "SLMan");
    m_name = named(new QLineEdit(this), "edEnterName");
    m_note = named(new QLineEdit(this), "edNote");
    m_present = named(new QLineEdit(this), "SLP");
    for (QLineEdit *e : {m_name, m_note, m_present})
        SetImeOnEnter(e, true);

    QGridLayout *criteria = criteriaLayout();
    criteria->addWidget(dateCheck(), 0, 0);
    criteria->addLayout(dateRange(), 0, 1);
    criteria->addWidget(label(QStringLiteral("往来关系")), 0, 2);
    criteria->addWidget(m_relation, 0, 3);
    criteria->addWidget(label(QStringLiteral("酒席类型")), 0, 4);
    criteria->addWidget(m_occasion, 0, 5);
    criteria->addWidget(label(QStringLiteral("姓    名")), 1, 0);
    criteria->addWidget(m_name, 1, 1);
    criteria->addWidget(label(QStringLiteral("说    明")), 1, 2);
    criteria->addWidget(m_note, 1, 3);
    criteria->addWidget(label(QStringLiteral("礼    品")), 1, 4);
    criteria->addWidget(m_present, 1, 5);
    criteria->addWidget(label(QStringLiteral("礼    金")), 2, 0);
    criteria->addLayout(amountRange(), 2, 1);
    criteria->addWidget(label(received ? QStringLiteral("收 礼 人") : QStringLiteral("送 礼 人")), 2, 2);
    criteria->addWidget(m_person, 2, 3);
    criteria->addLayout(matchMode(), 2, 4, 1, 2);
    criteria->setColumnStretch(1, 2);
    criteria->setColumnStretch(3, 1);
    criteria->setColumnStretch(5, 1);
    finishLayout();

    // A failed read is reported and the window still opens, with only the lists filled before the
    // failure.
    try {
        Database &db = MainDb();
        // Each list starts with a blank entry: any value.
        FillComboWithBlank(m_relation, EnumValueItems(db, EnumRelation));
        FillComboWithBlank(m_occasion, EnumValueItems(db, EnumOccasion));
        FillComboWithBlank(m_person, OperatorItems(db));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // When the lists were filled, index 0 is their blank entry, so a new search starts without a
    // relation, occasion or person criterion.
    for (QComboBox *c : {m_relation, m_occasion, m_person})
        c->setCurrentIndex(0);
    m_name->setFocus();
    resize(780, 520);
}

GiftCriteria GiftSearchWindow::criteria() const
{
    GiftCriteria c;
    // The dates count only while the date box is checked. Otherwise from stays unset and
    // GiftSearchStatement adds no date range.
    if (dateCheck()->isChecked()) {
        c.from = dateFrom()->date();
        c.to = dateTo()->date();
    }
    c.relation = m_relation->currentText();
    c.occasion = m_occasion->currentText();
    c.name = m_name->text();
    c.note = m_note->text();
    c.present = m_present->text();
    c.amountFrom = amountFrom()->amountText();
    c.amountTo = amountTo()->amountText();
    c.receiver = m_person->currentText();
    c.exact = exactButton()->isChecked();
    return c;
}

std::optional<SearchStatement> GiftSearchWindow::statement(QString *error)
{
    return GiftSearchStatement(m_kind, criteria(), error);
}

void GiftSearchWindow::editCurrent()
{
    // editCurrentWith hands the current row's key to the card of this window's kind.
    editCurrentWith([this](qint64 key) { ShowGiftCard(this, m_giftKind, key); });
}

void GiftSearchWindow::deleteCurrent()
{
    // The gift and its generated record go together or not at all.
    deleteCurrentWith([this](qint64 key) { GiftStore(MainDb(), m_giftKind).remove(key); });
}

// Needs a current row. Opens a new gift (id 0) of the opposite kind on the card, prefilled with
// the row's trimmed name and the value of this table's relation column.
void GiftSearchWindow::addForThisPerson()
{
    if (!hasRows() || m_grid->currentRow() < 0)
        return;
    const QVariantMap row = m_model->rowFields(m_grid->currentRow());
    ShowGiftCard(this, m_otherGiftKind, 0, row.value(QStringLiteral("EnterName")).toString().trimmed(),
                row.value(m_kind.relation).toString().trimmed());
}
