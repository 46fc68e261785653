/*
 * The shared frame of the search windows: date, amount and match-mode criteria, the query, print
 * and exit buttons, and a result grid with its pop-up menu. The range helpers and label() return
 * pieces for m_criteria, and finishLayout() must come after they are placed, since it builds the
 * Tab order from that layout. search() checks the amount boxes and builds a statement with
 * statement(), then runStatement() shows it in the grid behind a waiting dialog. The last
 * statement is kept, so header sorting and reread() run it again with an ORDER BY. The edit and
 * delete helpers act on the current row's key and then reread.
 */
#include "core/search/SearchWindow.h"

#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/SearchWaitingDialog.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/widgets/InputGuards.h"
#include "core/db/Database.h"
#include "core/platform/base/Clock.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"
#include "core/search/ExportGrid.h"
#include "core/search/SearchGrid.h"
#include "core/widgets/AmountEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shown in the waiting dialog for as long as a statement runs.
const QString WaitText = QStringLiteral("正在执行查询，请稍候...");

// The widgets of a layout that Tab reaches, grids row by row.
void collectFocusable(QLayout *layout, QList<QWidget *> &out)
{
    // Adds each widget that takes Tab focus, and recurses into nested layouts in their own order.
    auto take = [&out](QLayoutItem *item) {
        if (!item)
            return;
        if (QWidget *w = item->widget()) {
            // A widget spanning several grid cells is returned for each cell it covers, so it is
            // added only once.
            if ((w->focusPolicy() & Qt::TabFocus) && !out.contains(w))
                out << w;
        } else if (QLayout *l = item->layout()) {
            collectFocusable(l, out);
        }
    };
    // Grid layouts are walked row by row, then column by column, so Tab follows the on-screen
    // reading order and not the order items were added.
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                take(grid->itemAtPosition(r, c));
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        take(layout->itemAt(i));
}

} // namespace

SearchWindow::SearchWindow(const QVector<SearchColumn> &columns, const QString &keyField,
                           const QString &totalField, const QString &caption, const QString &dateLabel,
                           QWidget *parent)
    : QWidget(parent), m_caption(caption), m_totalField(totalField)
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);

    // Both dates start at today and stay disabled until the date check box is ticked.
    const QDate today = AppClock().today();
    m_dateCheck = new QCheckBox(dateLabel, this);
    m_dateCheck->setObjectName(QStringLiteral("CBDate"));
    m_dateFrom = new QDateEdit(today, this);
    m_dateFrom->setObjectName(QStringLiteral("DateBegin"));
    m_dateTo = new QDateEdit(today, this);
    m_dateTo->setObjectName(QStringLiteral("DateEnd"));
    for (QDateEdit *d : {m_dateFrom, m_dateTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        MakeSingleTabStop(d);
        d->setEnabled(false);
    }
    m_amountFrom = new AmountEdit(this);
    m_amountFrom->setObjectName(QStringLiteral("edMoney1"));
    m_amountTo = new AmountEdit(this);
    m_amountTo->setObjectName(QStringLiteral("edMoney2"));
    for (AmountEdit *e : {m_amountFrom, m_amountTo})
        e->setErrorMessage(AmountCriterionMessage());
    m_exactButton = new QRadioButton(QStringLiteral("精确查询"), this);
    m_exactButton->setObjectName(QStringLiteral("RzRadioButton1"));
    m_fuzzyButton = new QRadioButton(QStringLiteral("模糊查询"), this);
    m_fuzzyButton->setObjectName(QStringLiteral("RBBlur"));
    // Fuzzy matching is the default mode.
    m_fuzzyButton->setChecked(true);

    m_searchButton = NewButton(this, QStringLiteral("查询"), QStringLiteral("rBtnSearch"));
    m_printButton = NewButton(this, QStringLiteral("打印"), QStringLiteral("BtnPrint"));
    // Printing stays disabled until a query returns rows.
    m_printButton->setEnabled(false);
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    m_criteria = new QGridLayout;
    // The model is owned by the window, and the grid shows it.
    m_model = new SearchResultModel(columns, keyField, this);
    m_grid = new SearchGrid(m_model, this);
    m_resultView = m_grid->view();
    AddLeaveKeys(m_resultView);

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_grid->setPopupMenu(m_popupMenu);
    connect(m_resultView, &QTableView::doubleClicked, this, [this] { rowActivated(); });
    connect(m_grid, &SearchGrid::headerClicked, this, &SearchWindow::sortByColumn);
    connect(m_dateCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_dateFrom->setEnabled(on);
        m_dateTo->setEnabled(on);
    });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { search(); });
    connect(m_printButton, &QPushButton::clicked, this, &SearchWindow::printGrid);
    connect(m_exitButton, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {m_searchButton, m_printButton, m_exitButton});
    EnterNavigation::install(this);
}

QHBoxLayout *SearchWindow::dateRange()
{
    // The layout has no parent; the layout it is added to takes ownership.
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_dateFrom, 1);
    dates->addWidget(label(QStringLiteral("至")));
    dates->addWidget(m_dateTo, 1);
    return dates;
}

QHBoxLayout *SearchWindow::amountRange()
{
    auto *amounts = new QHBoxLayout;
    amounts->addWidget(m_amountFrom, 1);
    amounts->addWidget(label(QStringLiteral("至")));
    amounts->addWidget(m_amountTo, 1);
    return amounts;
}

QHBoxLayout *SearchWindow::matchMode()
{
    auto *mode = new QHBoxLayout;
    mode->addWidget(m_exactButton);
    mode->addWidget(m_fuzzyButton);
    return mode;
}

// Parented to the window, so it is freed along with it.
QLabel *SearchWindow::label(const QString &text)
{
    return new QLabel(text, this);
}

// The criteria and buttons come first in Tab order, then the result view; widgets added to
// m_criteria after this call are left out of that order.
void SearchWindow::finishLayout()
{
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_exitButton);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(m_criteria, 1);
    top->addSpacing(8);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    QList<QWidget *> order;
    collectFocusable(top, order);
    order << m_resultView;
    // Each widget is chained to the one before it.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

GridFooter *SearchWindow::footer() const
{
    return m_grid->footer();
}

// Returns false, and runs no query, when an amount box holds a problem or no statement can be
// built.
bool SearchWindow::search()
{
    // The amount boxes are checked again here, not only when they are left.
    for (AmountEdit *amount : {m_amountFrom, m_amountTo}) {
        const QString problem = amount->problem();
        if (!problem.isEmpty()) {
            ShowNotice(this, problem);
            amount->setFocus(Qt::OtherFocusReason);
            amount->selectAll();
            return false;
        }
    }
    QString error;
    // An empty result comes with the reason in error, which is shown as it stands.
    const auto found = statement(&error);
    if (!found) {
        ShowNotice(this, error);
        return false;
    }
    // Kept so that sorting and rereading run the same criteria again.
    m_statement = found;
    // A new search starts unsorted, and the header's sort indicator is cleared to match.
    m_sort.reset();
    m_grid->showSort(-1, false);
    return runStatement(*found, 0);
}

bool SearchWindow::runStatement(const SearchStatement &statement, qint64 selectKey)
{
    // The dialog is shown and refreshed before the query blocks, so it is painted while the query
    // runs.
    ShowSearchWaiting(WaitText);
    RefreshSearchWaiting();
    try {
        m_grid->showQuery(MainDb(), statement, m_totalField, selectKey);
    } catch (const DbError &) {
        CloseSearchWaiting();
        m_grid->clear();
        m_printButton->setEnabled(false);
        ShowNotice(this, QStringLiteral("查询出错！"));
        return false;
    }
    CloseSearchWaiting();
    m_printButton->setEnabled(hasRows());
    // The title carries the full row count of the result, not only the rows read so far.
    setWindowTitle(SearchCountCaption(m_caption, m_model->count()));
    return true;
}

void SearchWindow::sortByColumn(int column)
{
    if (!m_statement || column < 0 || column >= m_model->columns().size())
        return;
    // The sort state decides the direction from this click on the column.
    const bool descending = m_sort.click(column);
    runStatement(m_statement->orderedBy(m_model->columns(), column, descending), 0);
    m_grid->showSort(column, descending);
}

void SearchWindow::reread(qint64 selectKey)
{
    // Reruns with the current ordering and makes the row holding selectKey current.
    if (m_statement)
        runStatement(m_statement->orderedBy(m_model->columns(), m_sort.column(), m_sort.descending()), selectKey);
}

bool SearchWindow::hasRows() const
{
    return m_model->count() > 0 && m_model->rowCount() > 0;
}

qint64 SearchWindow::currentKey() const
{
    // Returns 0 when there are no rows or no current row, so callers treat 0 as no key.
    return hasRows() && m_grid->currentRow() >= 0 ? m_model->keyAt(m_grid->currentRow()) : 0;
}

void SearchWindow::editCurrentWith(const std::function<void(qint64 key)> &open)
{
    const qint64 key = currentKey();
    if (!key)
        return;
    open(key);
    // Rereading with the same key keeps the edited row current and shows its changed values.
    reread(key);
}

void SearchWindow::deleteCurrentWith(const std::function<void(qint64 key)> &remove)
{
    const qint64 key = currentKey();
    if (!key)
        return;
    if (!AskDelete(this))
        return;
    try {
        remove(key);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
    const int row = m_grid->currentRow();
    // The keys are read before the rows are reread, so they are old positions. Deleting row 5 of
    // 10 selects the key that was at row 6. Deleting row 9 of 10 finds row 10 outside the rows
    // (key 0), so it takes row 8. If neither exists, key 0 makes the first row current.
    reread(m_model->keyAt(row + 1) ? m_model->keyAt(row + 1) : m_model->keyAt(row - 1));
}

QAction *SearchWindow::addMenuItem(const QString &text, const char *name, const std::function<void()> &run)
{
    return AddMenuItem(m_popupMenu, text, name, this, run);
}

QString SearchWindow::exportToExcel()
{
    return ExportGridToExcel(m_caption, m_resultView);
}

void SearchWindow::printGrid()
{
    // The window title, which carries the row count, is the print job title; the margin is 12 mm.
    if (hasRows())
        m_grid->printPreview(m_caption, windowTitle(), 12);
}
