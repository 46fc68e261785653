/*
 * Drives an entry list window through browsing and entering around one pending row, tracked by
 * m_pendingRow, m_pendingNew and m_pendingTouched. The buttons call addRow, editRow, deleteRow,
 * saveRow and cancelRow, while the grid's currentRowChanged and the model's rowEdited signals move
 * the pending row between untouched, typed into and stored. Storing goes through storePending,
 * which commits the open editor, asks the subclass's storeRow and only then clears the pending
 * state and calls afterStore. m_moving is set around cursor moves and row removals the window
 * makes itself, so onCurrentRowChanged does not take them for the user leaving the pending row.
 */
#include "core/widgets/EntryList.h"

#include "core/widgets/BrowseEdit.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/EntryGrid.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

EntryListWindow::EntryListWindow(const QVector<EntryColumn> &columns, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_model = new EntryGridModel(columns, this);
    m_grid = new EntryGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("DBAdvGrid1"));

    m_addButton = NewButton(this, QStringLiteral("添加"), QStringLiteral("rBtnAdd"));
    m_editButton = NewButton(this, QStringLiteral("修改"), QStringLiteral("rBtnEdit"));
    m_deleteButton = NewButton(this, QStringLiteral("删除"), QStringLiteral("rBtnDel"));
    m_saveButton = NewButton(this, QStringLiteral("保存"), QStringLiteral("rBtnSave"));
    m_cancelButton = NewButton(this, QStringLiteral("取消"), QStringLiteral("rBtnCancel"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    AddStandardButtonKeys(this, {m_addButton, m_editButton, m_deleteButton, m_saveButton, m_cancelButton, m_exitButton});

    connect(m_addButton, &QPushButton::clicked, this, &EntryListWindow::addRow);
    connect(m_editButton, &QPushButton::clicked, this, &EntryListWindow::editRow);
    connect(m_deleteButton, &QPushButton::clicked, this, &EntryListWindow::deleteRow);
    connect(m_saveButton, &QPushButton::clicked, this, &EntryListWindow::saveRow);
    connect(m_cancelButton, &QPushButton::clicked, this, &EntryListWindow::cancelRow);
    connect(m_exitButton, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    connect(m_grid, &EntryGrid::currentRowChanged, this, &EntryListWindow::onCurrentRowChanged);
    connect(m_model, &EntryGridModel::rowEdited, this, &EntryListWindow::onRowEdited);
}

void EntryListWindow::finishLayout(QBoxLayout *options, QWidget *note)
{
    auto *buttons = new QHBoxLayout;
    if (note)
        buttons->addWidget(note);
    buttons->addStretch();
    for (QPushButton *b : {m_addButton, m_editButton, m_deleteButton, m_saveButton, m_cancelButton, m_exitButton})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    if (options)
        layout->addLayout(options);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Tab goes through the options first, as they stand above the grid.
    QList<QWidget *> order;
    // Only plain widgets of the options row join the Tab order; nested layouts and spacers give no
    // widget and are skipped.
    for (int i = 0; options && i < options->count(); ++i)
        if (QWidget *w = options->itemAt(i)->widget())
            order << w;
    order << m_grid;
    for (QPushButton *b : {m_addButton, m_editButton, m_deleteButton, m_saveButton, m_cancelButton, m_exitButton})
        order << b;
    // Each pair links one stop to the next, so the chain runs options, grid, then the six buttons
    // in order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Browsing is set first because addRow does nothing while the grid is already entering.
    setEntering(false);
    addRow();
}

void EntryListWindow::setEntering(bool on)
{
    m_grid->setEntering(on);
    m_addButton->setEnabled(!on);
    m_editButton->setEnabled(!on);
    m_deleteButton->setEnabled(!on);
    m_saveButton->setEnabled(on);
    m_cancelButton->setEnabled(on);
    updateMarks();
}

void EntryListWindow::updateMarks()
{
    // The row-being-added mark shows only for a new pending row; an edited stored row gets the
    // current mark alone.
    m_model->setMarks(m_grid->currentIndex().row(), m_pendingNew ? m_pendingRow : -1);
}

bool EntryListWindow::storePending()
{
    // A cell that holds no value (an impossible date, an amount that is no
    // number) is refused before anything is stored.
    if (!m_grid->commitEditor())
        return false;
    // With no pending row, a committed editor is all there is to store.
    if (m_pendingRow < 0)
        return true;
    // Row and kind are copied because the pending fields are cleared before afterStore runs, so
    // afterStore sees no row in editing.
    const int row = m_pendingRow;
    const bool isNew = m_pendingNew;
    if (!storeRow(row, isNew))
        return false;
    m_pendingRow = -1;
    m_pendingNew = false;
    m_pendingTouched = false;
    updateMarks();
    afterStore(row, isNew);
    return true;
}

bool EntryListWindow::storeAndStartNext(int row, const std::function<void(int newRow)> &fill, int column)
{
    // Example: row 3 is pending and Enter comes at row 5, so row 3 is stored first, m_pendingRow
    // becomes -1 and the next check is skipped.
    if (m_pendingRow >= 0 && m_pendingRow != row) {
        // Another row is in editing: storing it comes first.
        if (!storePending())
            return false;
    }
    if (m_pendingRow == row && !storePending())
        return false;
    const int newRow = m_model->appendRow();
    fill(newRow);
    m_pendingRow = newRow;
    m_pendingNew = true;
    m_pendingTouched = false;
    // The jump to the new row must not count as leaving the old pending row.
    m_moving = true;
    m_grid->goToCell(newRow, column);
    m_moving = false;
    updateMarks();
    return true;
}

void EntryListWindow::onRowEdited(int row)
{
    if (!m_grid->entering())
        return;
    if (m_pendingRow == row) {
        m_pendingTouched = true;
        rowTyped(row);
        return;
    }
    // A stored row is taken into editing only when no other row is pending; typing into a third
    // row while one is pending changes no state.
    if (m_pendingRow < 0) {
        // Typing into a stored row while entering starts editing it.
        m_pendingRow = row;
        m_pendingNew = false;
        m_pendingTouched = true;
        // The snapshot was taken when the cursor arrived on the row, so it predates this first
        // edit; cancelRow restores m_original.
        m_original = m_snapshotRow == row ? m_snapshot : m_model->rowValues(row);
        rowTyped(row);
    }
}

void EntryListWindow::onCurrentRowChanged(int current, int previous)
{
    // The subclass hears of every row change, even one the window makes itself.
    rowLeft();
    if (!m_moving && previous >= 0 && previous == m_pendingRow) {
        if (m_pendingNew && !m_pendingTouched) {
            // A new row nobody typed into is dropped.
            m_moving = true;
            m_pendingRow = -1;
            m_pendingNew = false;
            // Removing the untouched row shifts the rows below it up: moving from row 4 to row 5
            // ends on row 4.
            m_model->removeRowAt(previous);
            m_moving = false;
            if (current > previous)
                --current;
        } else if (m_pendingTouched && !storePending()) {
            // A refused store puts the cursor back on the pending row, in the column it is in now,
            // and skips the snapshot.
            m_moving = true;
            m_grid->goToCell(previous, m_grid->currentIndex().column());
            m_moving = false;
            updateMarks();
            return;
        } else if (!m_pendingTouched) {
            m_pendingRow = -1;
        }
    }
    // current can be -1 or past the end after a removal, so no snapshot is taken then.
    if (current >= 0 && current < m_model->rowCount()) {
        m_snapshotRow = current;
        m_snapshot = m_model->rowValues(current);
    }
    updateMarks();
}

bool EntryListWindow::hasUnstoredInput() const
{
    if (m_pendingRow < 0 || !m_grid->entering())
        return false;
    if (m_grid->editorHoldsChange())
        return true;
    // A new row holds only what was carried over until a cell is typed into;
    // an edited row, only what it held when its editing began.
    if (m_pendingNew)
        return m_pendingTouched;
    // An edited row whose cells were typed back to what they held counts as nothing unstored.
    return m_pendingTouched && m_model->rowValues(m_pendingRow) != m_original;
}

void EntryListWindow::closeEvent(QCloseEvent *event)
{
    if (!hasUnstoredInput()) {
        event->accept();
        return;
    }
    MessageRequest ask;
    ask.text = QStringLiteral("当前行的数据尚未保存，是否保存？");
    ask.caption = SystemCaption;
    ask.icon = MsgIcon::Question;
    ask.buttons = MsgButtons::YesNoCancel;
    ask.defaultButton = MsgResult::Yes;
    // Yes stores, and a refused store keeps the window open; No closes without storing; Cancel and
    // any other answer keep it open.
    switch (ShowMessage(this, ask)) {
    case MsgResult::Yes:
        if (!storePending()) {
            event->ignore();
            return;
        }
        break;
    case MsgResult::No:
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void EntryListWindow::addRow()
{
    // Only one row may be pending, so 添加 is ignored while entering.
    if (m_grid->entering())
        return;
    const int row = m_model->appendRow();
    m_pendingRow = row;
    m_pendingNew = true;
    m_pendingTouched = false;
    setEntering(true);
    m_grid->setFocus();
    m_moving = true;
    m_grid->goToCell(row, 0);
    m_moving = false;
    updateMarks();
}

void EntryListWindow::editRow()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (!mayEdit(row))
        return;
    m_pendingRow = row;
    m_pendingNew = false;
    // Marked touched from the start, so moving off the row stores it even when nothing was typed.
    m_pendingTouched = true;
    m_original = m_model->rowValues(row);
    setEntering(true);
    m_grid->setFocus();
    m_moving = true;
    // qMax keeps the cursor in column 0 when no column is current.
    m_grid->goToCell(row, qMax(0, m_grid->currentIndex().column()));
    m_moving = false;
}

void EntryListWindow::deleteRow()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (!AskDelete(this))
        return;
    // A new pending row has no record yet, so cancelRow discards it instead of asking removeRow.
    if (row == m_pendingRow && m_pendingNew) {
        cancelRow();
        return;
    }
    // A failed removeRow leaves the row in the model.
    if (!removeRow(row))
        return;
    m_moving = true;
    m_model->removeRowAt(row);
    m_moving = false;
    // The pending row keeps pointing at the same record after a row above it goes.
    if (m_pendingRow > row)
        --m_pendingRow;
    updateMarks();
}

void EntryListWindow::saveRow()
{
    // Committing here also covers an open editor when no row is pending; a refused editor keeps
    // entering.
    if (!m_grid->commitEditor())
        return;
    if (m_pendingRow >= 0 && !storePending())
        return;
    // Browsing returns only after the store succeeded.
    setEntering(false);
}

void EntryListWindow::cancelRow()
{
    // The editor is closed without its text, so nothing typed is committed over the restored
    // values.
    m_grid->dropEditor();
    m_grid->setEntering(false);
    m_moving = true;
    // A new row is removed and an edited row gets back the values from before its editing.
    if (m_pendingRow >= 0) {
        if (m_pendingNew)
            m_model->removeRowAt(m_pendingRow);
        else
            m_model->setRowValues(m_pendingRow, m_original);
    }
    m_moving = false;
    m_pendingRow = -1;
    m_pendingNew = false;
    m_pendingTouched = false;
    // Called again after the pending state is cleared, so the buttons and marks match browsing.
    setEntering(false);
}
