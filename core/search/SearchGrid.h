#pragma once

#include "core/search/base/SearchQuery.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;

// A search result as a read-only table: the window's columns over the rows
// found, money with two decimals and right-aligned, dates as days.
class SearchResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The column's kind as an int (ColumnKind), asked of headerData.
    static constexpr int ColumnKindRole = Qt::UserRole + 20;
    // A cell's stored value, asked of data.
    static constexpr int FieldValueRole = Qt::UserRole + 21;

    SearchResultModel(const QVector<SearchColumn> &columns, const QString &keyField, QObject *parent = nullptr);

    const QVector<SearchColumn> &columns() const { return m_columns; }
    void setResult(SearchResult result);
    void clear();
    const SearchResult &result() const { return m_result; }

    // The stored key of a row, 0 outside the rows.
    qint64 keyAt(int row) const;
    // The row holding the key, -1 when none does.
    int rowOfKey(qint64 key) const;
    // Every column of a row by its field name.
    QVariantMap rowFields(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant stored(int row, int column) const;

    QVector<SearchColumn> m_columns;
    QString m_keyField;
    QVector<int> m_fieldIndex;
    int m_keyIndex = -1;
    SearchResult m_result;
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

    // Shows a result: the total under the money column named, the first row current.
    void showResult(SearchResult result, const QString &totalField, qint64 selectKey = 0);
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

private:
    SearchResultModel *m_model;
    QTableView *m_view;
    GridFooter *m_footer;
};

// Widens the columns given so that the widest text among their cells, and the
// footer texts given for them (drawn bold, one per column of the view), shows
// whole; a column is never narrowed. Figures are never cut at the left.
void FitFigureColumns(QTableView *view, const QList<int> &columns, const QStringList &footerTexts = {});

// Adds an item named name to a pop-up menu; choosing it runs run in context.
QAction *AddMenuItem(QMenu *menu, const QString &text, const char *name, QObject *context,
                     const std::function<void()> &run);
