/*
 * Lists each person in the gift book with what the family received from and gave to them, their
 * totals, the difference and whether a return is owed. refresh reads every row into m_all,
 * rebuilds the relation list, re-applies the last header sort and calls applyFilter. applyFilter
 * copies the matching rows into GiftBalanceModel and writes the totals line, so export, preview
 * and print all follow the filter. A double click opens GiftHistoryDialog modally; each return
 * gift stored there re-reads that person and emits changed, which refreshes this window and
 * re-selects the row.
 */
#include "ledger/GiftBalanceWindow.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/settings/Settings.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/MessageBox.h"
#include "core/search/ExportGrid.h"
#include "core/search/SearchGrid.h"
#include "core/widgets/AmountEdit.h"
#include "ledger/ChartsWindow.h"
#include "ledger/GiftCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used both as the first combo entry and as the marker that applyFilter turns into an empty
// relation.
const QString AllRelations = QStringLiteral("全部");
const QString Caption = QStringLiteral("礼尚往来对账");

// One entry per BalanceColumn, in enum order: the header text, the kind (which drives alignment,
// tooltips, figure fitting and the search column kind) and the starting width in pixels.
struct ColumnInfo
{
    const char *header;
    ColumnKind kind;
    int width;
};

const ColumnInfo Columns[] = {
    {"姓名", ColumnKind::Text, 70},         {"往来关系", ColumnKind::Text, 64},
    {"收礼合计", ColumnKind::Money, 76},     {"收礼次数", ColumnKind::Count, 56},
    {"最近收礼日期", ColumnKind::Date, 84},  {"最近收礼事由", ColumnKind::Text, 76},
    {"送礼合计", ColumnKind::Money, 76},     {"送礼次数", ColumnKind::Count, 56},
    {"最近送礼日期", ColumnKind::Date, 84},  {"最近送礼事由", ColumnKind::Text, 76},
    {"差额", ColumnKind::Money, 76},         {"应回礼", ColumnKind::Text, 56},
};
// data and headerData index Columns by column number, so the table must be exactly as long as the
// enum.
static_assert(std::size(Columns) == size_t(BalanceColumn::Count));

// Keeps only the first ten characters of a stored date-time text; the grid, the report and the
// history show this cut value.
QString day(const QString &dateTime)
{
    return dateTime.left(10);
}

// Common setup for the balance and history grids: whole-row single selection, read-only cells,
// 22-pixel rows and no row header.
QTableView *newGrid(QWidget *parent, const QString &objectName)
{
    auto *v = new QTableView(parent);
    v->setObjectName(objectName);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->setDefaultSectionSize(22);
    v->verticalHeader()->hide();
    v->setAlternatingRowColors(true);
    return v;
}

} // namespace

// Reads the settings text on every call, so a changed setting applies to the next suggested
// return.
QList<Money> HouseholdReturnFigures()
{
    return ReturnFigures(AppConfig().text(Settings::GiftReturnFigures));
}

// A full reset is used because filtering can change any row; views lose their selection, which
// applyFilter restores to row 0.
void GiftBalanceModel::setRows(QVector<BalanceRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Flat table: any valid parent has no children.
int GiftBalanceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GiftBalanceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(BalanceColumn::Count);
}

// DisplayRole gives formatted text for the grid (money as text, dates cut to the day).
// FieldValueRole gives stored values for search and export (the money variant, the full date
// text). Names, counts and occasions are the same in both roles.
QVariant GiftBalanceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const BalanceRow &r = m_rows[index.row()];
    const auto column = BalanceColumn(index.column());
    // Money and count columns are right-aligned and all others left; alignment is decided from the
    // column kind alone, before any value is read.
    if (role == Qt::TextAlignmentRole) {
        const ColumnKind kind = Columns[index.column()].kind;
        const bool right = kind == ColumnKind::Money || kind == ColumnKind::Count;
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    // Only the Owed column turns dark red, and only on rows where owed() holds.
    if (role == Qt::ForegroundRole && column == BalanceColumn::Owed && r.owed())
        return QColor(Qt::darkRed);
    // Money cells repeat their displayed text as a tooltip; other columns return no tooltip.
    if (role == Qt::ToolTipRole)
        return Columns[index.column()].kind == ColumnKind::Money ? data(index, Qt::DisplayRole) : QVariant();
    if (role != Qt::DisplayRole && role != SearchResultModel::FieldValueRole)
        return {};
    const bool stored = role == SearchResultModel::FieldValueRole;
    switch (column) {
    case BalanceColumn::Name: return r.name;
    case BalanceColumn::Relation: return r.relation;
    case BalanceColumn::Received: return stored ? r.received.toVariant() : QVariant(r.received.toString());
    case BalanceColumn::ReceivedCount: return r.receivedCount;
    case BalanceColumn::LastReceivedDate: return stored ? QVariant(r.lastReceivedDate) : QVariant(day(r.lastReceivedDate));
    case BalanceColumn::LastReceivedOccasion: return r.lastReceivedOccasion;
    case BalanceColumn::Given: return stored ? r.given.toVariant() : QVariant(r.given.toString());
    case BalanceColumn::GivenCount: return r.givenCount;
    case BalanceColumn::LastGivenDate: return stored ? QVariant(r.lastGivenDate) : QVariant(day(r.lastGivenDate));
    case BalanceColumn::LastGivenOccasion: return r.lastGivenOccasion;
    case BalanceColumn::Balance: return stored ? r.balance().toVariant() : QVariant(r.balance().toString());
    // Owed is text in both value roles, empty when nothing is owed.
    case BalanceColumn::Owed: return r.owed() ? QStringLiteral("应回礼") : QString();
    default: return {};
    }
}

// Vertical headers and out-of-range sections are left to the base class; ColumnKindRole reports
// each column's kind as an int.
QVariant GiftBalanceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(BalanceColumn::Count))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(Columns[section].header);
    if (role == SearchResultModel::ColumnKindRole)
        return int(Columns[section].kind);
    return {};
}

GiftBalanceWindow::GiftBalanceWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGiftBalance"));
    setWindowTitle(Caption);

    cmbRelation = new QComboBox(this);
    cmbRelation->setObjectName(QStringLiteral("cmbRelation"));
    cmbRelation->setMinimumWidth(90);
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    edFilter->setPlaceholderText(QStringLiteral("姓名或拼音首字母"));
    edFilter->setClearButtonEnabled(true);
    chkOwed = new QCheckBox(QStringLiteral("只看应回礼"), this);
    chkOwed->setObjectName(QStringLiteral("chkOwed"));
    btnRefresh = NewButton(this, QStringLiteral("刷新"), QStringLiteral("btnRefresh"));
    btnExport = NewButton(this, QStringLiteral("导出"), QStringLiteral("btnExport"));
    btnPreview = NewButton(this, QStringLiteral("预览"), QStringLiteral("btnPreview"));
    btnPrint = NewButton(this, QStringLiteral("打印"), QStringLiteral("btnPrint"));
    btnCharts = NewButton(this, QStringLiteral("图表"), QStringLiteral("btnCharts"));
    btnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("往来关系"), this));
    criteria->addWidget(cmbRelation);
    criteria->addWidget(new QLabel(QStringLiteral("姓名"), this));
    criteria->addWidget(edFilter, 1);
    criteria->addWidget(chkOwed);

    model = new GiftBalanceModel(this);
    gridBalance = newGrid(this, QStringLiteral("gridBalance"));
    gridBalance->setModel(model);
    gridBalance->horizontalHeader()->setSortIndicatorShown(true);
    gridBalance->horizontalHeader()->setSectionsClickable(true);
    for (int c = 0; c < int(BalanceColumn::Count); ++c)
        gridBalance->setColumnWidth(c, Columns[c].width);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(ButtonRow({btnRefresh, btnExport, btnPreview, btnPrint, btnCharts, btnExit}));
    layout->addLayout(criteria);
    layout->addWidget(gridBalance, 1);
    layout->addWidget(lblCount);
    resize(900, 520);

    connect(btnRefresh, &QPushButton::clicked, this, &GiftBalanceWindow::refresh);
    connect(btnExport, &QPushButton::clicked, this, &GiftBalanceWindow::exportToExcel);
    connect(btnPreview, &QPushButton::clicked, this, [this] { print(ReportAction::Preview); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(ReportAction::Print); });
    // The charts window is opened with no parent, independent of this window.
    connect(btnCharts, &QPushButton::clicked, this, [] { ShowCharts(nullptr, ChartsWindow::GiftsYearly); });
    connect(btnExit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {btnExit});
    AddLeaveKeys(gridBalance);
    // Changing any of the three criteria re-runs applyFilter over m_all without reading the
    // database again.
    connect(cmbRelation, &QComboBox::currentTextChanged, this, &GiftBalanceWindow::applyFilter);
    connect(edFilter, &QLineEdit::textChanged, this, &GiftBalanceWindow::applyFilter);
    connect(chkOwed, &QCheckBox::toggled, this, &GiftBalanceWindow::applyFilter);
    connect(gridBalance->horizontalHeader(), &QHeaderView::sectionClicked, this, &GiftBalanceWindow::sortBy);
    connect(gridBalance, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // After the modal history closes, the window reads the book again, so anything stored
        // there shows even after the changed refresh. The dialog is deleted at once so dialogs do
        // not pile up under this window.
        if (QDialog *d = historyOf(i.row())) {
            d->exec();
            delete d;
            refresh();
        }
    });

    // The first refresh fills the relation list and the grid inside the constructor.
    refresh();
}

void GiftBalanceWindow::refresh()
{
    try {
        m_all = GiftBalance(MainDb());
    } catch (const DbError &) {
        // On a read error the grid is emptied instead of keeping old figures.
        m_all.clear();
        ShowNotice(this, QStringLiteral("数据读取失败！"));
    }
    // The relations that occur, in the order of the book.
    const QString chosen = cmbRelation->currentText();
    QStringList relations;
    // Relations are compared case-insensitively, so names differing only in case appear once, in
    // the spelling met first.
    for (const BalanceRow &r : m_all)
        if (!r.relation.isEmpty() && !relations.contains(r.relation, Qt::CaseInsensitive))
            relations << r.relation;
    relations.sort();
    // Signals are blocked while the combo is rebuilt, so clear and addItems do not each run
    // applyFilter; the filter runs once at the end instead.
    const QSignalBlocker block(cmbRelation);
    cmbRelation->clear();
    cmbRelation->addItem(AllRelations);
    cmbRelation->addItems(relations);
    // Keeps the previous choice if it still exists; findText's -1 becomes index 0, the
    // AllRelations entry.
    cmbRelation->setCurrentIndex(qMax(0, cmbRelation->findText(chosen)));
    // m_all has been replaced by fresh rows, so the last header sort is applied again; -1 means no
    // header was clicked and keeps GiftBalance's order.
    if (m_sortColumn >= 0)
        SortBalance(m_all, BalanceColumn(m_sortColumn), m_descending);
    applyFilter();
}

void GiftBalanceWindow::applyFilter()
{
    BalanceFilter f;
    // Choosing AllRelations is passed to the filter as an empty relation.
    f.relation = cmbRelation->currentText() == AllRelations ? QString() : cmbRelation->currentText();
    f.text = edFilter->text();
    f.owedOnly = chkOwed->isChecked();
    QVector<BalanceRow> shown;
    // Totals cover only the shown rows. For example, two rows with received 200 and 100 and given
    // 0 and 150 give 收礼 300, 送礼 150 and 差额 150.
    Money received, given;
    int owed = 0;
    for (const BalanceRow &r : m_all)
        if (f.matches(r)) {
            shown.append(r);
            received += r.received;
            given += r.given;
            owed += r.owed() ? 1 : 0;
        }
    model->setRows(std::move(shown));
    lblCount->setText(QStringLiteral("共 %1 人，收礼 %2，送礼 %3，差额 %4，应回礼 %5 人")
                          .arg(model->rowCount())
                          .arg(received.toString(), given.toString(), (received - given).toString())
                          .arg(owed));
    // After each filter, the money columns are refitted to the figures now shown.
    QList<int> figures;
    for (int c = 0; c < int(BalanceColumn::Count); ++c)
        if (Columns[c].kind == ColumnKind::Money)
            figures << c;
    FitFigureColumns(gridBalance, figures);
    if (model->rowCount() > 0)
        gridBalance->selectRow(0);
}

void GiftBalanceWindow::sortBy(int column)
{
    // Out-of-range sections are ignored.
    if (column < 0 || column >= int(BalanceColumn::Count))
        return;
    // A new column starts descending; a second click turns it over.
    m_descending = column == m_sortColumn ? !m_descending : true;
    m_sortColumn = column;
    // Sorts all rows, not just the shown ones, so later filtering keeps this order.
    SortBalance(m_all, BalanceColumn(column), m_descending);
    gridBalance->horizontalHeader()->setSortIndicator(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    applyFilter();
}

QDialog *GiftBalanceWindow::historyOf(int row)
{
    if (row < 0 || row >= model->rowCount())
        return nullptr;
    // The dialog keeps its own copy of the row as it is at this moment.
    auto *history = new GiftHistoryDialog(model->rows()[row], this);
    // The row behind follows every gift stored from the history.
    connect(history, &GiftHistoryDialog::changed, this, [this, history] {
        refresh();
        // The dialog's person is current after the store. Rows are matched on name and relation
        // together, and if none matches, the selection stays on row 0.
        const BalanceRow &p = history->person();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->rows()[r].name == p.name && model->rows()[r].relation == p.relation) {
                gridBalance->selectRow(r);
                break;
            }
    });
    return history;
}

QString GiftBalanceWindow::exportToExcel()
{
    // An empty grid returns an empty string without exporting.
    if (model->rowCount() == 0)
        return {};
    return ExportGridToExcel(Caption, gridBalance);
}

// Built from the filtered rows in grid order, with money as formatted text and dates cut to the
// day; the totals are summed here again instead of being read from lblCount.
QVariantMap GiftBalanceWindow::reportFields() const
{
    QVariantList rows;
    Money received, given;
    for (const BalanceRow &r : model->rows()) {
        rows << QVariantMap{{QStringLiteral("Name"), r.name},
                            {QStringLiteral("Relation"), r.relation},
                            {QStringLiteral("Received"), r.received.toString()},
                            {QStringLiteral("ReceivedCount"), r.receivedCount},
                            {QStringLiteral("LastReceived"), day(r.lastReceivedDate)},
                            {QStringLiteral("Given"), r.given.toString()},
                            {QStringLiteral("GivenCount"), r.givenCount},
                            {QStringLiteral("LastGiven"), day(r.lastGivenDate)},
                            {QStringLiteral("Balance"), r.balance().toString()},
                            {QStringLiteral("Owed"), r.owed() ? QStringLiteral("应回礼") : QString()}};
        received += r.received;
        given += r.given;
    }
    return {{QStringLiteral("rows"), rows},
            {QStringLiteral("Count"), int(rows.size())},
            {QStringLiteral("Received"), received.toString()},
            {QStringLiteral("Given"), given.toString()},
            {QStringLiteral("Balance"), (received - given).toString()}};
}

bool GiftBalanceWindow::print(ReportAction action)
{
    if (model->rowCount() == 0)
        return false;
    // Stops when MayPrintRows turns down this row count; otherwise the result is RunReport's.
    if (!MayPrintRows(this, model->rowCount()))
        return false;
    return RunReport(this, Caption, reportFields(), action);
}

GiftHistoryDialog::GiftHistoryDialog(const BalanceRow &person, QWidget *parent)
    : QDialog(parent)
    , m_person(person)
{
    setObjectName(QStringLiteral("frmGiftHistory"));
    setWindowTitle(QStringLiteral("往来明细 - %1（%2）").arg(person.name, person.relation));
    gridHistory = newGrid(this, QStringLiteral("gridHistory"));
    btnReturnGift = NewButton(this, QStringLiteral("回礼"), QStringLiteral("btnReturnGift"));
    btnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    // The summary comes from the row passed in until a stored return re-reads it.
    showSummary();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(ButtonRow({btnReturnGift, btnExit}));
    layout->addWidget(gridHistory, 1);
    layout->addWidget(lblSummary);
    resize(720, 420);
    connect(btnReturnGift, &QPushButton::clicked, this, &GiftHistoryDialog::btnReturnGiftClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void GiftHistoryDialog::showSummary()
{
    const BalanceRow &p = m_person;
    lblSummary->setText(QStringLiteral("收礼 %1 次 %2，送礼 %3 次 %4，差额 %5")
                            .arg(p.receivedCount)
                            .arg(p.received.toString())
                            .arg(p.givenCount)
                            .arg(p.given.toString(), p.balance().toString()));
}

void GiftHistoryDialog::load()
{
    // Creates the item model on the first call and reuses it afterwards; clear also removes the
    // headers, so they are set again each time.
    auto *m = qobject_cast<QStandardItemModel *>(gridHistory->model());
    if (!m) {
        m = new QStandardItemModel(this);
        gridHistory->setModel(m);
    }
    m->clear();
    m->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("往来"), QStringLiteral("事由"),
                                  QStringLiteral("礼金"), QStringLiteral("礼品"), QStringLiteral("礼品价值"),
                                  QStringLiteral("说明")});
    QVector<HistoryEntry> entries;
    try {
        entries = GiftHistory(MainDb(), m_person.name, m_person.relation);
    } catch (const DbError &) {
        // On a read error the notice is shown and the grid keeps only its headers.
        ShowNotice(this, QStringLiteral("数据读取失败！"));
    }
    for (const HistoryEntry &h : entries) {
        QList<QStandardItem *> line;
        // Columns 3 and 5 hold the money and the present value, and a zero present value is shown
        // blank.
        line << new QStandardItem(day(h.date))
             << new QStandardItem(h.received ? QStringLiteral("收礼") : QStringLiteral("送礼"))
             << new QStandardItem(h.occasion) << new QStandardItem(h.amount.toString())
             << new QStandardItem(h.present)
             << new QStandardItem(h.presentValue.isZero() ? QString() : h.presentValue.toString())
             << new QStandardItem(h.note);
        for (QStandardItem *figure : {line[3], line[5]}) {
            figure->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            figure->setToolTip(figure->text());
        }
        // Gifts given are drawn in blue across the whole line; gifts received keep the default
        // colour.
        if (!h.received)
            for (QStandardItem *i : line)
                i->setForeground(QColor(0x1f, 0x4e, 0x9a));
        m->appendRow(line);
    }
    // Fixed starting widths for the seven columns; FitFigureColumns then fits the two money
    // columns.
    const int widths[] = {90, 50, 90, 80, 90, 70, 200};
    for (int c = 0; c < 7; ++c)
        gridHistory->setColumnWidth(c, widths[c]);
    FitFigureColumns(gridHistory, {3, 5});
}

GiftCardWindow *GiftHistoryDialog::returnCard()
{
    // A new card (id 0) of the gifts-given kind, named and related as this person. The amount is
    // suggested from their last gift received and the household figures; a whole amount is written
    // as units divided by Money::Scale with no decimals, and a zero suggestion leaves the field
    // blank.
    auto *card = new GiftCardWindow(GiftKind::given(), 0, m_person.name, m_person.relation, this);
    const Money suggested = SuggestedReturn(m_person.lastReceivedAmount, HouseholdReturnFigures());
    if (!suggested.isZero())
        card->suggestAmount(suggested.isWhole() ? QString::number(suggested.units() / Money::Scale)
                                                : suggested.toString());
    return card;
}

void GiftHistoryDialog::btnReturnGiftClick()
{
    GiftCardWindow *card = returnCard();
    card->exec();
    // stored() is read before the card is deleted; a card closed without storing changes nothing.
    const bool stored = card->stored();
    delete card;
    if (!stored)
        return;
    // The summary is read again with the rows, not kept from the opening.
    try {
        m_person = PersonBalance(MainDb(), m_person.name, m_person.relation);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("数据读取失败！"));
    }
    showSummary();
    load();
    // Emitted after this dialog's grid is current, so the window behind can refresh and re-select
    // this person.
    emit changed();
}

GiftBalanceWindow *ShowGiftBalance(QWidget *parent)
{
    auto *w = new GiftBalanceWindow(parent);
    // ShowTaskWindow decides how the window is hosted; the returned pointer is the live window.
    ShowTaskWindow(w);
    return w;
}
