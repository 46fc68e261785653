/*
 * Builds the grid entry list for one income or expense kind on top of EntryListWindow:
 * accountColumns gives the five columns, and the category and person columns pick from lists read
 * from the database. rowRecord and writeRecord convert between a grid row and an AccountRecord,
 * and storeRow and removeRow override the base class's hooks to store or delete a row through
 * AccountStore. Enter in the last column stores the row and prefills the next one with
 * AccountRules::carryOver, which keeps the category only while the inherit box is checked.
 */
#include "accounts/AccountList.h"

#include "core/db/DataModule.h"
#include "core/widgets/PickLists.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/EntryGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace {

// The grid's columns, in order; the cells carry the kind's column names.
enum AccountColumn { CDate, CAmount, CType, CMan, CNote, AccountColumnCount };

// Each entry holds the kind's field name, the header text, the editor type and the width; the note
// column adds 255, the same length limit as the card's note field.
QVector<EntryColumn> accountColumns(const AccountKind &k)
{
    using C = EntryColumn;
    // The vector is sized first so each column sits at its enum index, which writeRecord relies on
    // when it fills values by the same indices.
    QVector<EntryColumn> cols(AccountColumnCount);
    cols[CDate] = {k.date, k.dateText(), C::Date, 100};
    // Digits and points typed into the amount are spoken; the window leaves the
    // input method alone.
    cols[CAmount] = {k.amount, QStringLiteral("金额"), C::Amount, 90, 0, C::ImeKeep, C::ImeKeep, true};
    cols[CType] = {k.type, k.categoryText(), C::Pick, 110};
    cols[CMan] = {k.man, k.personText(), C::Pick, 90};
    cols[CNote] = {k.note, QStringLiteral("摘要"), C::Text, 260, 255};
    return cols;
}

} // namespace

// The kind is kept by reference and must outlive the window; accountColumns runs on the argument
// before m_kind is set.
AccountListWindow::AccountListWindow(const AccountKind &kind, QWidget *parent)
    : EntryListWindow(accountColumns(kind), parent), m_kind(kind)
{
    setObjectName(kind.listName);
    setWindowTitle(kind.listCaption);

    m_inheritCategory = new QCheckBox(kind.categoryText() + QStringLiteral("自动继承"), this);
    m_inheritCategory->setObjectName(QStringLiteral("CBJEJC"));
    // Inheriting the category is on by default; Alt+J is tied to the box through AddControlKey.
    m_inheritCategory->setChecked(true);
    AddControlKey(this, m_inheritCategory, QKeySequence(Qt::ALT | Qt::Key_J));
    auto *options = new QHBoxLayout;
    options->addWidget(m_inheritCategory);
    options->addStretch();

    connect(grid(), &EntryGrid::lastColumnEnter, this, &AccountListWindow::onLastColumnEnter);
    // On a read failure the pick columns get no items and a notice is shown.
    try {
        Database &db = MainDb();
        model()->column(CType).pickItems = PickTexts(CategoryItems(db, kind.categoryType));
        model()->column(CMan).pickItems = PickTexts(OperatorItems(db));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    resize(720, 440);
    finishLayout(options);
}

AccountRecord AccountListWindow::rowRecord(int row) const
{
    AccountRecord r;
    r.id = model()->rowKey(row);
    // The grid holds only the date; a valid one becomes midnight of that day, and an empty cell
    // leaves the record's date invalid.
    const QDate d = model()->value(row, m_kind.date).toDate();
    if (d.isValid())
        r.date = QDateTime(d, QTime(0, 0));
    const QVariant amount = model()->value(row, m_kind.amount);
    // An empty amount cell leaves the record's amount unset, which onLastColumnEnter treats like a
    // zero amount.
    if (amount.isValid())
        r.amount = amount.value<Money>();
    r.type = model()->value(row, m_kind.type).toString();
    r.man = model()->value(row, m_kind.man).toString();
    r.note = model()->value(row, m_kind.note).toString();
    return r;
}

void AccountListWindow::writeRecord(int row, const AccountRecord &r)
{
    // Values go in column order, then the row key is set so the row points at the record's id.
    QVector<QVariant> v(AccountColumnCount);
    v[CDate] = r.date.isValid() ? QVariant(r.date.date()) : QVariant();
    v[CAmount] = r.amount ? r.amount->toVariant() : QVariant();
    v[CType] = r.type;
    v[CMan] = r.man;
    v[CNote] = r.note;
    model()->setRowValues(row, v);
    model()->setRowKey(row, r.id);
}

bool AccountListWindow::storeRow(int row, bool)
{
    AccountRecord record = rowRecord(row);
    // A non-empty result is the refusal message; the row is then neither stored nor given a key.
    const QString refused = AccountRules::checkListRow(record, m_kind);
    if (!refused.isEmpty()) {
        ShowNotice(this, refused);
        return false;
    }
    try {
        AccountStore(MainDb(), m_kind).store(record);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return false;
    }
    // The key is written back so a later store or delete of this row reaches the stored record.
    model()->setRowKey(row, record.id);
    return true;
}

void AccountListWindow::onLastColumnEnter(int row)
{
    const AccountRecord typed = rowRecord(row);
    // A missing or zero amount sends the caret back to the amount cell instead of storing, e.g. an
    // amount of 0 typed and Enter pressed on the note.
    if (!typed.amount || typed.amount->isZero()) {
        grid()->goToCell(row, CAmount);
        return;
    }
    // The lambda reads the just-stored row again and writes its carried-over fields into the new
    // row; the caret then starts in the date column.
    storeAndStartNext(
        row, [&](int newRow) { writeRecord(newRow, AccountRules::carryOver(rowRecord(row), m_inheritCategory->isChecked())); },
        CDate);
}

bool AccountListWindow::removeRow(int row)
{
    try {
        // The row's key goes to AccountStore::remove; false reports the failure to the caller.
        AccountStore(MainDb(), m_kind).remove(model()->rowKey(row));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return false;
    }
    return true;
}

AccountListWindow *ShowAccountList(const AccountKind &kind, QWidget *parent)
{
    auto *w = new AccountListWindow(kind, parent);
    ShowTaskWindow(w);
    return w;
}
