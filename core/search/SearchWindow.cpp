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

const QString WaitText = QStringLiteral("正在执行查询，请稍候...");

// The widgets of a layout that Tab reaches, grids row by row.
void collectFocusable(QLayout *layout, QList<QWidget *> &out)
{
    auto take = [&out](QLayoutItem *item) {
        if (!item)
            return;
        if (QWidget *w = item->widget()) {
            if ((w->focusPolicy() & Qt::TabFocus) && !out.contains(w))
                out << w;
        } else if (QLayout *l = item->layout()) {
            collectFocusable(l, out);
        }
    };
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

    const QDate today = AppClock().today();
    CBDate = new QCheckBox(dateLabel, this);
    CBDate->setObjectName(QStringLiteral("CBDate"));
    DateBegin = new QDateEdit(today, this);
    DateBegin->setObjectName(QStringLiteral("DateBegin"));
    DateEnd = new QDateEdit(today, this);
    DateEnd->setObjectName(QStringLiteral("DateEnd"));
    for (QDateEdit *d : {DateBegin, DateEnd}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        MakeSingleTabStop(d);
        d->setEnabled(false);
    }
    edMoney1 = new AmountEdit(this);
    edMoney1->setObjectName(QStringLiteral("edMoney1"));
    edMoney2 = new AmountEdit(this);
    edMoney2->setObjectName(QStringLiteral("edMoney2"));
    for (AmountEdit *e : {edMoney1, edMoney2})
        e->setErrorMessage(AmountCriterionMessage());
    RzRadioButton1 = new QRadioButton(QStringLiteral("精确查询"), this);
    RzRadioButton1->setObjectName(QStringLiteral("RzRadioButton1"));
    RBBlur = new QRadioButton(QStringLiteral("模糊查询"), this);
    RBBlur->setObjectName(QStringLiteral("RBBlur"));
    RBBlur->setChecked(true);

    rBtnSearch = NewButton(this, QStringLiteral("查询"), QStringLiteral("rBtnSearch"));
    BtnPrint = NewButton(this, QStringLiteral("打印"), QStringLiteral("BtnPrint"));
    BtnPrint->setEnabled(false);
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    m_criteria = new QGridLayout;
    m_model = new SearchResultModel(columns, keyField, this);
    m_grid = new SearchGrid(m_model, this);
    DBAdvGrid1 = m_grid->view();
    AddLeaveKeys(DBAdvGrid1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_grid->setPopupMenu(PopupMenu1);
    connect(DBAdvGrid1, &QTableView::doubleClicked, this, [this] { rowActivated(); });
    connect(m_grid, &SearchGrid::headerClicked, this, &SearchWindow::sortByColumn);
    connect(CBDate, &QCheckBox::toggled, this, [this](bool on) {
        DateBegin->setEnabled(on);
        DateEnd->setEnabled(on);
    });
    connect(rBtnSearch, &QPushButton::clicked, this, [this] { rBtnSearchClick(); });
    connect(BtnPrint, &QPushButton::clicked, this, &SearchWindow::printGrid);
    connect(rBtnExit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {rBtnSearch, BtnPrint, rBtnExit});
    EnterNavigation::install(this);
}

QHBoxLayout *SearchWindow::dateRange()
{
    auto *dates = new QHBoxLayout;
    dates->addWidget(DateBegin, 1);
    dates->addWidget(label(QStringLiteral("至")));
    dates->addWidget(DateEnd, 1);
    return dates;
}

QHBoxLayout *SearchWindow::amountRange()
{
    auto *amounts = new QHBoxLayout;
    amounts->addWidget(edMoney1, 1);
    amounts->addWidget(label(QStringLiteral("至")));
    amounts->addWidget(edMoney2, 1);
    return amounts;
}

QHBoxLayout *SearchWindow::matchMode()
{
    auto *mode = new QHBoxLayout;
    mode->addWidget(RzRadioButton1);
    mode->addWidget(RBBlur);
    return mode;
}

QLabel *SearchWindow::label(const QString &text)
{
    return new QLabel(text, this);
}

void SearchWindow::finishLayout()
{
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(rBtnSearch);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(rBtnExit);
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
    order << DBAdvGrid1;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

GridFooter *SearchWindow::footer() const
{
    return m_grid->footer();
}

bool SearchWindow::rBtnSearchClick()
{
    // The amount boxes are checked again here, not only when they are left.
    for (AmountEdit *amount : {edMoney1, edMoney2}) {
        const QString problem = amount->problem();
        if (!problem.isEmpty()) {
            ShowNotice(this, problem);
            amount->setFocus(Qt::OtherFocusReason);
            amount->selectAll();
            return false;
        }
    }
    QString error;
    const auto found = statement(&error);
    if (!found) {
        ShowNotice(this, error);
        return false;
    }
    m_statement = found;
    m_sort.reset();
    m_grid->showSort(-1, false);
    return runStatement(*found, 0);
}

bool SearchWindow::runStatement(const SearchStatement &statement, qint64 selectKey)
{
    ShowSearchWaiting(WaitText);
    RefreshSearchWaiting();
    try {
        m_grid->showResult(RunSearch(MainDb(), statement, m_totalField), m_totalField, selectKey);
    } catch (const DbError &) {
        CloseSearchWaiting();
        m_grid->clear();
        BtnPrint->setEnabled(false);
        ShowNotice(this, QStringLiteral("查询出错！"));
        return false;
    }
    CloseSearchWaiting();
    BtnPrint->setEnabled(hasRows());
    setWindowTitle(SearchCountCaption(m_caption, m_model->rowCount()));
    return true;
}

void SearchWindow::sortByColumn(int column)
{
    if (!m_statement || column < 0 || column >= m_model->columns().size())
        return;
    const bool descending = m_sort.click(column);
    runStatement(m_statement->orderedBy(m_model->columns(), column, descending), 0);
    m_grid->showSort(column, descending);
}

void SearchWindow::reread(qint64 selectKey)
{
    if (m_statement)
        runStatement(m_statement->orderedBy(m_model->columns(), m_sort.column(), m_sort.descending()), selectKey);
}

bool SearchWindow::hasRows() const
{
    return m_model->rowCount() > 0;
}

qint64 SearchWindow::currentKey() const
{
    return hasRows() && m_grid->currentRow() >= 0 ? m_model->keyAt(m_grid->currentRow()) : 0;
}

void SearchWindow::editCurrentWith(const std::function<void(qint64 key)> &open)
{
    const qint64 key = currentKey();
    if (!key)
        return;
    open(key);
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
    reread(m_model->keyAt(row + 1) ? m_model->keyAt(row + 1) : m_model->keyAt(row - 1));
}

QAction *SearchWindow::addMenuItem(const QString &text, const char *name, const std::function<void()> &run)
{
    return AddMenuItem(PopupMenu1, text, name, this, run);
}

QString SearchWindow::exportToExcel()
{
    return ExportGridToExcel(m_caption, DBAdvGrid1);
}

void SearchWindow::printGrid()
{
    if (hasRows())
        m_grid->printPreview(m_caption, windowTitle(), 12);
}
