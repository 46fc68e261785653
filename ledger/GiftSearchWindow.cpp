#include "ledger/GiftSearchWindow.h"

#include "core/platform/InputMethodPolicy.h"
#include "core/db/DataModule.h"
#include "core/widgets/PickLists.h"
#include "core/platform/MessageBox.h"
#include "core/search/SearchGrid.h"
#include "core/widgets/AmountEdit.h"
#include "ledger/base/GiftKind.h"
#include "ledger/base/GiftRules.h"
#include "ledger/InMoneyCard.h"
#include "ledger/OutMoney.h"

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

GiftSearchWindow::GiftSearchWindow(const GiftSearchKind &kind, QWidget *parent)
    : SearchWindow(kind.columns(), kind.key, kind.amount, kind.caption, kind.columns()[3].header, parent),
      m_kind(kind),
      m_giftKind(isReceived(kind) ? GiftKind::received() : GiftKind::given()),
      m_card(isReceived(kind) ? &ShowInMoneyCard : &ShowOutMoney),
      m_otherCard(isReceived(kind) ? &ShowOutMoney : &ShowInMoneyCard)
{
    const bool received = isReceived(kind);
    auto named = [this](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    cmbClientStye = named(new QComboBox(this), "cmbClientStye");
    cmbClientName = named(new QComboBox(this), "cmbClientName");
    SLMan = named(new QComboBox(this), "SLMan");
    edEnterName = named(new QLineEdit(this), "edEnterName");
    edNote = named(new QLineEdit(this), "edNote");
    SLP = named(new QLineEdit(this), "SLP");
    for (QLineEdit *e : {edEnterName, edNote, SLP})
        SetImeOnEnter(e, true);

    QGridLayout *criteria = criteriaLayout();
    criteria->addWidget(CBDate, 0, 0);
    criteria->addLayout(dateRange(), 0, 1);
    criteria->addWidget(label(QStringLiteral("往来关系")), 0, 2);
    criteria->addWidget(cmbClientStye, 0, 3);
    criteria->addWidget(label(QStringLiteral("酒席类型")), 0, 4);
    criteria->addWidget(cmbClientName, 0, 5);
    criteria->addWidget(label(QStringLiteral("姓    名")), 1, 0);
    criteria->addWidget(edEnterName, 1, 1);
    criteria->addWidget(label(QStringLiteral("说    明")), 1, 2);
    criteria->addWidget(edNote, 1, 3);
    criteria->addWidget(label(QStringLiteral("礼    品")), 1, 4);
    criteria->addWidget(SLP, 1, 5);
    criteria->addWidget(label(QStringLiteral("礼    金")), 2, 0);
    criteria->addLayout(amountRange(), 2, 1);
    criteria->addWidget(label(received ? QStringLiteral("收 礼 人") : QStringLiteral("送 礼 人")), 2, 2);
    criteria->addWidget(SLMan, 2, 3);
    criteria->addLayout(matchMode(), 2, 4, 1, 2);
    criteria->setColumnStretch(1, 2);
    criteria->setColumnStretch(3, 1);
    criteria->setColumnStretch(5, 1);
    finishLayout();

    try {
        Database &db = MainDb();
        // Each list starts with a blank entry: any value.
        FillComboWithBlank(cmbClientStye, EnumValueItems(db, EnumRelation));
        FillComboWithBlank(cmbClientName, EnumValueItems(db, EnumOccasion));
        FillComboWithBlank(SLMan, OperatorItems(db));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    for (QComboBox *c : {cmbClientStye, cmbClientName, SLMan})
        c->setCurrentIndex(0);
    edEnterName->setFocus();
    resize(780, 520);
}

GiftCriteria GiftSearchWindow::criteria() const
{
    GiftCriteria c;
    if (CBDate->isChecked()) {
        c.from = DateBegin->date();
        c.to = DateEnd->date();
    }
    c.relation = cmbClientStye->currentText();
    c.occasion = cmbClientName->currentText();
    c.name = edEnterName->text();
    c.note = edNote->text();
    c.present = SLP->text();
    c.amountFrom = edMoney1->text();
    c.amountTo = edMoney2->text();
    c.receiver = SLMan->currentText();
    c.exact = RzRadioButton1->isChecked();
    return c;
}

std::optional<SearchStatement> GiftSearchWindow::statement(QString *error)
{
    return GiftSearchStatement(m_kind, criteria(), error);
}

void GiftSearchWindow::editCurrent()
{
    editCurrentWith([this](qint64 key) { m_card(this, key, QString(), QString()); });
}

void GiftSearchWindow::deleteCurrent()
{
    // The gift and its generated record go together or not at all.
    deleteCurrentWith([this](qint64 key) { GiftStore(MainDb(), m_giftKind).remove(key); });
}

void GiftSearchWindow::addForThisPerson()
{
    if (!hasRows() || m_grid->currentRow() < 0)
        return;
    const QVariantMap row = m_model->rowFields(m_grid->currentRow());
    m_otherCard(this, 0, row.value(QStringLiteral("EnterName")).toString().trimmed(),
                row.value(m_kind.relation).toString().trimmed());
}
