#pragma once

#include "core/search/base/SearchQuery.h"
#include "core/search/base/SearchRows.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class RowCursor;

// A search result as a read-only table: the window's columns over the rows
// found, money with two decimals and right-aligned, dates as days. The count,
// the total and the widest figures come from one aggregate query, and every
// row found is a row of the model from the start (the scroll bar tells the
// whole result); what a row holds is read when the view comes to it: the keys
// of the rows a page at a time from the statement, kept open between pages,
// and the cells of the rows on screen read again by their keys.
class SearchResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The column's kind as an int (ColumnKind), asked of headerData.
    static constexpr int ColumnKindRole = Qt::UserRole + 20;
    // A cell's stored value, asked of data.
    static constexpr int FieldValueRole = Qt::UserRole + 21;
    // The widest figure of a money column over every row of the result, read
    // or not, asked of headerData; none for other columns.
    static constexpr int WidestTextRole = Qt::UserRole + 22;
    // Keys read when a result is shown, and at least at each later read.
    static constexpr int FirstPage = 256;
    static constexpr int Page = 1024;

    SearchResultModel(const QVector<SearchColumn> &columns, const QString &keyField, QObject *parent = nullptr);
    ~SearchResultModel() override;

    const QVector<SearchColumn> &columns() const { return m_columns; }
    // Runs the statement (its ORDER BY, if any, kept) and shows its first
    // page; totalField names the money column summed (empty for none).
    // Raises DbError, the model left empty.
    void setQuery(Database &db, const SearchStatement &statement, const QString &totalField);
    void clear();

    // Every row of the result, read or not, and the sum of its total column.
    int count() const { return m_rows ? m_totals.count : 0; }
    // How many rows' keys have been read so far.
    int rowsRead() const { return m_rows ? m_rows->fetched() : 0; }
    Money total() const { return m_totals.total; }

    // The stored key of a row (read on to it when needed), 0 outside the rows.
    qint64 keyAt(int row);
    // The row holding the key (read on to it when needed), -1 when none does.
    int rowOfKey(qint64 key);
    // Every column of a row by its field name.
    QVariantMap rowFields(int row) const;
    // Lets go of the statement the rows are read from; reading on opens it again.
    void release();

    // Every row of the result in its order, read or not, for printing and
    // exporting: a cursor over the statement, and a row's fields by name.
    std::unique_ptr<RowCursor> openAllRows() const;
    // The column's index in the cursor's row, -1 when the statement lacks it.
    int fieldIndexOf(int column) const { return column >= 0 && column < m_fieldIndex.size() ? m_fieldIndex[column] : -1; }
    QVariantMap rowFields(const RowCursor &row) const;
    // A stored value as a cell of the column shows it.
    static QString displayText(ColumnKind kind, const QVariant &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static constexpr int Block = 64;
    static constexpr int CachedBlocks = 32;
    struct CachedBlock
    {
        int block = -1;
        QVector<QVector<QVariant>> rows;
    };

    QVariant stored(int row, int fieldIndex) const;
    const QVector<QVariant> *cachedRow(int row) const;
    void readKeysTo(int row) const;

    QVector<SearchColumn> m_columns;
    QString m_keyField;
    QVector<int> m_fieldIndex;
    std::unique_ptr<SearchRows> m_rows;
    SearchTotals m_totals;
    mutable QList<CachedBlock> m_cache; // most recently used first
};

// The footer row under a result grid: one text per column, kept under the
// grid's columns as they are resized and scrolled.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(QTableView *view, QWidget *parent = nullptr);
    void setTexts(const QStringList &texts);
    QStringList texts() const { return m_texts; }
    QSize sizeHint() const override;

    // The cell of a column: where its text goes, in the footer's coordinates.
    QRect cellRect(int column) const;
    // The column whose cell holds the point, -1 outside every text.
    int columnAt(const QPoint &pos) const;
    // The text as drawn in the column's cell: whole, or cut at the right with
    // an ellipsis when the cell is narrower (never losing leading digits unseen).
    QString shownText(int column) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    QStringList m_texts;
};

// The result grid of the search windows with its footer: whole rows selected,
// nothing edited, a click on a header sorts by the window's own column list.
class SearchGrid : public QWidget
{
    Q_OBJECT
public:
    SearchGrid(SearchResultModel *model, QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    GridFooter *footer() const { return m_footer; }
    SearchResultModel *model() const { return m_model; }

    // Shows the rows of a statement: the total under the money column named,
    // the row of selectKey current (else the first). Raises DbError, the grid
    // left empty.
    void showQuery(Database &db, const SearchStatement &statement, const QString &totalField, qint64 selectKey = 0);
    void clear();
    int currentRow() const;
    void selectRow(int row);
    // The sort indicator for the window's sort state.
    void showSort(int column, bool descending);
    // The pop-up menu on the rows: a right click makes the row under it current first.
    void setPopupMenu(QMenu *menu);
    // Shows the print preview of the grid as shown: the heading, the column
    // headers, the rows and, unless the footer is hidden, its texts.
    void printPreview(const QString &heading, const QString &jobTitle, qreal marginMm) const;

signals:
    void headerClicked(int column);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<SearchResultModel> m_model;
    QTableView *m_view;
    GridFooter *m_footer;
};

// Widens the columns given so that the widest text among their cells, and the
// footer texts given for them (drawn bold, one per column of the view), shows
// whole; a column is never narrowed. Figures are never cut at the left.
void FitFigureColumns(QTableView *view, const QList<int> &columns, const QStringList &footerTexts = {});

// True when rows may be printed (PrintLimitMessage); otherwise the family is
// told why not, over parent, and false is returned.
bool MayPrintRows(QWidget *parent, qint64 rows);

// Adds an item named name to a pop-up menu; choosing it runs run in context.
QAction *AddMenuItem(QMenu *menu, const QString &text, const char *name, QObject *context,
                     const std::function<void()> &run);
