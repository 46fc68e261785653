#include "core/widgets/EntryGrid.h"
#include "core/WindowKeys.h"

#include "core/CommonRoutines.h"
#include "core/db/Money.h"
#include "core/widgets/AmountEdit.h"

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

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

bool isEnterKey(const QKeyEvent *k)
{
    if (k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab
        || k->key() == Qt::Key_Backtab;
}

} // namespace

// ---------------------------------------------------------------- model

EntryGridModel::EntryGridModel(const QVector<EntryColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

int EntryGridModel::columnOf(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int EntryGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EntryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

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

bool EntryGridModel::parseText(const EntryColumn &column, const QString &text, QVariant *value)
{
    const QString t = text.trimmed();
    switch (column.kind) {
    case EntryColumn::Date: {
        if (t.isEmpty()) {
            *value = QVariant();
            return true;
        }
        for (const QString &f : {DateFormat, QStringLiteral("yyyy-M-d"), QStringLiteral("yyyyMMdd"),
                                 QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d")}) {
            const QDate d = QDate::fromString(t, f);
            if (d.isValid()) {
                *value = d;
                return true;
            }
        }
        return false;
    }
    case EntryColumn::Amount: {
        if (t.isEmpty()) {
            *value = QVariant();
            return true;
        }
        const auto m = Money::parse(t);
        if (!m)
            return false;
        *value = m->toVariant();
        return true;
    }
    default:
        *value = text;
        return true;
    }
}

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
    if (cell == v && cell.isValid() == v.isValid())
        return true;
    cell = v;
    emit dataChanged(index, index);
    emit rowEdited(index.row());
    return true;
}

QVariant EntryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? m_columns[section].header : QVariant();
    if (section == m_newMark)
        return QStringLiteral("*");
    if (section == m_currentMark)
        return QStringLiteral("▶");
    return QString();
}

Qt::ItemFlags EntryGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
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

void EntryGridModel::setValue(int row, const QString &field, const QVariant &value)
{
    const int c = columnOf(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return;
    m_rows[row][c] = value;
    emit dataChanged(index(row, c), index(row, c));
}

void EntryGridModel::setRowValues(int row, const QVector<QVariant> &values)
{
    QVector<QVariant> v = values;
    v.resize(m_columns.size());
    m_rows[row] = v;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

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
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        combo->completer()->setFilterMode(Qt::MatchContains);
        // Enter in the open completion list takes the highlighted value and goes
        // on to the next cell at once, as Enter in the cell does.
        QAbstractItemView *popup = combo->completer()->popup();
        popup->setProperty("hbPickEditor", QVariant::fromValue(static_cast<QObject *>(combo)));
        popup->installEventFilter(const_cast<EntryGridDelegate *>(this));
        editor = combo;
        break;
    }
    case EntryColumn::Date: {
        auto *edit = new QLineEdit(parent);
        edit->setPlaceholderText(QStringLiteral("年-月-日"));
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,4}([-/.][0-9]{0,2}([-/.][0-9]{0,2})?)?|[0-9]{0,8}")), edit));
        edit->setInputMethodHints(Qt::ImhPreferNumbers);
        editor = edit;
        break;
    }
    case EntryColumn::Amount: {
        auto *edit = new AmountLineEdit(parent);
        edit->setEcho(col.echo);
        edit->setImeOffOnFocus(false);
        // Pasted text must still be a plain decimal number.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,4})?")), edit));
        edit->setAlignment(Qt::AlignRight);
        editor = edit;
        break;
    }
    case EntryColumn::Text: {
        auto *edit = new QLineEdit(parent);
        if (col.maxLength > 0)
            edit->setMaxLength(col.maxLength);
        editor = edit;
        break;
    }
    }
    editor->setObjectName(QStringLiteral("editor_") + col.field);
    editor->installEventFilter(const_cast<EntryGridDelegate *>(this));
    return editor;
}

void EntryGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = m_grid->gridModel()->editText(index);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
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

void EntryGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        text = edit->text();
    auto *m = static_cast<EntryGridModel *>(model);
    const auto &col = m->columns()[index.column()];
    // Leave the cell untouched when its text did not change (an amount shown
    // as "100" for 100.00 stays the stored value).
    QString shown = m->editText(index);
    if (col.kind == EntryColumn::Amount && shown.endsWith(QStringLiteral(".00")))
        shown.chop(3);
    if (text == shown)
        return;
    model->setData(index, text, Qt::EditRole);
}

bool EntryGridDelegate::eventFilter(QObject *watched, QEvent *event)
{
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
        emit commitData(combo);
        emit closeEditor(combo, QAbstractItemDelegate::NoHint);
        m_grid->enterPressed();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *editor = qobject_cast<QWidget *>(watched);
        if (isEnterKey(key) && editor) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->enterPressed();
            return true;
        }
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
    setTabKeyNavigation(false);
    // Tab walks the cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid.
    AddLeaveKeys(this);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    verticalHeader()->setMinimumWidth(18);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < model->columnCount(); ++c)
        setColumnWidth(c, model->columns()[c].width);
    horizontalHeader()->setStretchLastSection(true);
    setEntering(false);
}

void EntryGrid::setEntering(bool on)
{
    if (!on)
        commitEditor();
    m_model->setEditable(on);
    setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void EntryGrid::commitEditor()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || state() != QAbstractItemView::EditingState)
        return;
    // indexWidget() also answers the open item editor.
    if (QWidget *editor = indexWidget(cur)) {
        m_delegate->setModelData(editor, m_model, cur);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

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

void EntryGrid::enterPressed()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    commitEditor();
    const int row = cur.row();
    const int col = cur.column();
    const EntryColumn &c = m_model->columns()[col];
    if (c.emptyToZeroOnEnter && entering() && !m_model->value(row, c.field).isValid()) {
        m_model->setData(cur, Money().toVariant(), Qt::EditRole);
    }
    if (col == m_model->columnCount() - 1) {
        emit lastColumnEnter(row);
        return;
    }
    goToCell(row, col + 1);
}

void EntryGrid::applyIme(EntryColumn::Ime ime)
{
    if (ime == EntryColumn::ImeOn)
        ActivateIme(DefaultImeName());
    else if (ime == EntryColumn::ImeOff)
        SwitchImeOff(this);
}

void EntryGrid::keyOnDataRow()
{
    const QModelIndex cur = currentIndex();
    if (cur.isValid())
        applyIme(m_model->columns()[cur.column()].keyIme);
}

bool EntryGrid::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent *>(event))) {
        enterPressed();
        return true;
    }
    return QTableView::event(event);
}

void EntryGrid::keyPressEvent(QKeyEvent *event)
{
    keyOnDataRow();
    QTableView::keyPressEvent(event);
}

void EntryGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && entering())
        applyIme(m_model->columns()[current.column()].enterIme);
    if (current.row() != previous.row())
        emit currentRowChanged(current.isValid() ? current.row() : -1, previous.isValid() ? previous.row() : -1);
}
