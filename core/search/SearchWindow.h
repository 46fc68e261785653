#pragma once

#include "core/search/base/SearchQuery.h"

#include <QWidget>
#include <functional>
#include <optional>

class AmountEdit;
class GridFooter;
class QAction;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class SearchGrid;
class SearchResultModel;

// What every search window has: a date range with its check box, an amount
// range, exact or partial match, 查询 打印 退出, the result grid with its
// footer total, the count in the caption, sorting by a header click, a pop-up
// menu on the rows (a right click selects the row first), export and printing
// of the grid. A window adds its own criteria boxes to the criteria grid, the
// statement they make and its pop-up actions.
class SearchWindow : public QWidget
{
    Q_OBJECT
public:
    // The shared criteria and controls (object names CBDate, DateBegin, DateEnd,
    // edMoney1, edMoney2, RzRadioButton1, RBBlur, rBtnSearch, BtnPrint, rBtnExit,
    // DBAdvGrid1, PopupMenu1).
    QCheckBox *dateCheck() const { return m_dateCheck; }
    QDateEdit *dateFrom() const { return m_dateFrom; }
    QDateEdit *dateTo() const { return m_dateTo; }
    AmountEdit *amountFrom() const { return m_amountFrom; }
    AmountEdit *amountTo() const { return m_amountTo; }
    QRadioButton *exactButton() const { return m_exactButton; } // 精确查询
    QRadioButton *fuzzyButton() const { return m_fuzzyButton; } // 模糊查询
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *printButton() const { return m_printButton; }
    QPushButton *exitButton() const { return m_exitButton; }
    QTableView *resultView() const { return m_resultView; }
    QMenu *popupMenu() const { return m_popupMenu; }

    SearchGrid *grid() const { return m_grid; }
    SearchResultModel *model() const { return m_model; }
    GridFooter *footer() const;

    // Runs the search; false when it was refused or failed.
    bool search();
    // A click on a result column's header.
    void sortByColumn(int column);
    QString exportToExcel(); // the grid to a workbook, titled with the caption
    void printGrid();        // 打印

protected:
    // columns: the result's; keyField: the records' key; totalField: the money
    // column summed in the footer; caption: the window's, before the count;
    // dateLabel: the date range's check box.
    SearchWindow(const QVector<SearchColumn> &columns, const QString &keyField, const QString &totalField,
                 const QString &caption, const QString &dateLabel, QWidget *parent);

    // The statement of the criteria; empty, with the message in *error, when
    // they cannot be searched for.
    virtual std::optional<SearchStatement> statement(QString *error) = 0;
    // A double click on a row.
    virtual void rowActivated() {}

    // The grid the window puts its criteria into, and the shared pieces to place there.
    QGridLayout *criteriaLayout() const { return m_criteria; }
    QHBoxLayout *dateRange();   // DateBegin 至 DateEnd
    QHBoxLayout *amountRange(); // edMoney1 至 edMoney2
    QHBoxLayout *matchMode();   // 精确查询 模糊查询
    QLabel *label(const QString &text);
    // Puts criteria, buttons and grid into the window; Tab goes through the
    // criteria row by row, then the buttons, then the grid.
    void finishLayout();

    QAction *addMenuItem(const QString &text, const char *name, const std::function<void()> &run);
    bool runStatement(const SearchStatement &statement, qint64 selectKey);
    bool hasRows() const;
    // The key of the current row, 0 when there is none.
    qint64 currentKey() const;
    // The last search again, in its sort, with the row of the key current.
    void reread(qint64 selectKey);
    // 修改: opens the current row's record (open gets its key), then reads the
    // result again and returns to the record.
    void editCurrentWith(const std::function<void(qint64 key)> &open);
    // 删除: asks "确定要删除吗？", deletes the current row's record (remove
    // raises DbError on failure: "删除失败！"), then reads the result again
    // with a neighbouring row current.
    void deleteCurrentWith(const std::function<void(qint64 key)> &remove);

    SearchResultModel *m_model;
    SearchGrid *m_grid;

private:
    QCheckBox *m_dateCheck;
    QDateEdit *m_dateFrom;
    QDateEdit *m_dateTo;
    AmountEdit *m_amountFrom;
    AmountEdit *m_amountTo;
    QRadioButton *m_exactButton;
    QRadioButton *m_fuzzyButton;
    QPushButton *m_searchButton;
    QPushButton *m_printButton;
    QPushButton *m_exitButton;
    QTableView *m_resultView;
    QMenu *m_popupMenu;
    QString m_caption;
    QString m_totalField;
    QGridLayout *m_criteria;
    std::optional<SearchStatement> m_statement; // the last search, for sorting and re-reading
    HeaderSort m_sort;
};
