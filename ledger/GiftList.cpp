/*
 * Builds the grid window where gifts of one kind are typed row after row. The constructor lays out
 * the columns under the kind's cell names, the option row, the receipt menu and the pick lists
 * read from the database. The EntryListWindow base drives editing and calls the overrides here:
 * rowRecord turns a row into a GiftRecord, storeRow checks, normalises and stores it through
 * GiftStore, then writes the stored record and its key back into the row. afterStore then acts on
 * the outcome kept in m_outcome, and onLastColumnEnter seeds each next row through
 * GiftRules::carryOver.
 */
#include "ledger/GiftList.h"

#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/PickLists.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/EntryGrid.h"
#include "ledger/base/EnumStore.h"
#include "ledger/base/GiftBalance.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Cells spelt alike in both kinds' tables.
const QString FName = QStringLiteral("EnterName");
const QString FPresent = QStringLiteral("SLP");
const QString FValue = QStringLiteral("LPJZ");
const QString FReceiver = QStringLiteral("SLMan");

// The grid's columns, in order; the cells carry the kind's column names.
enum GiftColumn { CName, COccasion, CRelation, CDate, CAmount, CPresent, CValue, CReceiver, CNote, GiftColumnCount };

// The vector is indexed by GiftColumn, so writeRecord's v[CName]…v[CNote] rely on this same order.
// Cells whose names differ between the received and given tables take them from the kind; the rest
// use the shared F constants.
QVector<EntryColumn> giftColumns(const GiftKind &k)
{
    using C = EntryColumn;
    QVector<EntryColumn> cols(GiftColumnCount);
    cols[CName] = {FName, QStringLiteral("姓名"), C::Text, 90, 100, C::ImeOn, C::ImeOn};
    cols[COccasion] = {k.occasion, QStringLiteral("酒席类型"), C::Pick, 80};
    cols[CRelation] = {k.relation, QStringLiteral("往来关系"), C::Pick, 80};
    cols[CDate] = {k.date, k.cardDateLabel, C::Date, 90};
    cols[CAmount] = {k.amount, QStringLiteral("礼金"), C::Amount, 80, 0, C::ImeOff, C::ImeOff, true, false, true};
    cols[CPresent] = {FPresent, QStringLiteral("礼品"), C::Text, 90, 50, C::ImeOn};
    // Keys typed in 礼品价值 switch the input method on, as the window always did.
    cols[CValue] = {FValue, QStringLiteral("礼品价值"), C::Amount, 80, 0, C::ImeOff, C::ImeOn, false, true};
    cols[CReceiver] = {FReceiver, k.person, C::Pick, 80};
    cols[CNote] = {k.note, QStringLiteral("说明"), C::Text, 160, 255, C::ImeOn};
    return cols;
}

// An empty cell gives an invalid variant and so nullopt, which keeps "no amount" apart from an
// amount of zero; moneyVariant maps it back to an empty cell.
std::optional<Money> moneyOf(const QVariant &v)
{
    if (!v.isValid())
        return std::nullopt;
    return v.value<Money>();
}

QVariant moneyVariant(const std::optional<Money> &m)
{
    return m ? m->toVariant() : QVariant();
}

} // namespace

GiftListWindow::GiftListWindow(const GiftKind &kind, QWidget *parent)
    : EntryListWindow(giftColumns(kind), parent), m_kind(kind)
{
    setObjectName(kind.listName);
    setWindowTitle(kind.caption);

    // Both inherit options start checked, so a fresh window carries amount and relation into each
    // new row until the user unticks them.
    m_inheritAmount = new QCheckBox(QStringLiteral("礼金自动继承"), this);
    m_inheritAmount->setObjectName(QStringLiteral("CBJEJC"));
    m_inheritAmount->setChecked(true);
    m_inheritRelation = new QCheckBox(QStringLiteral("往来关系自动继承"), this);
    m_inheritRelation->setObjectName(QStringLiteral("CBWLGX"));
    m_inheritRelation->setChecked(true);
    m_generate = new QCheckBox(kind.generateText(), this);
    m_generate->setObjectName(QStringLiteral("CDSCSR"));
    auto *categoryLabel = new QLabel(kind.categoryText(), this);
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cmbInType"));
    m_category->setMinimumWidth(120);
    // The category list stays disabled and unselected until the generate option is ticked.
    m_category->setEnabled(false);
    if (kind.receiptOption) {
        m_printReceipt = new QCheckBox(QStringLiteral("打印收据"), this);
        m_printReceipt->setObjectName(QStringLiteral("cbSJ"));
    }

    auto *options = new QHBoxLayout;
    options->addWidget(m_inheritAmount);
    options->addWidget(m_inheritRelation);
    options->addSpacing(12);
    options->addWidget(m_generate);
    options->addWidget(categoryLabel);
    options->addWidget(m_category);
    if (m_printReceipt) {
        options->addSpacing(12);
        options->addWidget(m_printReceipt);
    }
    options->addStretch();

    // A custom policy is needed so right clicks raise customContextMenuRequested, whose point is
    // in viewport coordinates and is mapped to global ones before the menu pops up.
    grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    AddControlKey(this, m_inheritAmount, QKeySequence(Qt::ALT | Qt::Key_J));
    AddControlKey(this, m_inheritRelation, QKeySequence(Qt::ALT | Qt::Key_G));
    AddControlKey(this, m_generate, QKeySequence(Qt::ALT | Qt::Key_R));
    if (m_printReceipt)
        AddControlKey(this, m_printReceipt, QKeySequence(Qt::ALT | Qt::Key_P));

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *print = m_popupMenu->addAction(QStringLiteral("打印收据"));
    print->setObjectName(QStringLiteral("N1"));
    QAction *preview = m_popupMenu->addAction(QStringLiteral("打印预览"));
    preview->setObjectName(QStringLiteral("N2"));
    QAction *design = m_popupMenu->addAction(QStringLiteral("设计模板"));
    design->setObjectName(QStringLiteral("N3"));
    connect(print, &QAction::triggered, this, [this] { printReceipt(ReportAction::Print); });
    connect(preview, &QAction::triggered, this, [this] { printReceipt(ReportAction::Preview); });
    connect(design, &QAction::triggered, this, [this] { printReceipt(ReportAction::Design); });
    connect(grid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_popupMenu->popup(grid()->viewport()->mapToGlobal(p)); });

    resize(900, 480);

    // Ticking picks the first category if there is one; unticking sets index -1, which storeRow
    // reads as an empty category. With categories [A, B], on gives A, off gives none.
    connect(m_generate, &QCheckBox::toggled, this, [this](bool on) {
        m_category->setEnabled(on);
        m_category->setCurrentIndex(on && m_category->count() > 0 ? 0 : -1);
    });
    connect(grid(), &EntryGrid::lastColumnEnter, this, &GiftListWindow::onLastColumnEnter);

    // A read failure only shows a notice: the window still opens, with pick lists or categories
    // possibly left empty.
    try {
        Database &db = MainDb();
        model()->column(COccasion).pickItems = PickTexts(EnumValueItems(db, EnumOccasion));
        model()->column(CRelation).pickItems = PickTexts(EnumValueItems(db, EnumRelation));
        model()->column(CReceiver).pickItems = PickTexts(OperatorItems(db));
        // As on the cards, the grid takes only listed values; a relation not
        // listed yet is added to the relations after a question.
        for (int c : {COccasion, CRelation, CReceiver})
            model()->column(c).listedOnly = true;
        // Returns true only when the user agrees and EnumStore reports Ok; a refusal or a failed
        // add returns false, the latter after a notice.
        model()->column(CRelation).addValue = [](QWidget *parent, const QString &text) {
            if (!AskYesNo(parent, QStringLiteral("往来关系“%1”不在列表中，要把它添加为新的往来关系吗？").arg(text)))
                return false;
            if (EnumStore(MainDb()).add(EnumRelation, text) == EnumStore::Result::Ok)
                return true;
            ShowNotice(parent, QStringLiteral("保存失败！"));
            return false;
        };
        FillCombo(m_category, CategoryItems(db, kind.categoryType));
        // Filling may select an item, so the selection is cleared to match the unticked generate
        // option.
        m_category->setCurrentIndex(-1);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    m_sameOccasionNote = new QLabel(this);
    m_sameOccasionNote->setObjectName(QStringLiteral("lblSameOccasion"));
    m_sameOccasionNote->setStyleSheet(QStringLiteral("color: #a05a00;"));
    finishLayout(options, m_sameOccasionNote);
}

// The key comes from rowKey; GiftStore::store treats a key of 0 or less as a new gift to insert.
// The date cell holds a QDate, stored as midnight of that day; an empty cell leaves the date
// invalid.
GiftRecord GiftListWindow::rowRecord(int row) const
{
    GiftRecord g;
    g.inId = model()->rowKey(row);
    g.enterName = model()->value(row, FName).toString();
    g.occasion = model()->value(row, m_kind.occasion).toString();
    g.relation = model()->value(row, m_kind.relation).toString();
    const QDate d = model()->value(row, m_kind.date).toDate();
    if (d.isValid())
        g.date = QDateTime(d, QTime(0, 0));
    g.amount = moneyOf(model()->value(row, m_kind.amount));
    g.present = model()->value(row, FPresent).toString();
    g.presentValue = moneyOf(model()->value(row, FValue));
    g.receiver = model()->value(row, FReceiver).toString();
    g.note = model()->value(row, m_kind.note).toString();
    return g;
}

// Writes the whole row at once and then the key, so after a store the row shows the normalised
// values and a new gift's key; the date loses any time part.
void GiftListWindow::writeRecord(int row, const GiftRecord &g)
{
    QVector<QVariant> v(model()->columnCount());
    v[CName] = g.enterName;
    v[COccasion] = g.occasion;
    v[CRelation] = g.relation;
    v[CDate] = g.date.isValid() ? QVariant(g.date.date()) : QVariant();
    v[CAmount] = moneyVariant(g.amount);
    v[CPresent] = g.present;
    v[CValue] = moneyVariant(g.presentValue);
    v[CReceiver] = g.receiver;
    v[CNote] = g.note;
    model()->setRowValues(row, v);
    model()->setRowKey(row, g.inId);
}

// Money goes out with two decimals, dates as yyyy-MM-dd, and a missing amount, value or date as an
// empty string.
QVariantMap GiftListWindow::receiptFields(int row) const
{
    // The receipt's template reads the columns of a gift received; a gift given
    // is handed over under the same names.
    const GiftKind &r = GiftKind::received();
    const GiftRecord g = rowRecord(row);
    return {{r.key, g.inId},
            {FName, g.enterName},
            {r.occasion, g.occasion},
            {r.relation, g.relation},
            {r.date, g.date.isValid() ? g.date.date().toString(QStringLiteral("yyyy-MM-dd")) : QString()},
            {r.amount, g.amount ? g.amount->toString(2) : QString()},
            {FPresent, g.present},
            {FValue, g.presentValue ? g.presentValue->toString(2) : QString()},
            {FReceiver, g.receiver},
            {r.note, g.note}};
}

// The order matters: the lock check (existing row with a generated record while generate is off),
// then the rule checks, normalisation and the store. Any refusal or DbError returns false before
// writeRecord, so the row keeps what was typed; m_outcome is kept for afterStore.
bool GiftListWindow::storeRow(int row, bool isNew)
{
    GiftStore store(MainDb(), m_kind);
    GiftRecord gift = rowRecord(row);
    // An unselected category (index -1) becomes an empty string, which checkListRow refuses when
    // generating.
    const IncomeOption income{m_generate->isChecked(), m_category->currentIndex() >= 0 ? m_category->currentText() : QString()};
    try {
        if (!isNew && store.hasGenerated(gift.inId) && !income.generate) {
            ShowNotice(this, GiftRules::lockedEditMessage(m_kind));
            return false;
        }
        const QString refused = GiftRules::checkListRow(gift, income, m_kind);
        if (!refused.isEmpty()) {
            ShowNotice(this, refused);
            return false;
        }
        GiftRules::normaliseListRow(gift);
        m_outcome = store.store(gift, income);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return false;
    }
    writeRecord(row, gift);
    return true;
}

// The receipt prints only for new rows with 打印收据 ticked; the NoCategory and NoAmount outcomes of
// the last store each get their notice.
void GiftListWindow::afterStore(int row, bool isNew)
{
    if (m_printReceipt && m_printReceipt->isChecked() && isNew)
        PrintGiftReceipt(this, receiptFields(row), ReportAction::Print);
    if (m_outcome == IncomeOutcome::NoCategory)
        ShowNotice(this, GiftRules::noCategoryMessage(m_kind));
    else if (m_outcome == IncomeOutcome::NoAmount)
        ShowNotice(this, GiftRules::noAmountMessage(m_kind));
}

// Enter on the last column goes back to 礼金 when neither an amount nor a present was typed, then to
// 姓名 when the name is blank; otherwise the base stores the row. The lambda reads the row again
// after the store, so it carries over the stored, normalised values: with 200 and a relation typed
// and both options ticked, the next row starts with occasion, date, receiver, relation and 200,
// and focus goes to 姓名.
void GiftListWindow::onLastColumnEnter(int row)
{
    const GiftRecord typed = rowRecord(row);
    if (GiftRules::isZeroOrEmpty(typed.amount) && GiftRules::isBlank(typed.present)) {
        grid()->goToCell(row, CAmount);
        return;
    }
    if (GiftRules::isBlank(typed.enterName)) {
        grid()->goToCell(row, CName);
        return;
    }
    storeAndStartNext(
        row,
        [&](int newRow) {
            writeRecord(newRow, GiftRules::carryOver(rowRecord(row), m_inheritAmount->isChecked(), m_inheritRelation->isChecked()));
        },
        CName);
}

// Editing is refused for a row whose gift has a generated record unless the generate option is
// ticked; a read failure refuses too.
bool GiftListWindow::mayEdit(int row)
{
    try {
        if (GiftStore(MainDb(), m_kind).hasGenerated(model()->rowKey(row)) && !m_generate->isChecked()) {
            ShowNotice(this, GiftRules::lockedEditMessage(m_kind));
            return false;
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
        return false;
    }
    return true;
}

// GiftStore::remove deletes the gift with its generated records; a DbError gives a notice and
// false.
bool GiftListWindow::removeRow(int row)
{
    try {
        GiftStore(MainDb(), m_kind).remove(model()->rowKey(row));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return false;
    }
    return true;
}

// Print and preview need a stored row: nothing happens on an empty grid or while a new row is
// pending, and with no current row the last row is used. Design runs even with no rows, with an
// empty field map.
void GiftListWindow::printReceipt(ReportAction action)
{
    int row = grid()->currentIndex().row();
    if (action != ReportAction::Design) {
        if (model()->rowCount() == 0 || pendingNew())
            return;
        if (row < 0 || row >= model()->rowCount())
            row = model()->rowCount() - 1;
    }
    PrintGiftReceipt(this, row >= 0 && row < model()->rowCount() ? receiptFields(row) : QVariantMap(), action);
}

// The row's own key is passed so the gift itself is not counted; a DbError leaves the count at 0
// and the hint is still set from it.
void GiftListWindow::rowTyped(int row)
{
    const GiftRecord g = rowRecord(row);
    int count = 0;
    try {
        count = SameOccasionGifts(MainDb(), m_kind, g.enterName, g.occasion, g.date.date(), g.inId);
    } catch (const DbError &) {
        // Only a note: the row is stored as ever.
    }
    m_sameOccasionNote->setText(SameOccasionHint(g.enterName, g.occasion, g.date.date(), count));
}

// The hint belongs to the row being typed, so it is cleared once the row is left.
void GiftListWindow::rowLeft()
{
    m_sameOccasionNote->clear();
}

// Each call makes a new window; ShowTaskWindow shows it as an MDI child or top-level window.
GiftListWindow *ShowGiftList(const GiftKind &kind, QWidget *parent)
{
    auto *w = new GiftListWindow(kind, parent);
    ShowTaskWindow(w);
    return w;
}
