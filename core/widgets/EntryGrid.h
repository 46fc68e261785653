#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVector>
#include <functional>

// One column of an entry grid.
struct EntryColumn
{
    enum Kind { Text, Pick, Date, Amount };
    // What entering a cell (or a key pressed in it) does to the input method.
    enum Ime { ImeKeep, ImeOn, ImeOff };

    QString field;             // the record's column name
    QString header;
    Kind kind = Text;
    int width = 80;
    int maxLength = 0;         // text columns: longest text the editor takes
    Ime enterIme = ImeKeep;
    Ime keyIme = ImeKeep;
    bool echo = false;         // amount columns: speak typed digits and points
    bool hideZero = false;     // amount columns: a 0 is drawn invisible
    bool emptyToZeroOnEnter = false; // amount columns: Enter on an empty cell puts 0
    QStringList pickItems = {};
    // Pick columns: only a listed value is taken (typing filters the list,
    // Enter takes the first value that holds the text); an empty cell stays empty.
    bool listedOnly = false;
    // Pick columns that take only listed values: asked for a text that matches
    // none; true when it was added to what the list is filled from.
    std::function<bool(QWidget *parent, const QString &text)> addValue = {};

    // The listed value a typed text stands for: the value spelt alike (letter
    // case aside), else the first that holds the text; empty when none does.
    QString listedValue(const QString &text) const;
};

// The rows of an entry grid: values by column (QString for text and pick
// columns, QDate for dates, Money for amounts, an invalid QVariant for an empty
// cell) and a key per row (0 for a row not stored yet).
class EntryGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit EntryGridModel(const QVector<EntryColumn> &columns, QObject *parent = nullptr);

    const QVector<EntryColumn> &columns() const { return m_columns; }
    EntryColumn &column(int c) { return m_columns[c]; }
    int columnOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setEditable(bool on);
    bool editable() const { return m_editable; }

    // Row access by field name.
    QVariant value(int row, const QString &field) const;
    void setValue(int row, const QString &field, const QVariant &value);
    QVector<QVariant> rowValues(int row) const { return m_rows.value(row); }
    void setRowValues(int row, const QVector<QVariant> &values);
    qint64 rowKey(int row) const { return m_keys.value(row); }
    void setRowKey(int row, qint64 key) { m_keys[row] = key; }

    int appendRow(const QVector<QVariant> &values = {}, qint64 key = 0);
    void removeRowAt(int row);

    // Marks in the row indicator: the current row and the row being added.
    void setMarks(int currentRow, int newRow);

    // The cell's value as the editor shows it.
    QString editText(const QModelIndex &index) const;
    // Turns an editor's text into the column's value; false when the text is
    // not a value of the column (an impossible date, a malformed amount, an
    // amount beyond the limits). A two-digit year is one of 2000 to 2099.
    static bool parseText(const EntryColumn &column, const QString &text, QVariant *value);
    // The message refusing a text that is no value of the column; empty when it is one.
    static QString textProblem(const EntryColumn &column, const QString &text);

signals:
    // A cell was changed by the user (through an editor).
    void rowEdited(int row);

private:
    QVector<EntryColumn> m_columns;
    QVector<QVector<QVariant>> m_rows;
    QVector<qint64> m_keys;
    bool m_editable = false;
    int m_currentMark = -1;
    int m_newMark = -1;
};

class EntryGrid;

class EntryGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit EntryGridDelegate(EntryGrid *grid);
    // The grid is going: its editors' events are no longer looked at.
    void detach() { m_grid = nullptr; }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // The editor's text, and whether it differs from what the cell shows.
    static QString editorText(const QWidget *editor);
    bool changesCell(const QWidget *editor, const QModelIndex &index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EntryGrid *m_grid;
};

// The shared entry grid: read-only while browsing, editable while entering,
// where a click starts editing at once, Enter and Tab move to the next cell,
// amount cells filter their keys and speak them, each column switches the
// input method as configured and Enter in the last column is handed to the
// window (lastColumnEnter).
class EntryGrid : public QTableView
{
    Q_OBJECT
public:
    explicit EntryGrid(EntryGridModel *model, QWidget *parent = nullptr);
    ~EntryGrid() override;

    EntryGridModel *gridModel() const { return m_model; }
    void setEntering(bool on);
    bool entering() const { return m_model->editable(); }

    // Puts the cursor on a cell (and opens its editor while entering).
    void goToCell(int row, int column);
    void goToCell(int row, const QString &field) { goToCell(row, m_model->columnOf(field)); }
    // Commits an open editor into the model. An editor whose text is no value
    // of its column is refused: its message is shown, the editor keeps its text
    // and the focus, and the answer is false.
    bool commitEditor();
    // Closes an open editor without taking its text.
    void dropEditor();
    // True while an open editor holds a text other than its cell's.
    bool editorHoldsChange() const;
    // Shows the message when the editor's text is no value of its cell's column
    // and gives the editor the focus back; true when refused.
    bool refuseEditor(QWidget *editor);
    // True while a refusal's message is shown.
    bool complaining() const { return m_complaining; }
    // A pick editor's text that matches no listed value, offered to the
    // column's addValue; true when it is listed now.
    bool offerNewValue(QWidget *editor);
    // The cell an open editor belongs to.
    QModelIndex editorIndex(const QWidget *editor) const;
    // The editor's text when it is no value of its column, else an empty text.
    QString editorProblem(const QWidget *editor) const;

    // Enter or Tab on the current cell.
    void enterPressed();
    // A key pressed on a data row: the column's key policy for the input method.
    void keyOnDataRow();

signals:
    void lastColumnEnter(int row);
    void currentRowChanged(int current, int previous);

protected:
    bool event(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Moving the cursor away from an editor that holds no value keeps the
    // editor open; the cursor then returns to it.
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void applyIme(EntryColumn::Ime ime);
    EntryGridModel *m_model;
    EntryGridDelegate *m_delegate;
    QWidget *m_heldEditor = nullptr;
    bool m_reverting = false;
    bool m_complaining = false;
};
