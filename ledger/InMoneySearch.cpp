/*
 * A search window for gifts received, built from its own widgets rather than the shared gift
 * search window, that also prints receipts and a gift book. rBtnSearchClick runs a search:
 * criteria() reads the boxes, GiftSearchStatement builds the statement and runStatement fills the
 * grid. The last accepted statement is kept unsorted in m_statement. Header clicks, edits and
 * deletes rerun it with the sort from m_sort and reselect a row by its key. The pop-up menu acts
 * on the current row or on the whole result.
 */
#include "ledger/InMoneySearch.h"

#include "core/BrowseEdit.h"
#include "core/CommonRoutines.h"
#include "core/DataModule.h"
#include "core/EnterNavigation.h"
#include "core/PickLists.h"
#include "core/SearchWaiting.h"
#include "core/WindowHost.h"
#include "core/WindowKeys.h"
#include "core/platform/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Printer.h"
#include "core/widgets/AmountEdit.h"
#include "ledger/ExportGrid.h"
#include "ledger/GiftRules.h"
#include "ledger/InMoney.h"
#include "ledger/InMoneyCard.h"
#include "ledger/SearchGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString WaitText = QStringLiteral("正在执行查询，请稍候...");
const QString TemplateWarning =
    QStringLiteral("打印模板请不要随意改动，否则会出现打印不正常等情况！是否继续？");

// Switches the preferred input method on whenever one of the text boxes is entered.
class ImeOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returns the base filter's answer, so the focus event still reaches the box after the input
    // method is switched on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            ActivateIme(DefaultImeName());
        return QObject::eventFilter(watched, event);
    }
};

QLabel *label(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

} // namespace

TfrmInMoneySearch::TfrmInMoneySearch(QWidget *parent)
    : QWidget(parent), m_kind(GiftSearchKind::received())
{
    setObjectName(QStringLiteral("frmInMoneySearch"));
    setWindowTitle(m_kind.caption);
    // Closing the window deletes it, along with its child widgets and the model.
    setAttribute(Qt::WA_DeleteOnClose);

    const QDate today = AppClock().today();
    CBDate = new QCheckBox(QStringLiteral("收礼日期"), this);
    CBDate->setObjectName(QStringLiteral("CBDate"));
    DateBegin = new QDateEdit(today, this);
    DateBegin->setObjectName(QStringLiteral("DateBegin"));
    DateEnd = new QDateEdit(today, this);
    DateEnd->setObjectName(QStringLiteral("DateEnd"));
    // Both dates start at today and stay disabled until CBDate is checked; the toggled connection
    // below switches them.
    for (QDateEdit *d : {DateBegin, DateEnd}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setEnabled(false);
    }
    auto named = [this](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    cmbClientStye = named(new QComboBox(this), "cmbClientStye");
    cmbClientName = named(new QComboBox(this), "cmbClientName");
    SLMan = named(new QComboBox(this), "SLMan");
    edEnterName = named(new QLineEdit(this), "edEnterName");
    edNote = named(new QLineEdit(this), "edNote");
    SLP = named(new QLineEdit(this), "SLP");
    edMoney1 = named(new AmountEdit(this), "edMoney1");
    edMoney2 = named(new AmountEdit(this), "edMoney2");
    for (AmountEdit *e : {edMoney1, edMoney2})
        e->setErrorMessage(AmountCriterionMessage());
    RzRadioButton1 = named(new QRadioButton(QStringLiteral("精确查询"), this), "RzRadioButton1");
    RBBlur = named(new QRadioButton(QStringLiteral("模糊查询"), this), "RBBlur");
    // Fuzzy matching is the default. criteria() reads the exact mode from RzRadioButton1.
    RBBlur->setChecked(true);
    // One filter object, owned by the window, serves all three text boxes.
    auto *imeOn = new ImeOnFocus(this);
    for (QLineEdit *e : {edEnterName, edNote, SLP})
        e->installEventFilter(imeOn);

    rBtnSearch = NewButton(this, QStringLiteral("查询"), QStringLiteral("rBtnSearch"));
    BtnPrint = NewButton(this, QStringLiteral("打印"), QStringLiteral("BtnPrint"));
    // Printing stays off until a search returns rows; runStatement switches it on and off.
    BtnPrint->setEnabled(false);
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *criteria = new QGridLayout;
    criteria->addWidget(CBDate, 0, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(DateBegin, 1);
    dates->addWidget(label(this, QStringLiteral("至")));
    dates->addWidget(DateEnd, 1);
    criteria->addLayout(dates, 0, 1);
    criteria->addWidget(label(this, QStringLiteral("往来关系")), 0, 2);
    criteria->addWidget(cmbClientStye, 0, 3);
    criteria->addWidget(label(this, QStringLiteral("酒席类型")), 0, 4);
    criteria->addWidget(cmbClientName, 0, 5);
    criteria->addWidget(label(this, QStringLiteral("姓    名")), 1, 0);
    criteria->addWidget(edEnterName, 1, 1);
    criteria->addWidget(label(this, QStringLiteral("说    明")), 1, 2);
    criteria->addWidget(edNote, 1, 3);
    criteria->addWidget(label(this, QStringLiteral("礼    品")), 1, 4);
    criteria->addWidget(SLP, 1, 5);
    criteria->addWidget(label(this, QStringLiteral("礼    金")), 2, 0);
    auto *amounts = new QHBoxLayout;
    amounts->addWidget(edMoney1, 1);
    amounts->addWidget(label(this, QStringLiteral("至")));
    amounts->addWidget(edMoney2, 1);
    criteria->addLayout(amounts, 2, 1);
    criteria->addWidget(label(this, QStringLiteral("收 礼 人")), 2, 2);
    criteria->addWidget(SLMan, 2, 3);
    auto *mode = new QHBoxLayout;
    mode->addWidget(RzRadioButton1);
    mode->addWidget(RBBlur);
    criteria->addLayout(mode, 2, 4, 1, 2);
    criteria->setColumnStretch(1, 2);
    criteria->setColumnStretch(3, 1);
    criteria->setColumnStretch(5, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(rBtnSearch);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(rBtnExit);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(criteria, 1);
    top->addSpacing(8);
    top->addLayout(buttons);

    // The model is given the kind's key column, through which rows are found again after a rerun.
    m_model = new SearchResultModel(m_kind.columns(), m_kind.key, this);
    m_grid = new SearchGrid(m_model, this);
    // DBAdvGrid1 is the grid's view. The menu, double click, export and printing work on it
    // directly.
    DBAdvGrid1 = m_grid->view();
    DBAdvGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    AddLeaveKeys(DBAdvGrid1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const QString &text, const char *name, auto slot) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item(QStringLiteral("收礼录入"), "N1", [this] { openEntry(); });
    item(QStringLiteral("修改收礼"), "N2", [this] { editCurrent(); });
    item(QStringLiteral("删除收礼"), "N3", [this] { deleteCurrent(); });
    PopupMenu1->addSeparator();
    item(QStringLiteral("打印收据"), "N5", [this] { printReceipt(ReportAction::Print); });
    item(QStringLiteral("打印预览收据"), "N6", [this] { printReceipt(ReportAction::Preview); });
    item(QStringLiteral("设计收据模板"), "N7", [this] { designTemplate(QStringLiteral("收礼收据")); });
    PopupMenu1->addSeparator();
    item(QStringLiteral("导出到Excel"), "N8", [this] { exportToExcel(); });
    PopupMenu1->addSeparator();
    item(QStringLiteral("打印礼薄"), "N10", [this] { printGiftBook(ReportAction::Print); });
    item(QStringLiteral("打印预览礼薄"), "N11", [this] { printGiftBook(ReportAction::Preview); });
    item(QStringLiteral("设置礼薄模板"), "N12", [this] { designTemplate(QStringLiteral("礼薄")); });

    // A right click first selects the row under the pointer, so the menu's actions work on that
    // row. A click below the rows keeps the current row.
    connect(DBAdvGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex at = DBAdvGrid1->indexAt(pos);
        if (at.isValid())
            m_grid->selectRow(at.row());
        PopupMenu1->popup(DBAdvGrid1->viewport()->mapToGlobal(pos));
    });
    // A double click edits the current row, as 修改收礼 does.
    connect(DBAdvGrid1, &QTableView::doubleClicked, this, [this] { editCurrent(); });
    connect(m_grid, &SearchGrid::headerClicked, this, &TfrmInMoneySearch::sortByColumn);
    connect(CBDate, &QCheckBox::toggled, this, [this](bool on) {
        DateBegin->setEnabled(on);
        DateEnd->setEnabled(on);
    });
    connect(rBtnSearch, &QPushButton::clicked, this, [this] { rBtnSearchClick(); });
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmInMoneySearch::printGrid);
    connect(rBtnExit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {rBtnSearch, BtnPrint, rBtnExit});
    EnterNavigation::install(this);

    try {
        Database &db = MainDb();
        FillCombo(cmbClientStye, EnumValueItems(db, EnumRelation));
        FillCombo(cmbClientName, EnumValueItems(db, EnumOccasion));
        // Only the receiver list gets a blank first entry, which means any receiver.
        QList<PickItem> receivers{PickItem{}};
        receivers += OperatorItems(db);
        FillCombo(SLMan, receivers);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // Nothing chosen yet: the two enumerations have no empty entry to go back to.
    cmbClientStye->setCurrentIndex(-1);
    cmbClientName->setCurrentIndex(-1);
    // Index 0 is the blank receiver entry.
    SLMan->setCurrentIndex(0);
    edEnterName->setFocus();
    resize(780, 520);
}

GridFooter *TfrmInMoneySearch::footer() const
{
    return m_grid->footer();
}

GiftCriteria TfrmInMoneySearch::criteria() const
{
    GiftCriteria c;
    if (CBDate->isChecked()) {
        c.from = DateBegin->date();
        c.to = DateEnd->date();
    }
    c.relation = cmbClientStye->currentText();
    c.occasion = cmbClientName->currentText();
    c.name = edEnterName->text();
    c.note = edNote->text();
    c.present = SLP->text();
    // The amounts go in as typed; GiftSearchStatement checks them and refuses a bad range.
    c.amountFrom = edMoney1->text();
    c.amountTo = edMoney2->text();
    c.receiver = SLMan->currentText();
    c.exact = RzRadioButton1->isChecked();
    return c;
}

// Builds the statement from the boxes. If a criterion is refused, its message is shown and the
// previous statement and result stay as they were. A new search drops any sort and selects no row
// (key 0). Returns whether the grid was filled.
bool TfrmInMoneySearch::rBtnSearchClick()
{
    QString error;
    const auto statement = GiftSearchStatement(m_kind, criteria(), &error);
    if (!statement) {
        ShowNotice(this, error);
        return false;
    }
    m_statement = statement;
    m_sort.reset();
    m_grid->showSort(-1, false);
    return runStatement(*statement, 0);
}

// Hands the result and selectKey, the gift to select, to the grid. On a database error the waiting
// notice is closed before the message, the grid is emptied and printing is turned off. On success
// the title shows the row count.
bool TfrmInMoneySearch::runStatement(const SearchStatement &statement, qint64 selectKey)
{
    ShowSearchWaiting(WaitText);
    RefreshSearchWaiting();
    try {
        m_grid->showResult(RunSearch(MainDb(), statement, m_kind.amount), m_kind.amount, selectKey);
    } catch (const DbError &) {
        CloseSearchWaiting();
        m_grid->clear();
        BtnPrint->setEnabled(false);
        ShowNotice(this, QStringLiteral("查询出错！"));
        return false;
    }
    CloseSearchWaiting();
    BtnPrint->setEnabled(hasRows());
    setWindowTitle(m_kind.countCaption(m_model->rowCount()));
    return true;
}

// Does nothing before any search or for a column outside the model. m_sort.click decides the
// direction. The ordering is built on the kept statement, so m_statement itself stays unsorted,
// and the header mark is set after the rerun.
void TfrmInMoneySearch::sortByColumn(int column)
{
    if (!m_statement || column < 0 || column >= m_model->columns().size())
        return;
    const bool descending = m_sort.click(column);
    runStatement(m_statement->orderedBy(m_model->columns(), column, descending), 0);
    m_grid->showSort(column, descending);
}

bool TfrmInMoneySearch::hasRows() const
{
    return m_model->rowCount() > 0;
}

// Opens a separate gift list window for entry; the result here is not reread.
void TfrmInMoneySearch::openEntry()
{
    ShowInMoney();
}

// After the modal card closes, the search is rerun with the current sort and the edited gift is
// reselected by its key.
void TfrmInMoneySearch::editCurrent()
{
    if (!hasRows() || m_grid->currentRow() < 0)
        return;
    const qint64 key = m_model->keyAt(m_grid->currentRow());
    ShowInMoneyCard(this, key);
    // With no kept statement the card closes without a rerun.
    if (m_statement)
        runStatement(m_sort.column() >= 0
                         ? m_statement->orderedBy(m_model->columns(), m_sort.column(), m_sort.descending())
                         : *m_statement,
                     key);
}

void TfrmInMoneySearch::deleteCurrent()
{
    if (!hasRows() || m_grid->currentRow() < 0)
        return;
    if (!AskYesNo(this, QStringLiteral("确定要删除吗？")))
        return;
    const int row = m_grid->currentRow();
    try {
        // The gift and its generated income go together or not at all.
        GiftStore(MainDb()).remove(m_model->keyAt(row));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
    // The model still holds the rows from before the delete, so row + 1 is the gift after the
    // deleted one. When its key is 0, the one above is taken instead.
    const qint64 next = m_model->keyAt(row + 1) ? m_model->keyAt(row + 1) : m_model->keyAt(row - 1);
    if (m_statement)
        runStatement(m_sort.column() >= 0
                         ? m_statement->orderedBy(m_model->columns(), m_sort.column(), m_sort.descending())
                         : *m_statement,
                     next);
}

void TfrmInMoneySearch::printReceipt(ReportAction action)
{
    if (!hasRows())
        return;
    // With no current row (-1), the first row's receipt is used.
    PrintInMoneyReceipt(this, m_model->rowFields(qMax(0, m_grid->currentRow())), action);
}

// Asks for confirmation first. The gift book template gets the whole result's fields, and any
// other template gets the current row's fields (the first row's when none is current).
void TfrmInMoneySearch::designTemplate(const QString &templateName)
{
    if (!AskYesNo(this, TemplateWarning))
        return;
    const int row = m_grid->currentRow();
    const QVariantMap fields = templateName == QLatin1String("礼薄")
                                   ? giftBookFields()
                                   : InMoneyReportFields(m_model->rowFields(qMax(0, row)));
    RunReport(this, templateName, fields, ReportAction::Design);
}

// Each row goes through InMoneyReportFields, the list is padded with blank rows to whole pages,
// and Memo6 carries the result's total as 累计：n.nn.
QVariantMap TfrmInMoneySearch::giftBookFields() const
{
    QVariantList rows;
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows << InMoneyReportFields(m_model->rowFields(row));
    return {{QStringLiteral("rows"), PadToPages(rows)},
            {QStringLiteral("Memo6"), GiftBookTotal(m_model->result().total)}};
}

void TfrmInMoneySearch::printGiftBook(ReportAction action)
{
    if (!hasRows())
        return;
    // The empty rows exist only in the report's copy of the result.
    DBAdvGrid1->setUpdatesEnabled(false);
    // The grid's repainting is held off while the report runs and turned back on after it returns.
    RunReport(this, QStringLiteral("礼薄"), giftBookFields(), action);
    DBAdvGrid1->setUpdatesEnabled(true);
}

QString TfrmInMoneySearch::exportToExcel()
{
    return ExportGridToExcel(m_kind.caption, DBAdvGrid1);
}

// Needs rows. Money columns are right-aligned, and the footer row is blank past the footer's last
// text. The page is landscape A4 with 12 mm margins, previewed under the window title with its row
// count.
void TfrmInMoneySearch::printGrid()
{
    if (!hasRows())
        return;
    // The grid as shown: its headers, its rows, the footer's total.
    QString html = QStringLiteral("<html><body><h3 align=\"center\">%1</h3>"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>")
                       .arg(m_kind.caption.toHtmlEscaped());
    const int columns = m_model->columnCount();
    for (int c = 0; c < columns; ++c)
        html += QStringLiteral("<th>%1</th>").arg(m_model->headerData(c, Qt::Horizontal).toString().toHtmlEscaped());
    html += QStringLiteral("</tr>");
    auto cells = [&](auto text) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            const bool right = m_model->columns()[c].kind == ColumnKind::Money;
            html += QStringLiteral("<td%1>%2</td>")
                        .arg(right ? QStringLiteral(" align=\"right\"") : QString(), text(c).toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    };
    for (int row = 0; row < m_model->rowCount(); ++row)
        cells([&](int c) { return m_model->index(row, c).data().toString(); });
    const QStringList totals = footer()->texts();
    cells([&](int c) { return c < totals.size() ? totals[c] : QString(); });
    html += QStringLiteral("</table></body></html>");
    QTextDocument doc;
    doc.setHtml(html);
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                             QPageLayout::Millimeter);
    AppPrinter().preview(this, doc, layout, windowTitle());
}

TfrmInMoneySearch *ShowInMoneySearch(QWidget *parent)
{
    auto *w = new TfrmInMoneySearch(parent);
    ShowTaskWindow(w);
    return w;
}
