#pragma once

#include "ledger/GiftSearch.h"

#include <QWidget>
#include <functional>

class AmountEdit;
struct GiftKind;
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

// What the gift search windows share: the criteria boxes, the search with its
// wait window, the result grid with footer, count and header sort, export and
// printing of the grid. Received and given differ by their kind and by the
// pop-up actions each adds.
class GiftSearchWindow : public QWidget
{
    Q_OBJECT
public:
    GiftSearchWindow(const GiftSearchKind &kind, QWidget *parent = nullptr);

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
    QString exportToExcel();   // the grid to a workbook, titled with the caption
    void printGrid();          // 打印

    // The pop-up menu's actions on the current row that both kinds have.
    void editCurrent();        // 修改 (also double click): the card, then back to the gift
    void deleteCurrent();      // 删除: the gift and its generated record together
    void addForThisPerson();   // 添加此人…信息: the other kind's card with the row's name and relation

protected:
    QAction *addMenuItem(const QString &text, const char *name, const std::function<void()> &run);
    bool runStatement(const SearchStatement &statement, qint64 selectKey);
    bool hasRows() const;
    // The last search again, in its sort, with the row of the key current.
    void reread(qint64 selectKey);

    // The modal card of a gift (key 0: a new one with the default name and relation).
    using CardRoutine = bool (*)(QWidget *parent, qint64 key, const QString &defaultName,
                                 const QString &defaultRelation);

    const GiftSearchKind &m_kind;
    const GiftKind &m_giftKind;  // what the store writes: received or given
    CardRoutine m_card;          // this kind's card
    CardRoutine m_otherCard;     // the card of the other kind, for the same person
    SearchResultModel *m_model;
    SearchGrid *m_grid;
    std::optional<SearchStatement> m_statement; // the last search, for sorting and re-reading
    HeaderSort m_sort;
};
