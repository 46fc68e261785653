/*
 * An editable table for entering rows, built from a model, a delegate and a view. The model keeps
 * each row as one variant per column and reads typed text into the value the column's kind stores:
 * a date, an amount as Money, a list item or plain text. The delegate builds one editor per kind
 * and stores its text only when it differs from what the cell shows. Enter and focus loss are
 * filtered so that text the cell refuses keeps its editor open with a message. The grid then moves
 * the cursor to the next cell and applies each column's input method. Cells are editable only
 * after setEntering(true); m_complaining, m_heldEditor and m_reverting are shared by the
 * delegate's filter and the grid so the editor is not lost while a message is shown or the cursor
 * is sent back.
 */
#include "core/widgets/EntryGrid.h"
#include "core/widgets/WindowKeys.h"

#include "core/platform/InputMethodPolicy.h"
#include "core/settings/Settings.h"
#include "core/db/Money.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/AmountEdit.h"
#include "core/db/SpokenAmount.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// The form a date is shown and edited in, and the first form tried when typed text is read.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// Keys that end a cell and go on: Return, Enter, Tab and Backtab, with no modifier but Shift or
// the keypad one; Ctrl+Tab is therefore not taken here.
bool isEnterKey(const QKeyEvent *k)
{
    if (k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab
        || k->key() == Qt::Key_Backtab;
}

} // namespace

// An item equal to the trimmed text ignoring case wins; otherwise the first item containing it.
// With items "Cash" and "Bank cash", "cash" gives "Cash" and "ank" gives "Bank cash". Empty text
// or no match gives an empty string.
QString EntryColumn::listedValue(const QString &text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    for (const QString &item : pickItems)
        if (item.compare(t, Qt::CaseInsensitive) == 0)
            return item;
    for (const QString &item : pickItems)
        if (item.contains(t, Qt::CaseInsensitive))
            return item;
    return {};
}

// ---------------------------------------------------------------- model

EntryGridModel::EntryGridModel(const QVector<EntryColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

// Field names match ignoring case; -1 when no column has the name, which value and setValue treat
// as nothing to do.
int EntryGridModel::columnOf(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// A flat table: a valid parent, a child level, has no rows.
int EntryGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EntryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// An invalid value, an empty cell, is empty text; dates use DateFormat, amounts Money's text with
// 2 (as "100.00"), anything else the variant's own text.
QString EntryGridModel::editText(const QModelIndex &index) const
{
    const QVariant v = m_rows[index.row()][index.column()];
    if (!v.isValid())
        return {};
    switch (m_columns[index.column()].kind) {
    case EntryColumn::Date:
        return v.toDate().toString(DateFormat);
    case EntryColumn::Amount:
        return v.value<Money>().toString(2);
    default:
        return v.toString();
    }
}

// Display and edit both go through editText; UserRole gives the stored variant itself, so a caller
// gets a QDate or Money value rather than its text.
QVariant EntryGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const EntryColumn &col = m_columns[index.column()];
    const QVariant v = m_rows[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return editText(index);
    case Qt::TextAlignmentRole:
        if (col.kind == EntryColumn::Amount)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // A hidden zero is drawn in no colour: it does not show on any background.
        if (col.hideZero && v.isValid() && v.value<Money>().isZero())
            return QBrush(Qt::transparent);
        return {};
    case Qt::UserRole:
        return v;
    default:
        return {};
    }
}

// False means the text is no value of the column and value is left untouched. Empty text clears a
// date or amount cell.
bool EntryGridModel::parseText(const EntryColumn &column, const QString &text, QVariant *value)
{
    const QString t = text.trimmed();
    switch (column.kind) {
    case EntryColumn::Date: {
        if (t.isEmpty()) {
            *value = QVariant();
            return true;
        }
        // Four-digit years come first in these forms, such as 2024-10-03, 20241003, 2024/10/3 or
        // 2024.10.3; the first form that gives a valid date wins.
        for (const QString &f : {DateFormat, QStringLiteral("yyyy-M-d"), QStringLiteral("yyyyMMdd"),
                                 QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d")}) {
            const QDate d = QDate::fromString(t, f);
            if (d.isValid()) {
                *value = d;
                return true;
            }
        }
        // A two-digit year: 24-10-03 is 2024-10-03 (the toolkit reads 1924).
        for (const QString &f : {QStringLiteral("yy-M-d"), QStringLiteral("yy/M/d"), QStringLiteral("yy.M.d")}) {
            const QDate d = QDate::fromString(t, f);
            if (d.isValid()) {
                // Only the last two digits of the year read are kept and put in the 2000s; the
                // validity check refuses a day that does not exist there.
                const QDate century(2000 + d.year() % 100, d.month(), d.day());
                if (!century.isValid())
                    return false;
                *value = century;
                return true;
            }
        }
        return false;
    }
    case EntryColumn::Amount: {
        // Empty amount text clears the cell; any state but Ok refuses the text, and Ok text is
        // parsed into a Money variant.
        if (CheckAmountText(t) == AmountText::Empty) {
            *value = QVariant();
            return true;
        }
        if (CheckAmountText(t) != AmountText::Ok)
            return false;
        *value = Money::parse(t)->toVariant();
        return true;
    }
    case EntryColumn::Pick:
        // A list-only column stores the list's own spelling, so "cash" is kept as "Cash", and
        // refuses text matching no item; other pick and text columns keep the text as typed,
        // untrimmed.
        if (column.listedOnly) {
            if (t.isEmpty()) {
                *value = QString();
                return true;
            }
            const QString listed = column.listedValue(t);
            if (listed.isEmpty())
                return false;
            *value = listed;
            return true;
        }
        *value = text;
        return true;
    default:
        *value = text;
        return true;
    }
}

// Empty when parseText takes the text. Amounts get AmountProblem's message with the header; pick
// columns name the text and the column; any other refusal can only be a date, as text columns take
// anything.
QString EntryGridModel::textProblem(const EntryColumn &column, const QString &text)
{
    QVariant ignored;
    if (parseText(column, text, &ignored))
        return {};
    if (column.kind == EntryColumn::Amount)
        return AmountProblem(text, column.header + QStringLiteral("录入有误！"));
    if (column.kind == EntryColumn::Pick)
        return QStringLiteral("“%1”不在%2的列表中，请从列表中选择！").arg(text.trimmed(), column.header);
    return column.header + QStringLiteral("录入有误！请按“年-月-日”录入，如 2024-10-03。");
}

// Text is read by the column; any other variant, like the zero Money from enterPressed, is stored
// as given. Refused text returns false and leaves the cell as it was.
bool EntryGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole)
        return false;
    QVariant v;
    if (value.userType() == QMetaType::QString) {
        if (!parseText(m_columns[index.column()], value.toString(), &v))
            return false;
    } else {
        v = value;
    }
    QVariant &cell = m_rows[index.row()][index.column()];
    // An unchanged value sends no signals; isValid is compared too, so an empty cell never counts
    // as equal to a set value.
    if (cell == v && cell.isValid() == v.isValid())
        return true;
    cell = v;
    emit dataChanged(index, index);
    // Only edits through setData emit rowEdited; setValue and setRowValues send dataChanged alone.
    emit rowEdited(index.row());
    return true;
}

QVariant EntryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? m_columns[section].header : QVariant();
    // The row header shows "*" on the new row and "▶" on the current one; when both are the same
    // row, "*" shows.
    if (section == m_newMark)
        return QStringLiteral("*");
    if (section == m_currentMark)
        return QStringLiteral("▶");
    return QString();
}

Qt::ItemFlags EntryGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Cells take edits only while entering is on (setEditable).
    if (index.isValid() && m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

void EntryGridModel::setEditable(bool on)
{
    m_editable = on;
}

QVariant EntryGridModel::value(int row, const QString &field) const
{
    const int c = columnOf(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows[row][c];
}

// Sets a cell by field name, unparsed and without rowEdited; a bad row or unknown field does
// nothing.
void EntryGridModel::setValue(int row, const QString &field, const QVariant &value)
{
    const int c = columnOf(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return;
    m_rows[row][c] = value;
    emit dataChanged(index(row, c), index(row, c));
}

// Missing values become empty cells and extra ones are cut to the column count.
void EntryGridModel::setRowValues(int row, const QVector<QVariant> &values)
{
    QVector<QVariant> v = values;
    v.resize(m_columns.size());
    m_rows[row] = v;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

// Each row's key sits in m_keys at the same index; removeRowAt drops both together to keep them
// aligned.
int EntryGridModel::appendRow(const QVector<QVariant> &values, qint64 key)
{
    const int row = int(m_rows.size());
    QVector<QVariant> v = values;
    v.resize(m_columns.size());
    beginInsertRows({}, row, row);
    m_rows.append(v);
    m_keys.append(key);
    endInsertRows();
    return row;
}

void EntryGridModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    m_keys.removeAt(row);
    endRemoveRows();
}

// Only a change repaints; the whole vertical header is refreshed, since the rows that lose a mark
// need redrawing as well.
void EntryGridModel::setMarks(int currentRow, int newRow)
{
    if (currentRow == m_currentMark && newRow == m_newMark)
        return;
    m_currentMark = currentRow;
    m_newMark = newRow;
    if (!m_rows.isEmpty())
        emit headerDataChanged(Qt::Vertical, 0, int(m_rows.size()) - 1);
}

// ---------------------------------------------------------------- delegate

EntryGridDelegate::EntryGridDelegate(EntryGrid *grid)
    : QStyledItemDelegate(grid), m_grid(grid)
{
}

// The editor is tagged with hbRow and hbColumn, which editorIndex reads to find its cell again,
// and every editor's events pass through this delegate's filter.
QWidget *EntryGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                         const QModelIndex &index) const
{
    const EntryColumn &col = m_grid->gridModel()->columns()[index.column()];
    QWidget *editor = nullptr;
    switch (col.kind) {
    case EntryColumn::Pick: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(col.pickItems);
        // Typed text never becomes a list item by itself; only offerNewValue adds one.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // The list offers every item containing the typed text, not only those starting with it.
        combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        combo->completer()->setFilterMode(Qt::MatchContains);
        // Enter in the open completion list takes the highlighted value and goes
        // on to the next cell at once, as Enter in the cell does.
        QAbstractItemView *popup = combo->completer()->popup();
        // The property marks the popup for eventFilter and leads it back to its combo box.
        popup->setProperty("hbPickEditor", QVariant::fromValue(static_cast<QObject *>(combo)));
        popup->installEventFilter(const_cast<EntryGridDelegate *>(this));
        editor = combo;
        break;
    }
    case EntryColumn::Date: {
        auto *edit = new QLineEdit(parent);
        edit->setPlaceholderText(QStringLiteral("年-月-日"));
        // Allows up to four digits followed by up to two groups of up to two digits after "-", "/"
        // or ".", or up to eight bare digits; partial dates pass here and parseText decides.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,4}([-/.][0-9]{0,2}([-/.][0-9]{0,2})?)?|[0-9]{0,8}")), edit));
        edit->setInputMethodHints(Qt::ImhPreferNumbers);
        editor = edit;
        break;
    }
    case EntryColumn::Amount: {
        auto *edit = new AmountLineEdit(parent);
        edit->setEcho(col.echo);
        // The grid sets each column's input method itself through applyIme.
        edit->setImeOffOnFocus(false);
        // Pasted text must still be a plain decimal number, or an amount in
        // words, which is read into digits when the cell is left.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}(\\.[0-9]{0,%2})?|%3")
                                   .arg(AmountIntegerDigits)
                                   .arg(AmountDecimals)
                                   .arg(SpokenAmountPattern())),
            edit));
        edit->setAlignment(Qt::AlignRight);
        editor = edit;
        break;
    }
    case EntryColumn::Text: {
        auto *edit = new QLineEdit(parent);
        // A limit of zero or less keeps the line edit's default length.
        if (col.maxLength > 0)
            edit->setMaxLength(col.maxLength);
        editor = edit;
        break;
    }
    }
    editor->setObjectName(QStringLiteral("editor_") + col.field);
    editor->setProperty("hbRow", index.row());
    editor->setProperty("hbColumn", index.column());
    editor->installEventFilter(const_cast<EntryGridDelegate *>(this));
    return editor;
}

void EntryGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = m_grid->gridModel()->editText(index);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // findText gives -1 for text that is no item, clearing the selection; the edit text is set
        // afterwards, so a value outside the list still shows.
        combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
        combo->setEditText(text);
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const auto &col = m_grid->gridModel()->columns()[index.column()];
        // An amount opens as it was typed: "100", not "100.00".
        QString t = text;
        if (col.kind == EntryColumn::Amount && t.endsWith(QStringLiteral(".00")))
            t.chop(3);
        edit->setText(t);
        edit->selectAll();
    }
}

QString EntryGridDelegate::editorText(const QWidget *editor)
{
    // The amount editor is asked before the plain line edit case and answers with its amountText.
    if (auto *combo = qobject_cast<const QComboBox *>(editor))
        return combo->currentText();
    if (auto *amount = qobject_cast<const AmountLineEdit *>(editor))
        return amount->amountText();
    if (auto *edit = qobject_cast<const QLineEdit *>(editor))
        return edit->text();
    return {};
}

// A stored 100.00 shows as "100": an editor holding "100" is no change, "100.5" is one.
bool EntryGridDelegate::changesCell(const QWidget *editor, const QModelIndex &index) const
{
    const EntryGridModel *m = m_grid->gridModel();
    const auto &col = m->columns()[index.column()];
    // An amount shown as "100" for 100.00 is the stored value unchanged.
    QString shown = m->editText(index);
    if (col.kind == EntryColumn::Amount && shown.endsWith(QStringLiteral(".00")))
        shown.chop(3);
    return editorText(editor) != shown;
}

void EntryGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Leave the cell untouched when its text did not change.
    if (!changesCell(editor, index))
        return;
    // The text goes through setData's reading, so refused text leaves the cell unchanged.
    model->setData(index, editorText(editor), Qt::EditRole);
}

bool EntryGridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // While the grid is destroyed its editors still lose the focus and get
    // events; the grid is no longer there to ask.
    if (!m_grid)
        return false;
    if (watched->property("hbPickEditor").isValid()) {
        // The completion list is no editor of the view: only its Enter is ours.
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *combo = qobject_cast<QComboBox *>(watched->property("hbPickEditor").value<QObject *>());
        auto *popup = qobject_cast<QAbstractItemView *>(watched);
        if (!combo || !popup || !isEnterKey(key))
            return false;
        const QModelIndex current = popup->currentIndex();
        if (current.isValid())
            combo->setEditText(current.data(combo->completer()->completionRole()).toString());
        popup->hide();
        // Commit and close as for an editor, then move on as Enter in the cell would.
        emit commitData(combo);
        emit closeEditor(combo, QAbstractItemDelegate::NoHint);
        m_grid->enterPressed();
        return true;
    }
    auto *editor = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::FocusOut && editor) {
        // The focus leaving for a message box, or an editor whose text is no
        // value of its cell, keeps the editor open with its text: nothing is
        // dropped. Storing the row or moving on then refuses it.
        auto *amount = qobject_cast<AmountLineEdit *>(editor);
        if (m_grid->complaining() || (amount && amount->complaining())
            || !m_grid->editorProblem(editor).isEmpty())
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Refused text shows its problem and keeps the editor open; otherwise the text is stored,
        // the editor closed and the cursor moved on.
        if (isEnterKey(key) && editor) {
            if (m_grid->refuseEditor(editor))
                return true;
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->enterPressed();
            return true;
        }
        // Any other key in an editor reapplies the current column's keyIme.
        m_grid->keyOnDataRow();
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

// ---------------------------------------------------------------- grid

EntryGrid::EntryGrid(EntryGridModel *model, QWidget *parent)
    : QTableView(parent), m_model(model), m_delegate(new EntryGridDelegate(this))
{
    setModel(model);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own Tab walking is off; Tab reaches event() as an Enter key and goes through
    // enterPressed.
    setTabKeyNavigation(false);
    // Tab walks the cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid.
    AddLeaveKeys(this);
    // Rows are the font's height plus 10 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    verticalHeader()->setMinimumWidth(18);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < model->columnCount(); ++c) {
        int width = model->columns()[c].width;
        // An amount column shows the largest amount it takes in full.
        if (model->columns()[c].kind == EntryColumn::Amount)
            width = qMax(width, fontMetrics().horizontalAdvance(LargestAmountText()) + 16);
        setColumnWidth(c, width);
    }
    horizontalHeader()->setStretchLastSection(true);
    // The grid starts read-only; setEntering(true) makes the cells editable.
    setEntering(false);
}

EntryGrid::~EntryGrid()
{
    // The base classes destroy the open editors; their events must not reach
    // this grid's functions once this part of it is gone.
    m_delegate->detach();
}

// Switching off first tries to store an open editor; refused text keeps the editor open, though
// the model still becomes read-only.
void EntryGrid::setEntering(bool on)
{
    if (!on)
        commitEditor();
    m_model->setEditable(on);
    setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

QModelIndex EntryGrid::editorIndex(const QWidget *editor) const
{
    // While the window is torn down the model may be gone before the editor.
    if (!editor || !editor->property("hbRow").isValid() || model() != m_model)
        return {};
    return m_model->index(editor->property("hbRow").toInt(), editor->property("hbColumn").toInt());
}

// Only line edits and combo boxes are checked; an empty answer means the editor's text is a value
// of its cell.
QString EntryGrid::editorProblem(const QWidget *editor) const
{
    const QModelIndex index = editorIndex(editor);
    if (!index.isValid() || !(qobject_cast<const QLineEdit *>(editor) || qobject_cast<const QComboBox *>(editor)))
        return {};
    return EntryGridModel::textProblem(m_model->columns()[index.column()], EntryGridDelegate::editorText(editor));
}

// For a pick column with an addValue callback, asks whether the typed text becomes an item; on yes
// it joins the column's list and this editor's, and is selected.
bool EntryGrid::offerNewValue(QWidget *editor)
{
    const QModelIndex index = editorIndex(editor);
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!index.isValid() || !combo)
        return false;
    EntryColumn &col = m_model->column(index.column());
    const QString text = combo->currentText().trimmed();
    if (!col.addValue || text.isEmpty())
        return false;
    // The question is asked with the editor kept open.
    m_complaining = true;
    // m_complaining set around the call makes the delegate's FocusOut filter swallow the focus the
    // question takes.
    const bool added = col.addValue(this, text);
    m_complaining = false;
    if (!added)
        return false;
    col.pickItems << text;
    combo->addItem(text);
    combo->setCurrentIndex(combo->count() - 1);
    combo->setEditText(text);
    return true;
}

// True when the text is refused: the problem is shown, and the focus and a full selection go back
// to the editor for retyping. Text accepted as a new pick item passes.
bool EntryGrid::refuseEditor(QWidget *editor)
{
    const QString problem = editorProblem(editor);
    if (problem.isEmpty() || offerNewValue(editor))
        return false;
    m_complaining = true;
    ShowNotice(this, problem);
    m_complaining = false;
    editor->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    return true;
}

// True when no editor is open or its text was stored; false only for refused text, which
// enterPressed and setEntering take as staying put.
bool EntryGrid::commitEditor()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || state() != QAbstractItemView::EditingState)
        return true;
    // indexWidget() also answers the open item editor.
    if (QWidget *editor = indexWidget(cur)) {
        if (refuseEditor(editor))
            return false;
        // setModelData writes only text that changed.
        m_delegate->setModelData(editor, m_model, cur);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return true;
}

void EntryGrid::dropEditor()
{
    const QModelIndex cur = currentIndex();
    // Clearing the held editor keeps currentChanged from sending the cursor back to an editor that
    // is being closed.
    m_heldEditor = nullptr;
    if (!cur.isValid() || state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(cur))
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// True while an open editor's text differs from what its cell shows.
bool EntryGrid::editorHoldsChange() const
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || state() != QAbstractItemView::EditingState)
        return false;
    const QWidget *editor = indexWidget(cur);
    return editor && m_delegate->changesCell(editor, cur);
}

// Commits the view makes itself, as when the current cell changes, land here too: refused text is
// not stored but held, closeEditor leaves it open and currentChanged sends the cursor back.
void EntryGrid::commitData(QWidget *editor)
{
    if (!editorProblem(editor).isEmpty()) {
        m_heldEditor = editor;
        return;
    }
    QTableView::commitData(editor);
}

void EntryGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == m_heldEditor)
        return;
    QTableView::closeEditor(editor, hint);
}

// Moves the cursor and, while entering, opens the cell's editor; it opens only when the cursor
// really arrived, as currentChanged may send it back to a held editor.
void EntryGrid::goToCell(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount() || column < 0)
        return;
    const QModelIndex idx = m_model->index(row, column);
    if (currentIndex() == idx) {
        if (entering() && state() != QAbstractItemView::EditingState)
            edit(idx);
    } else {
        setCurrentIndex(idx);
    }
    if (entering() && state() != QAbstractItemView::EditingState && currentIndex() == idx)
        edit(idx);
}

// A refused text stops here; from the last column lastColumnEnter hands the row to the window
// instead of moving right.
void EntryGrid::enterPressed()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || !commitEditor())
        return;
    const int row = cur.row();
    const int col = cur.column();
    const EntryColumn &c = m_model->columns()[col];
    // An empty cell of an emptyToZeroOnEnter column becomes a zero Money, which setData stores
    // unparsed.
    if (c.emptyToZeroOnEnter && entering() && !m_model->value(row, c.field).isValid()) {
        m_model->setData(cur, Money().toVariant(), Qt::EditRole);
    }
    if (col == m_model->columnCount() - 1) {
        emit lastColumnEnter(row);
        return;
    }
    goToCell(row, col + 1);
}

// ImeOn switches to the input method named in the settings, ImeOff turns input methods off; any
// other value leaves them as they are.
void EntryGrid::applyIme(EntryColumn::Ime ime)
{
    if (ime == EntryColumn::ImeOn)
        ActivateIme(AppConfig().text(Settings::InputMethodName));
    else if (ime == EntryColumn::ImeOff)
        SwitchImeOff(this);
}

void EntryGrid::keyOnDataRow()
{
    const QModelIndex cur = currentIndex();
    if (cur.isValid())
        applyIme(m_model->columns()[cur.column()].keyIme);
}

// Enter keys, Tab included, are taken here before the view's own Tab handling or keyPressEvent see
// them.
bool EntryGrid::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent *>(event))) {
        enterPressed();
        return true;
    }
    return QTableView::event(event);
}

// Keys reaching the grid with no editor open also reapply the current column's keyIme.
void EntryGrid::keyPressEvent(QKeyEvent *event)
{
    keyOnDataRow();
    QTableView::keyPressEvent(event);
}

void EntryGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Sending the cursor back to the held editor changes the current cell again; m_reverting makes
    // that nested call do nothing more.
    if (m_reverting)
        return;
    if (m_heldEditor) {
        // The editor left behind holds no value: the cursor goes back to it.
        QWidget *editor = m_heldEditor;
        m_heldEditor = nullptr;
        m_reverting = true;
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        m_reverting = false;
        refuseEditor(editor);
        return;
    }
    // Entering a cell while entering is on applies the column's enterIme.
    if (current.isValid() && entering())
        applyIme(m_model->columns()[current.column()].enterIme);
    // Sent only when the row changes; an invalid index is reported as row -1.
    if (current.row() != previous.row())
        emit currentRowChanged(current.isValid() ? current.row() : -1, previous.isValid() ? previous.row() : -1);
}
