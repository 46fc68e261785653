/*
 * Lists the debts or claims of one side and shows the selected one in four tabs: ledger, overview,
 * due plan and loan schedule. openList fetches rows from DebtStore into m_rows and the list model,
 * selects a row and calls loadTabs, which fills each tab for the current debt. m_rows, m_entries
 * and m_lines run parallel to the rows of their views, so a view's row number indexes them
 * directly. Action handlers open dialogs or call the store. On success they call refresh, which
 * reloads everything while keeping the selected debt and, when given, a ledger entry.
 */
#include "debts/DebtRegister.h"
#include "debts/annex/AnnexWindow.h"

#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/PickLists.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/base/Clock.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"
#include "debts/BadDebtsDialog.h"
#include "debts/DebtFields.h"
#include "debts/DebtPlanDialog.h"
#include "debts/DebtEditor.h"
#include "debts/DebtInputDialog.h"
#include "debts/LoanChangeDialog.h"
#include "core/search/ExportGrid.h"
#include "core/search/SearchGrid.h"
#include "ledger/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPushButton>
#include <QTextDocument>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using Entry = DebtEntryDialog;

namespace {

// The first cell of each list row carries the debt's id under this role.
constexpr int KeyRole = Qt::UserRole + 1;
const QColor LabelColour(250, 249, 243);
const QString Day = QStringLiteral("yyyy-MM-dd");

QTableView *newGrid(QWidget *parent, const QString &name, QStandardItemModel *model)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are the font height plus 8 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setDefaultSectionSize(84);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    AddLeaveKeys(view);
    return view;
}

QStandardItem *textItem(const QString &text)
{
    return new QStandardItem(text);
}

// A money cell: right-aligned, red below zero, invisible at zero when asked.
QStandardItem *moneyItem(const QTableView *view, const std::optional<Money> &value, bool hideZero)
{
    // A missing value gives an empty cell rather than a zero.
    auto *item = new QStandardItem(value ? value->toString(2) : QString());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A negative amount turns red. A zero with hideZero set is painted in the view's base colour,
    // so the cell still holds text but cannot be seen.
    if (value && *value < Money())
        item->setForeground(Qt::red);
    else if (value && value->isZero() && hideZero)
        item->setForeground(view->palette().base());
    return item;
}

QTableWidget *labelGrid(QWidget *parent, const QString &name, const QStringList &labels)
{
    // Column 0 holds the fixed labels on LabelColour, and column 1 holds the value cells that
    // setValue writes.
    auto *grid = new QTableWidget(int(labels.size()), 2, parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < labels.size(); ++r) {
        auto *label = new QTableWidgetItem(labels[r]);
        label->setBackground(LabelColour);
        grid->setItem(r, 0, label);
        grid->setItem(r, 1, new QTableWidgetItem);
    }
    return grid;
}

void setValue(QTableWidget *grid, int row, const QString &text)
{
    // The row must exist; labelGrid creates a value item for each label row.
    grid->item(row, 1)->setText(text);
}

QToolButton *toolButton(QToolBar *bar, const QString &text, const QString &name)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

} // namespace

DebtRegister::DebtRegister(DebtSide side, QWidget *parent)
    : QWidget(parent),
      m_mode(DebtModeOf(side)),
      m_store(MainDb(), m_mode)
{
    setObjectName(QStringLiteral("frmDebtMana"));
    setWindowTitle(m_mode.caption());
    const QString kind = m_mode.kind;
    const QString verb = m_mode.verb;
    const QString borrow = m_mode.borrowType();

    // Filter strip
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("RzPanel1"));
    m_byDate = new QCheckBox(borrow + QStringLiteral("日期"), strip);
    m_byDate->setObjectName(QStringLiteral("CBDate"));
    m_dateFrom = NewLongDateEdit(strip, QStringLiteral("DateBegin"));
    m_dateTo = NewLongDateEdit(strip, QStringLiteral("DateEnd"));
    m_dateFrom->setEnabled(false);
    m_dateTo->setEnabled(false);
    // The side's own party uses a pick list, which is filled with operators at the opening step
    // below. The other party and the guarantor use relation combos.
    if (m_mode.mode == 0) {
        m_debtorBox = NewPickCombo(strip, QStringLiteral("cmbDebtMan"));
        m_creditorBox = new RelationCombo(strip, QStringLiteral("cmbClaimsMan"));
    } else {
        m_debtorBox = new RelationCombo(strip, QStringLiteral("cmbDebtMan"));
        m_creditorBox = NewPickCombo(strip, QStringLiteral("cmbClaimsMan"));
    }
    m_guarantorBox = new RelationCombo(strip, QStringLiteral("cmbGuaranteeMan"));
    m_searchButton = NewButton(strip, QStringLiteral("查询"), QStringLiteral("rBtnSearch"));
    m_exitButton = NewButton(strip, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    m_newDebtButton = NewButton(strip, QStringLiteral("新增") + kind, QStringLiteral("BtnNewZW"));
    m_deleteDebtButton = NewButton(strip, QStringLiteral("删除") + kind, QStringLiteral("BtnDelZW"));
    auto *filters = new QGridLayout(strip);
    filters->setContentsMargins(4, 4, 4, 4);
    filters->addWidget(m_byDate, 0, 0);
    auto *period = new QHBoxLayout;
    period->addWidget(m_dateFrom, 1);
    period->addWidget(new QLabel(QStringLiteral("至"), strip));
    period->addWidget(m_dateTo, 1);
    filters->addLayout(period, 0, 1, 1, 3);
    filters->addWidget(m_searchButton, 0, 4);
    filters->addWidget(m_exitButton, 0, 5);
    auto *people = new QHBoxLayout;
    people->addWidget(new QLabel(QStringLiteral("债 务 人"), strip));
    people->addWidget(m_debtorBox, 1);
    people->addWidget(new QLabel(QStringLiteral("债 权 人"), strip));
    people->addWidget(m_creditorBox, 1);
    people->addWidget(new QLabel(QStringLiteral("担 保 人"), strip));
    people->addWidget(m_guarantorBox, 1);
    filters->addLayout(people, 1, 0, 1, 4);
    filters->addWidget(m_newDebtButton, 1, 4);
    filters->addWidget(m_deleteDebtButton, 1, 5);
    filters->setColumnStretch(1, 1);

    // Debt list
    m_list = new QStandardItemModel(0, 9, this);
    m_list->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("债务人"), QStringLiteral("债权人"),
                                       QStringLiteral("担保人"), QStringLiteral("币种"), m_mode.borrowAmountWord(),
                                       QStringLiteral("已") + verb + QStringLiteral("本金"), QStringLiteral("坏账金额"),
                                       QStringLiteral("剩余本金")});
    m_debtGrid = newGrid(this, QStringLiteral("DBAdvGrid1"), m_list);
    m_listTotals = new QLabel(this);
    m_listTotals->setObjectName(QStringLiteral("lblListTotals"));
    m_listMenu = new QMenu(this);
    m_listMenu->addAction(QStringLiteral("新增") + kind, this, &DebtRegister::newDebt);
    m_listMenu->addSeparator();
    m_listMenu->addAction(QStringLiteral("删除") + kind, this, &DebtRegister::deleteDebt);
    auto *listPanel = new QWidget(this);
    auto *listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_debtGrid, 1);
    listLayout->addWidget(m_listTotals);

    // Tabs
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("RzPageControl1"));
    // ledger
    auto *ledgerTab = new QWidget(m_tabs);
    auto *bar = new QToolBar(ledgerTab);
    m_repayButton = toolButton(bar, verb + QStringLiteral("款"), QStringLiteral("rfbHK"));
    m_planButton = toolButton(bar, m_mode.planWord(), QStringLiteral("rfbHKJH"));
    m_borrowButton = toolButton(bar, borrow, QStringLiteral("frbJR"));
    m_writeOffButton = toolButton(bar, QStringLiteral("坏账"), QStringLiteral("rfbBadDebts"));
    bar->addSeparator();
    m_editEntryButton = toolButton(bar, QStringLiteral("修改"), QStringLiteral("rfbEdit"));
    m_deleteEntryButton = toolButton(bar, QStringLiteral("删除"), QStringLiteral("rfbdel"));
    // These ten columns match the ten items appended for each entry in loadLedger.
    m_ledger = new QStandardItemModel(0, 10, this);
    m_ledger->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("交易类型"), m_mode.borrowAmountWord(),
                                         m_mode.principalHeader(), m_mode.interestHeader(), QStringLiteral("本息合计"),
                                         QStringLiteral("剩余本金"), QStringLiteral("附件数"), QStringLiteral("抵押物"),
                                         QStringLiteral("说明")});
    m_ledgerGrid = newGrid(ledgerTab, QStringLiteral("DBAdvGrid2"), m_ledger);
    m_ledgerTotals = new QLabel(ledgerTab);
    m_ledgerTotals->setObjectName(QStringLiteral("lblLedgerTotals"));
    m_ledgerMenu = new QMenu(this);
    m_ledgerMenu->addAction(QStringLiteral("修改"), this, &DebtRegister::editEntry);
    m_ledgerMenu->addAction(QStringLiteral("删除"), this, &DebtRegister::deleteEntry);
    m_ledgerMenu->addSeparator();
    m_ledgerMenu->addAction(verb + QStringLiteral("款"), this, &DebtRegister::newRepayment);
    m_ledgerMenu->addAction(m_mode.planWord(), this, &DebtRegister::openPlan);
    m_ledgerMenu->addAction(borrow, this, &DebtRegister::newBorrowing);
    m_ledgerMenu->addAction(QStringLiteral("坏账"), this, &DebtRegister::newWriteOff);
    m_ledgerMenu->addSeparator();
    m_ledgerMenu->addAction(QStringLiteral("附件"), this, &DebtRegister::openAttachments)
        ->setObjectName(QStringLiteral("actAnnex"));
    auto *ledgerLayout = new QVBoxLayout(ledgerTab);
    ledgerLayout->setContentsMargins(0, 0, 0, 0);
    ledgerLayout->addWidget(bar);
    ledgerLayout->addWidget(m_ledgerGrid, 1);
    ledgerLayout->addWidget(m_ledgerTotals);
    m_tabs->addTab(ledgerTab, QStringLiteral("记账"));
    // overview
    auto *overviewTab = new QWidget(m_tabs);
    m_deleteInfoButton = NewButton(overviewTab, QStringLiteral("删除信息"), QStringLiteral("rfbInfoEdit"));
    // The nine labels are filled in this order from the values list in loadOverview.
    m_propertiesGrid = labelGrid(overviewTab, QStringLiteral("AdvStringGrid1"),
                               {kind + QStringLiteral("名称"), QStringLiteral("说明"), QStringLiteral("币种"),
                                borrow + QStringLiteral("初始本金"), borrow + QStringLiteral("日期"),
                                verb + QStringLiteral("款期限"), QStringLiteral("债务人"), QStringLiteral("债权人"),
                                QStringLiteral("担保人")});
    // Row 0 takes the remaining principal and row 1 the last entry date.
    m_stateGrid = labelGrid(overviewTab, QStringLiteral("AdvStringGrid2"),
                               {kind + QStringLiteral("余额"), QStringLiteral("最后记账日")});
    auto *groups = new QHBoxLayout;
    for (auto [title, grid] : {std::pair{kind + QStringLiteral("属性"), m_propertiesGrid},
                               std::pair{kind + QStringLiteral("状态"), m_stateGrid}}) {
        auto *box = new QGroupBox(title, overviewTab);
        auto *l = new QVBoxLayout(box);
        l->addWidget(grid);
        groups->addWidget(box, 1);
    }
    auto *overviewLayout = new QVBoxLayout(overviewTab);
    overviewLayout->addWidget(m_deleteInfoButton, 0, Qt::AlignLeft);
    overviewLayout->addLayout(groups, 1);
    m_tabs->addTab(overviewTab, kind + QStringLiteral("概览"));
    // plan
    m_planGrid = new QTableWidget(0, 6, m_tabs);
    m_planGrid->setObjectName(QStringLiteral("AdvStringGrid3"));
    m_planGrid->setHorizontalHeaderLabels({QStringLiteral("状态"), QStringLiteral("到期日期"), QStringLiteral("描述"),
                                               QStringLiteral("金额"), QString(), QStringLiteral("操作")});
    m_planGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_planGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_planGrid->verticalHeader()->hide();
    m_planGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_planGrid->verticalHeader()->setDefaultSectionSize(m_planGrid->fontMetrics().height() + 14);
    // This is tab index 2; loadPlan rewrites its text to show whether a plan is due.
    m_tabs->addTab(m_planGrid, QStringLiteral("计划(0个到期)"));
    // schedule of a bank loan
    auto *scheduleTab = new QWidget(m_tabs);
    scheduleTab->setObjectName(QStringLiteral("tabSchedule"));
    m_schedule = new QStandardItemModel(0, 7, this);
    m_schedule->setHorizontalHeaderLabels({QStringLiteral("期数"), verb + QStringLiteral("款日期"),
                                           verb + QStringLiteral("款额"), QStringLiteral("本金"), QStringLiteral("利息"),
                                           QStringLiteral("剩余本金"), QStringLiteral("状态")});
    // Each column is tagged with its kind under ColumnKindRole on the header, for code that reads
    // that role from the model.
    const ColumnKind kinds[] = {ColumnKind::Text, ColumnKind::Date, ColumnKind::Money, ColumnKind::Money,
                                ColumnKind::Money, ColumnKind::Money, ColumnKind::Text};
    for (int c = 0; c < 7; ++c)
        m_schedule->setHeaderData(c, Qt::Horizontal, int(kinds[c]), SearchResultModel::ColumnKindRole);
    m_scheduleGrid = newGrid(scheduleTab, QStringLiteral("gridSchedule"), m_schedule);
    m_scheduleGrid->horizontalHeader()->setStretchLastSection(false);
    m_scheduleGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_scheduleTotals = new QLabel(scheduleTab);
    m_scheduleTotals->setObjectName(QStringLiteral("lblScheduleTotals"));
    m_scheduleTotals->setWordWrap(true);
    m_exportScheduleButton = NewButton(scheduleTab, QStringLiteral("导出"), QStringLiteral("btnScheduleExport"));
    m_printScheduleButton = NewButton(scheduleTab, QStringLiteral("打印"), QStringLiteral("btnSchedulePrint"));
    m_prepayButton = NewButton(scheduleTab, PrepaymentWord(m_mode), QStringLiteral("btnPrepay"));
    m_rateButton = NewButton(scheduleTab, RateChangeWord, QStringLiteral("btnRateChange"));
    m_deleteChangeButton = NewButton(scheduleTab, QStringLiteral("删除调整"), QStringLiteral("btnDeleteChange"));
    auto *scheduleBar = new QHBoxLayout;
    scheduleBar->addWidget(m_scheduleTotals, 1);
    scheduleBar->addWidget(m_prepayButton);
    scheduleBar->addWidget(m_rateButton);
    scheduleBar->addWidget(m_deleteChangeButton);
    scheduleBar->addWidget(m_exportScheduleButton);
    scheduleBar->addWidget(m_printScheduleButton);
    auto *scheduleLayout = new QVBoxLayout(scheduleTab);
    scheduleLayout->setContentsMargins(0, 0, 0, 0);
    scheduleLayout->addWidget(m_scheduleGrid, 1);
    scheduleLayout->addLayout(scheduleBar);
    // This is tab index 3, which addChange brings forward after a change is stored.
    m_tabs->addTab(scheduleTab, verb + QStringLiteral("款明细"));

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(listPanel);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(strip);
    layout->addWidget(splitter, 1);
    resize(780, 540);

    connect(m_byDate, &QCheckBox::toggled, m_dateFrom, &QWidget::setEnabled);
    connect(m_byDate, &QCheckBox::toggled, m_dateTo, &QWidget::setEnabled);
    connect(m_searchButton, &QPushButton::clicked, this, &DebtRegister::search);
    connect(m_exitButton, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    connect(m_newDebtButton, &QPushButton::clicked, this, &DebtRegister::newDebt);
    connect(m_deleteDebtButton, &QPushButton::clicked, this, &DebtRegister::deleteDebt);
    connect(m_repayButton, &QToolButton::clicked, this, &DebtRegister::newRepayment);
    connect(m_planButton, &QToolButton::clicked, this, &DebtRegister::openPlan);
    connect(m_borrowButton, &QToolButton::clicked, this, &DebtRegister::newBorrowing);
    connect(m_writeOffButton, &QToolButton::clicked, this, &DebtRegister::newWriteOff);
    connect(m_editEntryButton, &QToolButton::clicked, this, &DebtRegister::editEntry);
    connect(m_deleteEntryButton, &QToolButton::clicked, this, &DebtRegister::deleteEntry);
    // The overview's delete button removes the current ledger entry, the same as the ledger's
    // delete.
    connect(m_deleteInfoButton, &QPushButton::clicked, this, &DebtRegister::deleteEntry);
    connect(m_exportScheduleButton, &QPushButton::clicked, this, &DebtRegister::exportSchedule);
    connect(m_printScheduleButton, &QPushButton::clicked, this, &DebtRegister::printSchedule);
    connect(m_prepayButton, &QPushButton::clicked, this, &DebtRegister::prepay);
    connect(m_rateButton, &QPushButton::clicked, this, &DebtRegister::changeRate);
    connect(m_deleteChangeButton, &QPushButton::clicked, this, &DebtRegister::deleteChange);
    // The delete-change button is enabled only while the current schedule line is a prepayment or
    // rate change.
    connect(m_scheduleGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        m_deleteChangeButton->setEnabled(i.isValid() && i.row() < m_lines.size() && m_lines[i.row()].isChange());
    });
    connect(m_debtGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_listMenu->popup(m_debtGrid->viewport()->mapToGlobal(p)); });
    connect(m_ledgerGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_ledgerMenu->popup(m_ledgerGrid->viewport()->mapToGlobal(p)); });
    connect(m_ledgerGrid, &QAbstractItemView::doubleClicked, this, &DebtRegister::editEntry);
    // openList sets m_loading while it rebuilds the model, so tabs are not loaded for each
    // intermediate row. It then calls loadTabs itself once.
    connect(m_debtGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_loading)
            loadTabs();
    });
    AddStandardButtonKeys(this, {m_searchButton, m_exitButton, m_newDebtButton, m_deleteDebtButton});

    // Opening
    m_tabs->setCurrentIndex(0);
    try {
        QComboBox *own = m_mode.mode == 0 ? m_debtorBox : m_creditorBox;
        // A blank first entry leaves the filter off.
        FillComboWithBlank(own, OperatorItems(MainDb()));
        own->setCurrentIndex(0);
    } catch (const DbError &e) {
        ShowNotice(this, QStringLiteral("读取数据出错！") + e.text());
    }
    try {
        DebtStore::EnsureIndex(MainDb());
    } catch (const DbError &) {
        // Only the sums' speed depends on it; a file another program keeps
        // busy gets it next time.
    }
    // Both dates start at today, but they stay disabled until the date box is ticked.
    m_dateFrom->setDate(AppClock().today());
    m_dateTo->setDate(AppClock().today());
    // The window opens on the unfiltered list.
    openList(false);
}

void DebtRegister::openList(bool filtered, qint64 selectId)
{
    // The mode is remembered so refresh and deleteDebt reload with the same filtering.
    m_filtered = filtered;
    // The filter is always built from the strip but passed to the store only for a filtered read.
    DebtFilter filter;
    filter.byDate = m_byDate->isChecked();
    filter.from = m_dateFrom->date();
    filter.to = m_dateTo->date();
    filter.debtMan = m_debtorBox->currentText();
    filter.claimsMan = m_creditorBox->currentText();
    filter.guaranteeMan = m_guarantorBox->currentText();
    try {
        m_rows = m_store.debts(filtered ? &filter : nullptr);
    } catch (const DbError &e) {
        ShowNotice(this, (filtered ? QStringLiteral("查询失败！") : QStringLiteral("读取数据出错！")) + e.text());
        // After a failed read the list is emptied rather than left showing stale rows.
        m_rows.clear();
    }
    m_loading = true;
    m_list->removeRows(0, m_list->rowCount());
    // When selectId is 0 or not found, the first row is selected.
    int selectRow = 0;
    for (const DebtListRow &r : m_rows) {
        if (r.id == selectId)
            selectRow = m_list->rowCount();
        QList<QStandardItem *> items{textItem(r.name),
                                     textItem(r.debtMan),
                                     textItem(r.claimsMan),
                                     textItem(r.guaranteeMan),
                                     textItem(r.currency),
                                     moneyItem(m_debtGrid, r.borrowed, true),
                                     moneyItem(m_debtGrid, r.repaid, true),
                                     moneyItem(m_debtGrid, r.writtenOff, true),
                                     moneyItem(m_debtGrid, r.remaining, false)};
        items[0]->setData(r.id, KeyRole);
        m_list->appendRow(items);
    }
    const DebtListTotals t = TotalDebts(m_rows);
    const QString verb = m_mode.verb;
    m_listTotals->setText(QStringLiteral("已%1本金合计：%2    坏账金额合计：%3    剩余本金合计：%4")
                               .arg(verb, t.repaid.toString(2), t.writtenOff.toString(2), t.remaining.toString(2)));
    // Setting the index fires currentRowChanged, which is ignored while loading. The explicit
    // loadTabs below also covers the case where the row number does not change.
    if (!m_rows.isEmpty())
        m_debtGrid->setCurrentIndex(m_list->index(selectRow, 0));
    m_loading = false;
    loadTabs();
}

void DebtRegister::search()
{
    openList(true);
}

const DebtListRow *DebtRegister::currentRow() const
{
    const QModelIndex i = m_debtGrid->currentIndex();
    if (!i.isValid() || i.row() >= m_rows.size())
        return nullptr;
    // The pointer points into m_rows and is invalid after the next openList.
    return &m_rows[i.row()];
}

qint64 DebtRegister::currentDebt() const
{
    const DebtListRow *r = currentRow();
    // 0 stands for no debt; the loaders treat it as empty and clear their tabs.
    return r ? r->id : 0;
}

qint64 DebtRegister::currentEntry() const
{
    const QModelIndex i = m_ledgerGrid->currentIndex();
    if (!i.isValid() || i.row() >= m_entries.size())
        return 0;
    return m_entries[i.row()].id;
}

bool DebtRegister::selectDebt(qint64 id)
{
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].id == id) {
            m_debtGrid->setCurrentIndex(m_list->index(r, 0));
            return true;
        }
    }
    return false;
}

bool DebtRegister::selectEntry(qint64 id)
{
    for (int r = 0; r < m_entries.size(); ++r) {
        if (m_entries[r].id == id) {
            m_ledgerGrid->setCurrentIndex(m_ledger->index(r, 0));
            return true;
        }
    }
    return false;
}

void DebtRegister::refresh(qint64 entryId)
{
    // The list is reopened with the same filtering, and the debt that was current is selected
    // again.
    openList(m_filtered, currentDebt());
    // loadTabs has already selected the first entry, so the given entry is selected afterwards if
    // it is still there.
    if (entryId)
        selectEntry(entryId);
}

void DebtRegister::loadTabs()
{
    const qint64 debt = currentDebt();
    try {
        // The ledger loads first because loadSchedule matches repayments against the m_entries it
        // fills.
        loadLedger(debt, 0);
        loadOverview(debt);
        loadPlan(debt);
        loadSchedule(debt);
    } catch (const DbError &e) {
        ShowNotice(this, QStringLiteral("读取数据出错！错误提示：") + e.text());
    }
}

void DebtRegister::loadLedger(qint64 debt, qint64 selectEntryId)
{
    m_ledger->removeRows(0, m_ledger->rowCount());
    m_entries.clear();
    DebtLedger ledger;
    // With no debt the empty DebtLedger leaves the grid empty and the totals at zero.
    if (debt)
        ledger = m_store.ledger(debt);
    m_entries = ledger.rows;
    for (const DebtLedgerRow &e : m_entries) {
        auto *attachments = new QStandardItem(QString::number(e.attachments));
        attachments->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A count of zero is painted in the base colour, so only real attachment counts show.
        if (e.attachments == 0)
            attachments->setForeground(m_ledgerGrid->palette().base());
        m_ledger->appendRow({textItem(e.date.toString(Day)), textItem(e.type),
                             moneyItem(m_ledgerGrid, e.borrowed, true), moneyItem(m_ledgerGrid, e.principal, true),
                             moneyItem(m_ledgerGrid, e.interest, true), moneyItem(m_ledgerGrid, e.sum(), true),
                             moneyItem(m_ledgerGrid, e.remaining, false), attachments, textItem(e.collateral),
                             textItem(e.note)});
    }
    const QString verb = m_mode.verb;
    m_ledgerTotals->setText(QStringLiteral("已%1本金合计：%2    已%1利息合计：%3    已%1本息合计：%4")
                                 .arg(verb, ledger.principalSum.toString(2), ledger.interestSum.toString(2),
                                      (ledger.principalSum + ledger.interestSum).toString(2)));
    // If the requested entry is not found, including an id of 0, the first entry is selected.
    if (!m_entries.isEmpty() && !selectEntry(selectEntryId))
        m_ledgerGrid->setCurrentIndex(m_ledger->index(0, 0));
}

void DebtRegister::loadOverview(qint64 debt)
{
    // Every value cell is cleared first, so a missing debt or a failed read leaves no old values.
    for (QTableWidget *g : {m_propertiesGrid, m_stateGrid})
        for (int r = 0; r < g->rowCount(); ++r)
            setValue(g, r, QString());
    if (!debt)
        return;
    const DebtOverview o = m_store.overview(debt);
    const QStringList values{o.name,
                             o.note,
                             o.currency,
                             o.firstAmount ? o.firstAmount->toString(2) : QString(),
                             o.firstDate.toString(Day),
                             o.term,
                             o.debtMan,
                             o.claimsMan,
                             o.guaranteeMan};
    for (int r = 0; r < values.size(); ++r)
        setValue(m_propertiesGrid, r, values[r]);
    const DebtListRow *row = currentRow();
    // The balance is taken from the list row, not from the overview read.
    setValue(m_stateGrid, 0, row ? row->remaining.toString(2) : QString());
    setValue(m_stateGrid, 1, o.lastEntryDate.toString(Day));
}

void DebtRegister::loadPlan(qint64 debt)
{
    m_planGrid->setRowCount(0);
    m_tabs->setTabText(2, QStringLiteral("计划(0个到期)"));
    if (!debt)
        return;
    const auto plan = m_store.plan(debt);
    const QDate today = AppClock().today();
    // PlanStateOn derives the state from the next date, the reminder days and today. A debt
    // without a plan counts as None.
    const PlanState state = plan ? PlanStateOn(plan->next, plan->reminderDays, today) : PlanState::None;
    // The plan tab shows a row only when the plan is due or nearly due.
    if (state != PlanState::Due && state != PlanState::DueSoon)
        return;
    const DebtListRow *row = currentRow();
    m_planGrid->setRowCount(1);
    // By default the amount due is the per-payment principal plus the plan's due interest.
    Money amount = plan->principal + plan->dueInterest();
    // A bank loan's plan is due its scheduled instalment.
    if (plan->isLoan()) {
        const auto loan = m_store.firstBorrowing(debt);
        const LoanSchedule schedule = plan->schedule(loan ? loan->first : Money());
        // If the schedule has no instalment with that number, the default amount stays.
        if (const LoanInstalment *due = schedule.instalment(plan->dueInstalment()))
            amount = due->payment;
    }
    const QStringList cells{PlanStateName(state), plan->next.toString(Day), row ? row->note : QString(),
                            amount.toString(2)};
    for (int c = 0; c < cells.size(); ++c)
        m_planGrid->setItem(0, c, new QTableWidgetItem(cells[c]));
    // Cell (0, 3) exists because the cells list has four entries.
    m_planGrid->item(0, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The button widget is made anew on each load. setRowCount(0) at the top removes the row
    // together with its cell widget.
    auto *buttons = new QWidget(m_planGrid);
    auto *l = new QHBoxLayout(buttons);
    l->setContentsMargins(2, 1, 2, 1);
    const struct
    {
        QString text;
        QString name;
        void (DebtRegister::*run)();
    } actions[] = {{QStringLiteral("执行"), QStringLiteral("btnPlanExecute"), &DebtRegister::executePlan},
                   {QStringLiteral("修改"), QStringLiteral("btnPlanEdit"), &DebtRegister::openPlan},
                   {QStringLiteral("跳过"), QStringLiteral("btnPlanSkip"), &DebtRegister::skipPlan}};
    for (const auto &a : actions) {
        QPushButton *b = NewButton(buttons, a.text, a.name);
        // Each button acts on the current debt through a member-function pointer, so the three
        // share one connect.
        connect(b, &QPushButton::clicked, this, a.run);
        l->addWidget(b);
    }
    m_planGrid->setCellWidget(0, 5, buttons);
    m_planGrid->resizeColumnToContents(5);
    m_tabs->setTabText(2, QStringLiteral("计划(1个到期)"));
}

void DebtRegister::loadSchedule(qint64 debt)
{
    m_schedule->removeRows(0, m_schedule->rowCount());
    m_lines.clear();
    m_scheduleTotals->clear();
    const auto plan = debt ? m_store.plan(debt) : std::nullopt;
    const bool loan = plan && plan->isLoan();
    // Prepayment and rate changes are offered only for loan plans. addChange relies on the prepay
    // button's enabled state for this.
    m_prepayButton->setEnabled(loan);
    m_rateButton->setEnabled(loan);
    m_deleteChangeButton->setEnabled(false);
    if (!loan) {
        m_scheduleTotals->setText(QStringLiteral("只有按等额本息或等额本金") + m_mode.verb
                                  + QStringLiteral("款的计划才有明细。"));
        return;
    }
    const auto first = m_store.firstBorrowing(debt);
    const LoanSchedule schedule = plan->schedule(first ? first->first : Money());
    // ScheduleLines merges the computed instalments with the plan's stored changes into the rows
    // shown here.
    m_lines = ScheduleLines(schedule, plan->changes);
    // Prepayments are repayments of the ledger that pay no instalment.
    const QSet<qint64> prepayments = PrepaymentEntries(plan->changes);
    QList<Money> repayments;
    // Repayment interest amounts are collected in ledger order. MatchRepayments uses them to
    // decide which instalments count as paid.
    for (const DebtLedgerRow &e : m_entries)
        if (e.type == m_mode.repayType() && !prepayments.contains(e.id))
            repayments << e.interest;
    const LoanProgress progress = MatchRepayments(schedule, repayments);
    // Paid instalments use the palette's disabled text colour.
    const QColor paidColour = m_scheduleGrid->palette().color(QPalette::Disabled, QPalette::Text);
    const QColor changeColour(0, 0, 160);
    auto money = [this](Money m) {
        QStandardItem *item = moneyItem(m_scheduleGrid, m, false);
        item->setData(QVariant::fromValue(m), SearchResultModel::FieldValueRole);
        return item;
    };
    const QString verb = m_mode.verb;
    for (const LoanScheduleLine &line : m_lines) {
        const LoanInstalment &i = line.instalment;
        QList<QStandardItem *> items;
        // A rate change fills only the label, date and state columns; the state column shows the
        // new rate to four decimals.
        if (line.kind == LoanScheduleLine::Kind::Rate) {
            items = {textItem(RateChangeWord), textItem(i.due.toString(Day)), textItem(QString()), textItem(QString()),
                     textItem(QString()), textItem(QString()),
                     textItem(QStringLiteral("年利率") + PlainNumber(line.change.rate, 4) + QStringLiteral("%"))};
        } else {
            const bool paid = progress.isPaid(i);
            QString state = paid ? QStringLiteral("已") + verb : QStringLiteral("未") + verb;
            // A prepayment line's state shows whether it kept the term or the payment amount.
            if (line.kind == LoanScheduleLine::Kind::Prepayment)
                state = line.change.keepTerm ? QStringLiteral("期限不变") : verb + QStringLiteral("款额不变");
            // When the schedule reports a problem, the interest and balance cells stay blank and
            // the totals line shows the problem instead.
            const bool shown = schedule.problem.isEmpty();
            items = {textItem(line.isChange() ? PrepaymentWord(m_mode) : QString::number(i.number)),
                     textItem(i.due.toString(Day)), money(i.payment), money(i.principal),
                     shown ? money(i.interest) : textItem(QString()), shown ? money(i.balance) : textItem(QString()),
                     textItem(state)};
            if (paid)
                for (QStandardItem *item : items)
                    item->setForeground(paidColour);
        }
        // The due date is stored as a QDate beside its text, as the money cells store Money, for
        // readers of FieldValueRole.
        items[1]->setData(i.due, SearchResultModel::FieldValueRole);
        if (line.isChange()) {
            for (QStandardItem *item : items) {
                // Change lines are drawn in blue, which overrides the paid colour, and carry their
                // note as a tooltip.
                item->setForeground(changeColour);
                if (!line.change.note.isEmpty())
                    item->setToolTip(line.change.note);
            }
        }
        m_schedule->appendRow(items);
    }
    if (!schedule.problem.isEmpty()) {
        m_scheduleTotals->setText(schedule.problem);
        return;
    }
    // For example, "共36期，已还5期" means 36 instalments, 5 of them matched as paid. The interest total
    // is paid plus still to come.
    m_scheduleTotals->setText(QStringLiteral("共%1期，已%2%3期    已%2利息：%4    待%2利息：%5    利息合计：%6")
                                  .arg(QString::number(schedule.instalmentCount()), verb, QString::number(progress.paid),
                                       progress.interestPaid.toString(2), progress.interestToCome.toString(2),
                                       (progress.interestPaid + progress.interestToCome).toString(2)));
}

void DebtRegister::prepay()
{
    addChange(DebtPlanChange::Kind::Prepayment);
}

void DebtRegister::changeRate()
{
    addChange(DebtPlanChange::Kind::Rate);
}

void DebtRegister::addChange(DebtPlanChange::Kind kind)
{
    const DebtListRow *row = currentRow();
    // The prepay button is enabled only when loadSchedule found a loan plan, so neither kind of
    // change can be added to any other plan.
    if (!row || !m_prepayButton->isEnabled())
        return;
    if (ShowLoanChangeDialog(this, m_mode.side(), kind, row->id, row->name)) {
        refresh();
        m_tabs->setCurrentIndex(3);
    }
}

void DebtRegister::deleteChange()
{
    const QModelIndex i = m_scheduleGrid->currentIndex();
    // Only change lines can be deleted here; instalment lines and stale selections are ignored.
    if (!currentRow() || !i.isValid() || i.row() >= m_lines.size() || !m_lines[i.row()].isChange())
        return;
    const DebtPlanChange change = m_lines[i.row()].change;
    // Deleting a prepayment also removes its repayment record, and the question says so.
    const QString text = change.isPrepayment()
                             ? QStringLiteral("确定要删除%1日的%2吗？其%3记录一并删除。")
                                   .arg(change.date.toString(Day), PrepaymentWord(m_mode), m_mode.repayType())
                             : QStringLiteral("确定要删除%1日的%2吗？").arg(change.date.toString(Day), RateChangeWord);
    if (!AskDelete(this, text))
        return;
    try {
        m_store.deletePlanChange(change.id);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
    refresh();
}

void DebtRegister::exportSchedule()
{
    const DebtListRow *row = currentRow();
    // With no debt selected or an empty schedule there is nothing to export.
    if (!row || m_schedule->rowCount() == 0)
        return;
    ExportGridToExcel(row->name + m_mode.verb + QStringLiteral("款明细"), m_scheduleGrid, m_mode.verb + QStringLiteral("款明细"));
}

void DebtRegister::printSchedule()
{
    const DebtListRow *row = currentRow();
    if (!row || m_schedule->rowCount() == 0)
        return;
    const QString title = row->name + m_mode.verb + QStringLiteral("款明细");
    QString html = QStringLiteral("<h3 align=\"center\">%1</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                  "width=\"100%\"><tr>")
                       .arg(title.toHtmlEscaped());
    for (int c = 0; c < m_schedule->columnCount(); ++c)
        html += QStringLiteral("<th>%1</th>").arg(m_schedule->headerData(c, Qt::Horizontal).toString().toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (int r = 0; r < m_schedule->rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < m_schedule->columnCount(); ++c) {
            // Columns 2 to 5 hold money and are right-aligned. All cell text is HTML-escaped.
            const bool number = c >= 2 && c <= 5;
            html += QStringLiteral("<td%1>%2</td>")
                        .arg(number ? QStringLiteral(" align=\"right\"") : QString(),
                             m_schedule->item(r, c)->text().toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    // The totals line, or the schedule's problem text, is printed under the table.
    html += QStringLiteral("</table><p>%1</p>").arg(m_scheduleTotals->text().toHtmlEscaped());
    QTextDocument doc;
    doc.setHtml(html);
    // The page is A4 portrait with 15 mm margins; QPageLayout measures in millimetres by default.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15));
    PrintReportDocument(this, doc, layout, title, m_mode.verb + QStringLiteral("款明细"), ReportAction::Preview);
}

void DebtRegister::newDebt()
{
    if (ShowDebtInputDialog(this, m_mode.side()))
        openList(true);
}

void DebtRegister::deleteDebt()
{
    const DebtListRow *row = currentRow();
    if (!row)
        return;
    if (!AskDelete(this, QStringLiteral("确认要删除名称为：") + row->name + QStringLiteral("的") + m_mode.kind
                             + QStringLiteral("吗？")))
        return;
    try {
        m_store.deleteDebt(row->id);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
    // The deleted debt is gone, so the first row of the reloaded list becomes current.
    openList(m_filtered);
}

void DebtRegister::newRepayment()
{
    if (const DebtListRow *row = currentRow())
        if (ShowDebtEditor(this, m_mode.side(), Entry::Kind::Repayment, Entry::Purpose::New, 0, row->id, row->name, false))
            refresh();
}

void DebtRegister::newBorrowing()
{
    if (const DebtListRow *row = currentRow())
        if (ShowDebtEditor(this, m_mode.side(), Entry::Kind::Borrowing, Entry::Purpose::New, 0, row->id, row->name, false))
            refresh();
}

void DebtRegister::newWriteOff()
{
    if (const DebtListRow *row = currentRow())
        if (ShowBadDebtsDialog(this, m_mode.side(), Entry::Purpose::New, 0, row->id, row->name))
            refresh();
}

void DebtRegister::openPlan()
{
    const DebtListRow *row = currentRow();
    if (!row)
        return;
    DebtPlanDialog window(m_mode.side(), row->id, this);
    window.exec();
    // The plan tab shows the changed plan at once.
    if (window.saved())
        refresh();
}

void DebtRegister::editEntry()
{
    const DebtListRow *row = currentRow();
    const qint64 entry = currentEntry();
    if (!row || !entry)
        return;
    // currentEntry has confirmed that the ledger index is valid and in range.
    const QString type = m_entries[m_ledgerGrid->currentIndex().row()].type;
    bool stored = false;
    // Borrowing and repayment entries open in the entry editor; any other type opens in the
    // bad-debt dialog.
    if (type == m_mode.borrowType() || type == m_mode.repayType())
        stored = ShowDebtEditor(this, m_mode.side(), type == m_mode.borrowType() ? Entry::Kind::Borrowing : Entry::Kind::Repayment,
                                Entry::Purpose::Change, entry, row->id, row->name, false);
    else
        stored = ShowBadDebtsDialog(this, m_mode.side(), Entry::Purpose::Change, entry, row->id, row->name);
    if (stored)
        refresh(entry);
}

void DebtRegister::deleteEntry()
{
    const qint64 entry = currentEntry();
    if (!currentRow() || !entry)
        return;
    if (!AskDelete(this, QStringLiteral("确定要删除此") + m_mode.kind + QStringLiteral("信息吗？")))
        return;
    try {
        m_store.deleteTransaction(entry);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
    refresh();
}

void DebtRegister::openAttachments()
{
    const qint64 entry = currentEntry();
    if (!currentRow() || !entry)
        return;
    ShowAnnexWindow(this, entry);
    // The window reloads whatever happens in the attachment window, so the attachment count stays
    // current.
    refresh(entry);
}

void DebtRegister::executePlan()
{
    if (const DebtListRow *row = currentRow())
        if (ShowDebtEditor(this, m_mode.side(), Entry::Kind::Repayment, Entry::Purpose::New, 0, row->id, row->name, true))
            refresh();
}

void DebtRegister::skipPlan()
{
    const qint64 debt = currentDebt();
    if (!debt)
        return;
    try {
        m_store.skipPlan(debt);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return;
    }
    refresh();
}

DebtRegister *ShowDebtRegister(DebtSide side)
{
    // The window has no parent; ShowTaskWindow hosts it, and the host is then shown maximised.
    auto *window = new DebtRegister(side);
    ShowTaskWindow(window);
    TaskWindowOf(window)->showMaximized();
    return window;
}
