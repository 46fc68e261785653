#pragma once

#include "ledger/GiftSearch.h"
#include "ledger/Report.h"

#include <QWidget>

class AmountEdit;
class GridFooter;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class SearchGrid;
class SearchResultModel;

// "收礼查询": finds gifts received by any combination of criteria; the place
// where they are looked at, changed, deleted, printed and exported.
class TfrmInMoneySearch : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmInMoneySearch(QWidget *parent = nullptr);

    QCheckBox *CBDate;
    QDateEdit *DateBegin;
    QDateEdit *DateEnd;
    QComboBox *cmbClientStye;
    QComboBox *cmbClientName;
    QLineEdit *edEnterName;
    QLineEdit *edNote;
    QLineEdit *SLP;
    AmountEdit *edMoney1;
    AmountEdit *edMoney2;
    QComboBox *SLMan;
    QRadioButton *RzRadioButton1; // 精确查询
    QRadioButton *RBBlur;         // 模糊查询
    QPushButton *rBtnSearch;
    QPushButton *BtnPrint;
    QPushButton *rBtnExit;
    QTableView *DBAdvGrid1;
    QMenu *PopupMenu1;

    SearchGrid *grid() const { return m_grid; }
    SearchResultModel *model() const { return m_model; }
    GridFooter *footer() const;

    // The criteria as the boxes hold them.
    GiftCriteria criteria() const;
    // Runs the search; false when it was refused or failed.
    bool rBtnSearchClick();
    // A click on a result column's header.
    void sortByColumn(int column);

    // The pop-up menu's actions, on the current row.
    void openEntry();          // 收礼录入
    void editCurrent();        // 修改收礼
    void deleteCurrent();      // 删除收礼
    void printReceipt(ReportAction action);
    void printGiftBook(ReportAction action);
    void designTemplate(const QString &templateName);
    QString exportToExcel();   // 导出到Excel
    void printGrid();          // 打印

    // The gift book's report fields: the result's rows padded to whole pages and
    // the running total; the result itself is left as it is.
    QVariantMap giftBookFields() const;

private:
    bool runStatement(const SearchStatement &statement, qint64 selectKey);
    bool hasRows() const;

    const GiftSearchKind &m_kind;
    SearchResultModel *m_model;
    SearchGrid *m_grid;
    std::optional<SearchStatement> m_statement; // the last search, for sorting and re-reading
    HeaderSort m_sort;
};

// Opens a new gifts-received search window (MDI child or top-level window).
TfrmInMoneySearch *ShowInMoneySearch(QWidget *parent = nullptr);
