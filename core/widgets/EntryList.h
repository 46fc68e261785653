#pragma once

#include <QVector>
#include <QVariant>
#include <QWidget>
#include <functional>

class EntryGrid;
class EntryGridModel;
struct EntryColumn;
class QBoxLayout;
class QPushButton;

// An entry list window: records typed row after row into the shared entry
// grid, with 添加 修改 删除 保存 取消 退出 and the two states browsing (grid
// read-only) and entering (grid editable). The list holds only the rows of the
// window's life. One row at a time is being added or edited; moving off a row
// that was typed into stores it, a new row nobody typed into is dropped.
// What a row is, how it is checked and stored and what starts the next row is
// the kind's business (storeRow, removeRow, mayEdit).
class EntryListWindow : public QWidget
{
    Q_OBJECT
public:
    // The grid and the buttons under it (object names DBAdvGrid1, rBtnAdd,
    // rBtnEdit, rBtnDel, rBtnSave, rBtnCancel, rBtnExit).
    EntryGrid *grid() const { return m_grid; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *exitButton() const { return m_exitButton; }

    EntryGridModel *model() const { return m_model; }
    // The row being added or edited, -1 when none.
    int pendingRow() const { return m_pendingRow; }
    // True while that row is a new one.
    bool pendingNew() const { return m_pendingRow >= 0 && m_pendingNew; }
    // True while the row being added or edited holds typing that is not stored.
    bool hasUnstoredInput() const;

    void addRow();
    void editRow();
    void deleteRow();
    void saveRow();
    void cancelRow();

protected:
    EntryListWindow(const QVector<EntryColumn> &columns, QWidget *parent);

    // However the window is closed, typing not stored is not dropped unasked:
    // store it (a refused store keeps the window open), drop it, or stay.
    void closeEvent(QCloseEvent *event) override;

    // Puts the options row (may be empty), the grid and the buttons into the
    // window, and starts entering as if 添加 had been pressed. A note, when
    // given, stands at the left of the buttons.
    void finishLayout(QBoxLayout *options, QWidget *note = nullptr);

    // Checks and stores the row; the row's cells and key show what was stored.
    // False when refused or failed, after telling the user: the row stays in editing.
    virtual bool storeRow(int row, bool isNew) = 0;
    // Runs after a store is done and the row left editing.
    virtual void afterStore(int row, bool isNew) {}
    // Deletes the stored row's record; false after telling the user it failed.
    virtual bool removeRow(int row) = 0;
    // Whether 修改 may start editing the row; false after telling the user why not.
    virtual bool mayEdit(int row) { return true; }
    // A cell of the row being added or edited was typed into.
    virtual void rowTyped(int row) {}
    // The cursor moved to another row (before the row it left is stored).
    virtual void rowLeft() {}

    // Stores the row being added or edited. False when refused or failed.
    bool storePending();
    // Enter at the end of a row that may be stored: stores it (another row in
    // editing first), then appends a new row, lets fill give it its values and
    // puts the cursor into the column. False when a store was refused.
    bool storeAndStartNext(int row, const std::function<void(int newRow)> &fill, int column);
    void updateMarks();

private:
    EntryGrid *m_grid;
    QPushButton *m_addButton;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
    QPushButton *m_exitButton;
    void setEntering(bool on);
    void onCurrentRowChanged(int current, int previous);
    void onRowEdited(int row);

    EntryGridModel *m_model;
    int m_pendingRow = -1;
    bool m_pendingNew = false;
    bool m_pendingTouched = false;
    QVector<QVariant> m_original;
    QVector<QVariant> m_snapshot;
    int m_snapshotRow = -1;
    bool m_moving = false;
};
