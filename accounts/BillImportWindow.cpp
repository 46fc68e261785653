/*
 * Lets the user pick a bill file, previews its rows with the decision BillImport::decide made for
 * each, and stores the booked rows for one family member through BillImport::store. The loaded
 * File lives in m_file; fillGrid rebuilds the preview from it, and edits to the category column
 * write back through setCategory, with m_filling keeping the grid's own cellChanged signals from
 * being taken as edits. Two more tabs list past import batches, which can be undone, and the
 * keyword rules that classify rows, which are saved as a whole list. After an import, an undo or a
 * rules save, redecide rereads the categories and reruns decide on the loaded file, so the preview
 * follows the database as it now stands.
 */
#include "accounts/BillImportWindow.h"

#include "core/db/DataModule.h"
#include "core/db/Database.h"
#include "core/platform/FileDialog.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/PickLists.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace BillImport;

namespace {

// A column edited by picking from a list that depends on the row.
class PickDelegate : public QStyledItemDelegate
{
public:
    // The item list is a function of the index, so the choices offered can follow the row, such as
    // its income or expense side.
    PickDelegate(std::function<QStringList(const QModelIndex &)> items, QObject *parent)
        : QStyledItemDelegate(parent), m_items(std::move(items))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // A new combo box is filled each time an editor opens, so the list reflects the categories
        // at that moment.
        auto *combo = new QComboBox(parent);
        combo->addItems(m_items(index));
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // findText gives -1 when the cell's text is not in the list, which leaves the combo with
        // nothing chosen.
        combo->setCurrentIndex(combo->findText(index.data().toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString text = static_cast<QComboBox *>(editor)->currentText();
        // With nothing chosen the text is empty and the cell keeps its old value.
        if (!text.isEmpty())
            model->setData(index, text);
    }

private:
    std::function<QStringList(const QModelIndex &)> m_items;
};

// Only the editable flag is removed; the item stays selectable.
QTableWidgetItem *readOnly(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The word, the count followed by 笔 and the amount followed by 元; e.g. the word 收入 and a count of
// 3 begin the text with 收入 3笔.
QString totalText(const char *word, int count, Money amount)
{
    return QStringLiteral("%1 %2笔 %3元").arg(QString::fromUtf8(word)).arg(count).arg(amount.toString());
}

QString statedText(const char *word, const StatedTotal &t)
{
    // A negative count marks a total the file does not state; the text then says 未写明 instead of
    // figures.
    return t.count < 0 ? QStringLiteral("%1 未写明").arg(QString::fromUtf8(word)) : totalText(word, t.count, t.amount);
}

// Income, expense and refund rows are the ones shown with a category and counted as importable;
// every other decision is greyed in the grid and its category cannot be edited.
bool booked(Decision d)
{
    return d == Decision::Income || d == Decision::Expense || d == Decision::Refund;
}

// These words are shown in the rules grid and compared against it, mapping income to type 0 and
// anything else to type 1.
const QString IncomeWord = QStringLiteral("收入");
const QString ExpenseWord = QStringLiteral("支出");

} // namespace

// WA_DeleteOnClose makes the window delete itself when closed, so the window made with new in
// ShowBillImport needs no delete.
BillImportWindow::BillImportWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBillImport"));
    setWindowTitle(QStringLiteral("导入账单"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_choose = new QPushButton(QStringLiteral("选择文件..."), this);
    m_choose->setObjectName(QStringLiteral("btnChooseFile"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("edFile"));
    m_path->setReadOnly(true);
    m_path->setPlaceholderText(QStringLiteral("微信支付账单(.xlsx/.csv) 或 支付宝账单(.csv)"));
    m_member = new QComboBox(this);
    m_member->setObjectName(QStringLiteral("cmbMember"));
    m_member->setMinimumContentsLength(6);
    auto *top = new QHBoxLayout;
    top->addWidget(m_choose);
    top->addWidget(m_path, 1);
    top->addWidget(new QLabel(QStringLiteral("家庭成员"), this));
    top->addWidget(m_member);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsBill"));

    // Preview.
    auto *preview = new QWidget(m_tabs);
    // ColumnCount and the column indices come from BillImport; the header labels and the widths
    // below must follow the same order.
    m_grid = new QTableWidget(0, ColumnCount, preview);
    m_grid->setObjectName(QStringLiteral("gridBill"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("交易时间"), QStringLiteral("交易对方"),
                                       QStringLiteral("商品"), QStringLiteral("收/支"), QStringLiteral("金额"),
                                       QStringLiteral("状态"), QStringLiteral("处理"), QStringLiteral("类别")});
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed);
    m_grid->setWordWrap(false);
    // The item takes what is left, so the category stays in sight on a small screen.
    const int widths[ColumnCount] = {36, 140, 110, 110, 44, 74, 84, 44, 96};
    for (int c = 0; c < ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->horizontalHeader()->setSectionResizeMode(CItem, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setMinimumSectionSize(36);
    // The category editor offers the category list of the row's side, indexed by categoryType;
    // with no file, or a row past its end, the list is empty.
    m_grid->setItemDelegateForColumn(CCategory, new PickDelegate(
                                                    [this](const QModelIndex &index) {
                                                        if (!m_file || index.row() >= m_file->rows.size())
                                                            return QStringList();
                                                        return m_categories[categoryType(m_file->rows[index.row()])];
                                                    },
                                                    m_grid));
    m_apply = new QPushButton(QStringLiteral("应用到该交易对方的所有行"), preview);
    m_apply->setObjectName(QStringLiteral("btnApplyCounterparty"));
    m_readTotals = new QLabel(preview);
    m_readTotals->setObjectName(QStringLiteral("lblReadTotals"));
    m_readTotals->setWordWrap(true);
    m_fileTotals = new QLabel(preview);
    m_fileTotals->setObjectName(QStringLiteral("lblFileTotals"));
    m_fileTotals->setWordWrap(true);
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(m_grid, 1);
    auto *applyRow = new QHBoxLayout;
    applyRow->addWidget(new QLabel(QStringLiteral("双击“类别”可修改；"), preview));
    applyRow->addWidget(m_apply);
    applyRow->addStretch();
    previewLayout->addLayout(applyRow);
    previewLayout->addWidget(m_readTotals);
    previewLayout->addWidget(m_fileTotals);
    m_tabs->addTab(preview, QStringLiteral("预览"));

    // History.
    auto *historyPage = new QWidget(m_tabs);
    // Eight columns, matching the eight texts fillHistory writes for each batch.
    m_history = new QTableWidget(0, 8, historyPage);
    m_history->setObjectName(QStringLiteral("gridHistory"));
    m_history->setHorizontalHeaderLabels({QStringLiteral("导入时间"), QStringLiteral("来源"), QStringLiteral("文件"),
                                          QStringLiteral("家庭成员"), QStringLiteral("收入"), QStringLiteral("支出"),
                                          QStringLiteral("退款"), QStringLiteral("跳过/重复")});
    m_history->verticalHeader()->setVisible(false);
    m_history->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_history->setSelectionMode(QAbstractItemView::SingleSelection);
    // Read-only: the only action on a batch is the undo button.
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->horizontalHeader()->setStretchLastSection(true);
    m_history->setColumnWidth(0, 140);
    m_history->setColumnWidth(2, 160);
    m_undo = new QPushButton(QStringLiteral("撤销此批导入"), historyPage);
    m_undo->setObjectName(QStringLiteral("btnUndoBatch"));
    auto *historyLayout = new QVBoxLayout(historyPage);
    historyLayout->addWidget(m_history, 1);
    auto *undoRow = new QHBoxLayout;
    undoRow->addWidget(m_undo);
    undoRow->addStretch();
    historyLayout->addLayout(undoRow);
    m_tabs->addTab(historyPage, QStringLiteral("导入历史"));

    // Rules.
    auto *rulesPage = new QWidget(m_tabs);
    m_rules = new QTableWidget(0, 3, rulesPage);
    m_rules->setObjectName(QStringLiteral("gridRules"));
    m_rules->setHorizontalHeaderLabels(
        {QStringLiteral("交易对方或商品包含"), QStringLiteral("收/支"), QStringLiteral("类别")});
    m_rules->verticalHeader()->setVisible(false);
    m_rules->setColumnWidth(0, 220);
    m_rules->horizontalHeader()->setStretchLastSection(true);
    // The side column offers only the two words, which saveRules maps back to 0 or 1.
    m_rules->setItemDelegateForColumn(1, new PickDelegate([](const QModelIndex &) {
        return QStringList{IncomeWord, ExpenseWord};
    }, m_rules));
    m_rules->setItemDelegateForColumn(2, new PickDelegate(
                                             [this](const QModelIndex &index) {
                                                 // A row without a side item falls back to the
                                                 // expense list, the same side addRule gives a new
                                                 // row.
                                                 const QString side =
                                                     m_rules->item(index.row(), 1) ? m_rules->item(index.row(), 1)->text()
                                                                                   : ExpenseWord;
                                                 return m_categories[side == IncomeWord ? 0 : 1];
                                             },
                                             m_rules));
    auto *addRuleButton = new QPushButton(QStringLiteral("添加规则"), rulesPage);
    addRuleButton->setObjectName(QStringLiteral("btnAddRule"));
    auto *deleteRuleButton = new QPushButton(QStringLiteral("删除规则"), rulesPage);
    deleteRuleButton->setObjectName(QStringLiteral("btnDeleteRule"));
    auto *saveRulesButton = new QPushButton(QStringLiteral("保存规则"), rulesPage);
    saveRulesButton->setObjectName(QStringLiteral("btnSaveRules"));
    auto *rulesLayout = new QVBoxLayout(rulesPage);
    rulesLayout->addWidget(m_rules, 1);
    auto *ruleButtons = new QHBoxLayout;
    ruleButtons->addWidget(addRuleButton);
    ruleButtons->addWidget(deleteRuleButton);
    ruleButtons->addWidget(saveRulesButton);
    ruleButtons->addStretch();
    rulesLayout->addLayout(ruleButtons);
    m_tabs->addTab(rulesPage, QStringLiteral("分类规则"));

    // The bar stays hidden except while importRows is storing.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressImport"));
    m_progress->setVisible(false);
    m_import = new QPushButton(QStringLiteral("导入"), this);
    m_import->setObjectName(QStringLiteral("btnImport"));
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("rBtnExit"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addStretch();
    bottom->addWidget(m_import);
    bottom->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);

    connect(m_choose, &QPushButton::clicked, this, &BillImportWindow::chooseFile);
    connect(m_grid, &QTableWidget::cellChanged, this, &BillImportWindow::onCellChanged);
    connect(m_apply, &QPushButton::clicked, this, &BillImportWindow::applyToCounterparty);
    connect(m_import, &QPushButton::clicked, this, &BillImportWindow::importRows);
    connect(m_undo, &QPushButton::clicked, this, &BillImportWindow::undoBatch);
    connect(addRuleButton, &QPushButton::clicked, this, &BillImportWindow::addRule);
    connect(deleteRuleButton, &QPushButton::clicked, this, &BillImportWindow::deleteRule);
    connect(saveRulesButton, &QPushButton::clicked, this, &BillImportWindow::saveRules);
    // The window closes with its frame; closing only itself would leave the
    // frame empty on the main window.
    connect(exit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {exit});

    // If a read fails partway, whatever was filled before the failure stays and a notice is shown.
    try {
        FillCombo(m_member, OperatorItems(MainDb()));
        refreshCategories();
        fillHistory();
        fillRules();
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // Runs outside the try, so the totals label shows its prompt even after a failure.
    updateTotals();
    resize(900, 560);
}

void BillImportWindow::refreshCategories()
{
    // Types 0 and 1 are read; Uncategorised is appended when absent, so every row has a category
    // that can be picked.
    for (int type = 0; type < 2; ++type) {
        m_categories[type] = PickTexts(CategoryItems(MainDb(), type));
        if (!m_categories[type].contains(Uncategorised))
            m_categories[type] << Uncategorised;
    }
}

void BillImportWindow::chooseFile()
{
    const QString path = AskOpenFileName(this, QStringLiteral("选择账单文件"), QString(),
                                         QStringLiteral("账单 (*.xlsx *.csv);;所有文件 (*)"));
    // A cancelled dialog gives an empty path and nothing changes.
    if (!path.isEmpty())
        openFile(path);
}

bool BillImportWindow::openFile(const QString &path)
{
    QString error;
    // read fills error on failure; the message is shown as a warning and the previously loaded
    // file stays.
    std::optional<File> file = read(path, &error);
    if (!file) {
        ShowNotice(this, error, MsgIcon::Warning);
        return false;
    }
    try {
        // decide runs on the new file before it replaces m_file, so a database failure keeps the
        // previous preview in place.
        decide(MainDb(), *file);
    } catch (const DbError &e) {
        ShowNotice(this, QStringLiteral("读取数据失败！") + e.text());
        return false;
    }
    m_file = std::move(file);
    m_path->setText(QDir::toNativeSeparators(path));
    // The preview tab is brought forward to show the new rows.
    m_tabs->setCurrentIndex(0);
    fillGrid();
    return true;
}

void BillImportWindow::redecide()
{
    // Without a loaded file there is nothing to decide again.
    if (!m_file)
        return;
    try {
        refreshCategories();
        decide(MainDb(), *m_file);
    } catch (const DbError &) {
    }
    // The grid is rebuilt whether or not decide succeeded.
    fillGrid();
}

void BillImportWindow::fillGrid()
{
    // m_filling is set for the whole rebuild because setItem on the category column raises
    // cellChanged, which onCellChanged must ignore here.
    m_filling = true;
    // Repainting is held off until every item is in place.
    m_grid->setUpdatesEnabled(false);
    const int count = m_file ? int(m_file->rows.size()) : 0;
    m_grid->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const Row &r = m_file->rows[i];
        m_grid->setItem(i, CLine, readOnly(QString::number(r.line)));
        m_grid->setItem(i, CTime, readOnly(r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        m_grid->setItem(i, CCounterparty, readOnly(r.counterparty));
        m_grid->setItem(i, CItem, readOnly(r.item));
        m_grid->setItem(i, CDirection, readOnly(r.direction));
        auto *amount = readOnly(r.amount.toString());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(i, CAmount, amount);
        m_grid->setItem(i, CStatus, readOnly(r.status));
        auto *decision = readOnly(decisionText(r.decision));
        if (!r.reason.isEmpty())
            decision->setToolTip(r.reason);
        m_grid->setItem(i, CDecision, decision);
        // Only booked rows show their category; the others get an empty cell that cannot be
        // edited.
        auto *category = new QTableWidgetItem(booked(r.decision) ? r.category : QString());
        if (!booked(r.decision)) {
            category->setFlags(category->flags() & ~Qt::ItemIsEditable);
            // Category is the last column, so every other cell of the row takes the palette's
            // disabled text colour.
            for (int c = 0; c < CCategory; ++c)
                m_grid->item(i, c)->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
        m_grid->setItem(i, CCategory, category);
    }
    m_grid->setUpdatesEnabled(true);
    m_filling = false;
    // The totals are recounted from the file after each rebuild.
    updateTotals();
}

void BillImportWindow::onCellChanged(int row, int column)
{
    // Changes made by the code itself, changes outside the category column and rows beyond the
    // file are ignored.
    if (m_filling || column != CCategory || !m_file || row >= m_file->rows.size())
        return;
    // setCategory updates the file's row; each refund whose refundOf is this row then has its cell
    // reset from the file.
    setCategory(*m_file, row, m_grid->item(row, column)->text());
    // Refunds follow their purchase.
    m_filling = true;
    for (int i = 0; i < m_file->rows.size(); ++i)
        if (m_file->rows[i].refundOf == row)
            m_grid->item(i, CCategory)->setText(m_file->rows[i].category);
    m_filling = false;
}

void BillImportWindow::applyToCounterparty()
{
    const int row = m_grid->currentRow();
    // Only a booked row can be the source, since the other rows carry no category.
    if (!m_file || row < 0 || row >= m_file->rows.size() || !booked(m_file->rows[row].decision)) {
        ShowNotice(this, QStringLiteral("请先选择一行要导入的记录！"));
        return;
    }
    // The qualified name calls the BillImport function, not this member of the same name.
    BillImport::applyToCounterparty(*m_file, row, m_file->rows[row].category);
    m_filling = true;
    // Every booked row's cell is rewritten from the file, since the call may have changed any of
    // them.
    for (int i = 0; i < m_file->rows.size(); ++i)
        if (booked(m_file->rows[i].decision))
            m_grid->item(i, CCategory)->setText(m_file->rows[i].category);
    m_filling = false;
}

void BillImportWindow::updateTotals()
{
    if (!m_file) {
        m_readTotals->setText(QStringLiteral("读出：请先选择账单文件"));
        m_fileTotals->setText(QString());
        return;
    }
    const Counts c = count(*m_file);
    // The three-string arg fills %3, %4 and %5 at once; the last figure is expenses minus refunds,
    // e.g. 100 spent and 20 refunded give 80.
    m_readTotals->setText(QStringLiteral("读出（%1，%2笔）：%3；%4；%5；跳过 %6笔；重复 %7笔；计入支出 %8元")
                              .arg(kindName(m_file->kind))
                              .arg(m_file->rows.size())
                              .arg(totalText("收入", c.incomes, c.incomeTotal),
                                   totalText("支出", c.expenses, c.expenseTotal),
                                   totalText("退款", c.refunds, c.refundTotal))
                              .arg(c.skipped)
                              .arg(c.duplicates)
                              .arg((c.expenseTotal - c.refundTotal).toString()));
    // A negative statedRows means the file gives no row count; the neutral total is labelled 中性交易
    // for WeChat files and 不计收支 for the others.
    m_fileTotals->setText(QStringLiteral("文件自带：%1；%2；%3；%4")
                              .arg(m_file->statedRows < 0 ? QStringLiteral("笔数未写明")
                                                          : QStringLiteral("共%1笔").arg(m_file->statedRows),
                                   statedText("收入", m_file->statedIncome), statedText("支出", m_file->statedExpense),
                                   statedText(m_file->kind == Kind::WeChat ? "中性交易" : "不计收支",
                                              m_file->statedNeutral)));
}

void BillImportWindow::importRows()
{
    if (!m_file) {
        ShowNotice(this, QStringLiteral("请先选择账单文件！"));
        return;
    }
    // A family member must be chosen, because store records every row under that member.
    if (m_member->currentText().isEmpty()) {
        ShowNotice(this, QStringLiteral("请选择家庭成员！"));
        return;
    }
    const Counts c = count(*m_file);
    // With nothing booked, the skipped and duplicate counts tell the user why.
    if (c.incomes + c.expenses + c.refunds == 0) {
        ShowNotice(this, QStringLiteral("没有可导入的记录（跳过 %1笔，重复 %2笔）").arg(c.skipped).arg(c.duplicates));
        return;
    }
    // The range is the number of rows, so the bar fills as store reports rows done.
    m_progress->setRange(0, int(m_file->rows.size()));
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_import->setEnabled(false);
    QString message;
    try {
        // The callback moves the bar and processes pending events except user input, so the bar
        // repaints while clicks and keys wait until the import ends.
        const Result result = store(MainDb(), *m_file, m_member->currentText(), [this](int done, int) {
            m_progress->setValue(done);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
        message = QStringLiteral("导入完成：收入 %1笔，支出 %2笔，退款 %3笔，跳过 %4笔，重复 %5笔")
                      .arg(result.counts.incomes)
                      .arg(result.counts.expenses)
                      .arg(result.counts.refunds)
                      .arg(result.counts.skipped)
                      .arg(result.counts.duplicates);
    } catch (const DbError &e) {
        message = QStringLiteral("导入失败，没有导入任何记录：%1").arg(e.text());
    }
    // The bar and the import button are restored on both the success and the failure path.
    m_progress->setVisible(false);
    m_import->setEnabled(true);
    // History and rules are reloaded, then redecide rereads the categories and decides the same
    // file again before the message is shown.
    fillHistory();
    fillRules();
    redecide();
    ShowNotice(this, message);
}

void BillImportWindow::fillHistory()
{
    const QList<Batch> batches = history(MainDb());
    m_history->setRowCount(int(batches.size()));
    for (int i = 0; i < batches.size(); ++i) {
        const Batch &b = batches[i];
        const QStringList texts = {b.imported.toString(QStringLiteral("yyyy-MM-dd HH:mm")), kindName(b.kind), b.fileName,
                                   b.member, QString::number(b.counts.incomes), QString::number(b.counts.expenses),
                                   QString::number(b.counts.refunds),
                                   QStringLiteral("%1/%2").arg(b.counts.skipped).arg(b.counts.duplicates)};
        for (int c = 0; c < texts.size(); ++c)
            m_history->setItem(i, c, readOnly(texts[c]));
        // The batch id is kept on the first cell, where undoBatch reads it.
        m_history->item(i, 0)->setData(Qt::UserRole, b.id);
    }
}

void BillImportWindow::undoBatch()
{
    const int row = m_history->currentRow();
    // No selection, or a row without its first item, is refused with a notice.
    if (row < 0 || !m_history->item(row, 0)) {
        ShowNotice(this, QStringLiteral("请先选择要撤销的一批导入！"));
        return;
    }
    const qint64 id = m_history->item(row, 0)->data(Qt::UserRole).toLongLong();
    // Nothing is removed unless the user confirms.
    if (!AskYesNo(this, QStringLiteral("确定要撤销这批导入吗？这批导入的收入和支出将全部删除。"), true))
        return;
    try {
        undo(MainDb(), id);
    } catch (const DbError &e) {
        ShowNotice(this, QStringLiteral("撤销失败！") + e.text());
    }
    // History and preview are refreshed whether or not the undo succeeded.
    fillHistory();
    redecide();
}

void BillImportWindow::fillRules()
{
    const QList<Rule> list = rules(MainDb());
    m_rules->setRowCount(int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        m_rules->setItem(i, 0, new QTableWidgetItem(list[i].pattern));
        // Type 0 shows as income and any other type as expense.
        m_rules->setItem(i, 1, new QTableWidgetItem(list[i].type == 0 ? IncomeWord : ExpenseWord));
        m_rules->setItem(i, 2, new QTableWidgetItem(list[i].category));
    }
}

void BillImportWindow::addRule()
{
    // The new rule goes at the end with the expense side and an empty pattern and category, and
    // editing starts on the pattern.
    const int row = m_rules->rowCount();
    m_rules->insertRow(row);
    m_rules->setItem(row, 0, new QTableWidgetItem);
    m_rules->setItem(row, 1, new QTableWidgetItem(ExpenseWord));
    m_rules->setItem(row, 2, new QTableWidgetItem);
    m_rules->setCurrentCell(row, 0);
    m_rules->editItem(m_rules->item(row, 0));
}

void BillImportWindow::deleteRule()
{
    // With no current row nothing is removed; the removal stays in the grid until saveRules.
    if (m_rules->currentRow() >= 0)
        m_rules->removeRow(m_rules->currentRow());
}

void BillImportWindow::saveRules()
{
    QList<Rule> list;
    for (int i = 0; i < m_rules->rowCount(); ++i) {
        // A missing item reads as empty, and every text is trimmed before saving.
        auto text = [&](int c) { return m_rules->item(i, c) ? m_rules->item(i, c)->text().trimmed() : QString(); };
        // The first field is 0 for every rule; the side becomes 0 for the income word and 1 for
        // anything else.
        list << Rule{0, text(1) == IncomeWord ? 0 : 1, text(0), text(2)};
    }
    try {
        // The whole list is handed over in one call, including rows left with an empty pattern.
        BillImport::saveRules(MainDb(), list);
        ShowNotice(this, QStringLiteral("保存成功！"));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
    }
    // The grid is reloaded from the database whether or not saving worked, so it shows what is
    // stored.
    fillRules();
    redecide();
}

BillImportWindow *ShowBillImport(QWidget *parent)
{
    auto *w = new BillImportWindow(parent);
    ShowTaskWindow(w);
    return w;
}
