/*
 * Shows a database search in a table. SearchResultModel takes its row count, money sums and widest
 * figures from a totals query run first. It reads keys page by page through SearchRows and fetches
 * cell values in blocks, keeping a few in a recently-used cache. SearchGrid puts the model in a
 * QTableView above a GridFooter that draws a bold total line under the columns. Printing and
 * export bypass the cache through a cursor over every row. release() closes the open statement
 * when the grid hides.
 */
#include "core/search/SearchGrid.h"
#include "core/search/base/PrintLimit.h"
#include "core/platform/MessageBox.h"

#include "core/db/RowCursor.h"
#include "core/platform/Printer.h"

#include <QAction>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QRegularExpression>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

SearchResultModel::SearchResultModel(const QVector<SearchColumn> &columns, const QString &keyField, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns), m_keyField(keyField)
{
}

SearchResultModel::~SearchResultModel() = default;

// Everything happens inside a model reset. The totals query runs first because rowCount() is
// m_totals.count, and the first page of keys is read before the reset ends. On a DbError the model
// is left empty and the reset still closes before the rethrow.
void SearchResultModel::setQuery(Database &db, const SearchStatement &statement, const QString &totalField)
{
    beginResetModel();
    m_rows.reset();
    m_cache.clear();
    m_fieldIndex.clear();
    m_totals = SearchTotals();
    try {
        QStringList figures;
        for (const SearchColumn &c : m_columns)
            if (c.kind == ColumnKind::Money)
                figures << c.field;
        m_totals = RunSearchTotals(db, statement, totalField, figures);
        m_rows = std::make_unique<SearchRows>(db, statement, m_keyField);
        for (const SearchColumn &c : m_columns)
            m_fieldIndex << m_rows->fieldIndex(c.field);
        m_rows->fetch(FirstPage);
    } catch (const DbError &) {
        m_rows.reset();
        m_fieldIndex.clear();
        m_totals = SearchTotals();
        endResetModel();
        throw;
    }
    endResetModel();
}

void SearchResultModel::clear()
{
    beginResetModel();
    m_rows.reset();
    m_cache.clear();
    m_fieldIndex.clear();
    m_totals = SearchTotals();
    endResetModel();
}

// The row count, totals and block cache stay as they are.
void SearchResultModel::release()
{
    if (m_rows)
        m_rows->release();
}

// Keys are read up to row, at least a page at a time: with 50 keys read, a request for row 60
// reads qMax(Page, 11) keys.
void SearchResultModel::readKeysTo(int row) const
{
    if (!m_rows || m_rows->atEnd() || row < m_rows->fetched())
        return;
    try {
        // A page at least, so that scrolling reads the statement a page at a time.
        m_rows->fetch(qMax(Page, row + 1 - m_rows->fetched()));
    } catch (const DbError &) {
        // The rows read so far stay; the others show empty.
    }
}

// Looks a row up in the block cache, most recently used block first, moving a hit to the front. On
// a miss it reads keys to the block's last row, then the block's values, puts the block at the
// front and drops the oldest past CachedBlocks.
const QVector<QVariant> *SearchResultModel::cachedRow(int row) const
{
    if (!m_rows || row < 0 || row >= rowCount())
        return nullptr;
    // Blocks are fixed runs of Block rows; were Block 64, row 130 would be block 2 at offset 2.
    const int block = row / Block;
    for (int i = 0; i < m_cache.size(); ++i) {
        if (m_cache[i].block != block)
            continue;
        if (i > 0)
            m_cache.move(i, 0);
        const auto &rows = m_cache.first().rows;
        const int at = row - block * Block;
        // The last block of a result can be short, so an offset past its end gives null.
        return at < rows.size() ? &rows[at] : nullptr;
    }
    // Clipping to the row count keeps the last block's key read inside the result.
    readKeysTo(qMin(rowCount(), (block + 1) * Block) - 1);
    CachedBlock cached;
    cached.block = block;
    try {
        cached.rows = m_rows->readRows(block * Block, Block);
    } catch (const DbError &) {
        // The cells stay empty; the next paint tries again.
        return nullptr;
    }
    m_cache.prepend(std::move(cached));
    while (m_cache.size() > CachedBlocks)
        m_cache.removeLast();
    const auto &rows = m_cache.first().rows;
    const int at = row - block * Block;
    return at < rows.size() ? &rows[at] : nullptr;
}

QVariant SearchResultModel::stored(int row, int fieldIndex) const
{
    if (fieldIndex < 0)
        return {};
    const QVector<QVariant> *values = cachedRow(row);
    return values && fieldIndex < values->size() ? values->at(fieldIndex) : QVariant();
}

// Gives 0 without a query or for a row out of range; otherwise keys are read far enough for
// key(row).
qint64 SearchResultModel::keyAt(int row)
{
    if (!m_rows || row < 0 || row >= rowCount())
        return 0;
    readKeysTo(row);
    return m_rows->key(row);
}

// Searches the keys already read, then reads more and searches only the new ones. It gives -1 once
// the statement ends, the row count is reached or a read adds nothing.
int SearchResultModel::rowOfKey(qint64 key)
{
    if (!m_rows)
        return -1;
    int from = 0;
    for (;;) {
        for (int i = from; i < m_rows->fetched() && i < rowCount(); ++i)
            if (m_rows->key(i) == key)
                return i;
        from = m_rows->fetched();
        if (m_rows->atEnd() || from >= rowCount())
            return -1;
        readKeysTo(from);
        // A failed read leaves fetched() unchanged, and stopping here keeps the loop from retrying
        // it forever.
        if (m_rows->fetched() == from)
            return -1;
    }
}

// Covers every field of the statement, not only the shown columns. Values the cache cannot supply
// map to an invalid QVariant.
QVariantMap SearchResultModel::rowFields(int row) const
{
    QVariantMap out;
    if (!m_rows || row < 0 || row >= rowCount())
        return out;
    const QVector<QVariant> *values = cachedRow(row);
    const QStringList names = m_rows->fieldNames();
    for (int c = 0; c < names.size(); ++c)
        out.insert(names[c], values && c < values->size() ? values->at(c) : QVariant());
    return out;
}

QVariantMap SearchResultModel::rowFields(const RowCursor &row) const
{
    QVariantMap out;
    if (!m_rows)
        return out;
    const QStringList names = m_rows->fieldNames();
    for (int c = 0; c < names.size(); ++c)
        out.insert(names[c], row.value(c));
    return out;
}

std::unique_ptr<RowCursor> SearchResultModel::openAllRows() const
{
    return m_rows ? m_rows->openAllRows() : nullptr;
}

// Money that is blank after trimming shows empty; other money shows with two decimals through
// Money. A date keeps its first ten characters, so a stored date-time shows its date part only.
QString SearchResultModel::displayText(ColumnKind kind, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (kind) {
    case ColumnKind::Money:
        return v.toString().trimmed().isEmpty() ? QString() : Money::fromVariant(v).toString(2);
    case ColumnKind::Date:
        return v.toString().left(10);
    case ColumnKind::Text:
    case ColumnKind::Count:
        break;
    }
    return v.toString();
}

int SearchResultModel::rowCount(const QModelIndex &parent) const
{
    // The count comes from the totals query, not from the rows fetched, so the view sizes its
    // scroll range for the whole result and reads cells as it paints them.
    return parent.isValid() || !m_rows ? 0 : m_totals.count;
}

int SearchResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// DisplayRole gives formatted text, while FieldValueRole gives the stored value, which the export
// uses to keep money numeric. A null value comes back unformatted under both roles.
QVariant SearchResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const ColumnKind kind = m_columns[index.column()].kind;
    if (role == Qt::TextAlignmentRole)
        return kind == ColumnKind::Money || kind == ColumnKind::Count ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // A figure in a column narrowed by hand still reads whole in its tooltip.
    if (role == Qt::ToolTipRole)
        return kind == ColumnKind::Money ? data(index, Qt::DisplayRole) : QVariant();
    if (role != Qt::DisplayRole && role != FieldValueRole)
        return {};
    // A column whose field the statement lacks maps to -1 here, and stored() then gives an empty
    // value.
    const QVariant v = stored(index.row(), m_fieldIndex.value(index.column(), -1));
    if (role == FieldValueRole || v.isNull())
        return v;
    return displayText(kind, v);
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].header;
    if (role == ColumnKindRole)
        return int(m_columns[section].kind);
    // Only money columns of a loaded query answer, so FitFigureColumns can size them without
    // reading every row.
    if (role == WidestTextRole && m_columns[section].kind == ColumnKind::Money && m_rows)
        return m_totals.widest.value(m_columns[section].field);
    return {};
}

// The footer cells follow the header's positions, so the footer repaints on every resize, move or
// sideways scroll.
GridFooter::GridFooter(QTableView *view, QWidget *parent)
    : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("GridFooter"));
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void GridFooter::setTexts(const QStringList &texts)
{
    m_texts = texts;
    update();
}

QSize GridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

// Follows the view's geometry: the frame and a visible row header shift the cell right, and
// sectionViewportPosition already accounts for horizontal scrolling.
QRect GridFooter::cellRect(int column) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    const int left = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    return QRect(left + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
}

int GridFooter::columnAt(const QPoint &pos) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    for (int c = 0; c < m_texts.size() && c < header->count(); ++c)
        if (!m_texts[c].isEmpty() && !header->isSectionHidden(c) && cellRect(c).contains(pos))
            return c;
    return -1;
}

bool GridFooter::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The whole text of the cell under the mouse, for a column narrowed by hand.
        auto *help = static_cast<QHelpEvent *>(event);
        const int c = columnAt(help->pos());
        if (c >= 0)
            QToolTip::showText(help->globalPos(), m_texts[c], this, cellRect(c));
        else
            QToolTip::hideText();
        // The event is consumed either way, so the widget's own tooltip property never shows over
        // the footer.
        return true;
    }
    return QWidget::event(event);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().mid().color());
    p.drawLine(0, 0, width(), 0);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(palette().buttonText().color());
    const QHeaderView *header = m_view->horizontalHeader();
    for (int c = 0; c < m_texts.size() && c < header->count(); ++c) {
        if (m_texts[c].isEmpty() || header->isSectionHidden(c))
            continue;
        const QRect cell = cellRect(c).adjusted(4, 0, -4, 0);
        // Alignment comes from the model's first row; with no rows that index is invalid, the
        // alignment reads as 0 and the text goes left.
        const Qt::Alignment align =
            m_view->model()->data(m_view->model()->index(0, c), Qt::TextAlignmentRole).toInt() & Qt::AlignRight
                ? Qt::AlignRight
                : Qt::AlignLeft;
        p.drawText(cell, int(align | Qt::AlignVCenter), shownText(c));
    }
}

QString GridFooter::shownText(int column) const
{
    if (column < 0 || column >= m_texts.size())
        return {};
    QFont bold = font();
    bold.setBold(true);
    // A text wider than its cell ends in an ellipsis, never losing its
    // leading digits unseen; the tooltip has it whole.
    const QRect cell = cellRect(column).adjusted(4, 0, -4, 0);
    return QFontMetrics(bold).elidedText(m_texts[column], Qt::ElideRight, cell.width());
}

SearchGrid::SearchGrid(SearchResultModel *model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("DBAdvGrid1"));
    m_view->setModel(model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setToolTip(QStringLiteral("双击可以查看或修改！"));
    // Rows are the font's height plus 8 pixels, the same height as the footer's sizeHint.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    for (int c = 0; c < model->columns().size(); ++c)
        m_view->setColumnWidth(c, model->columns()[c].width);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &SearchGrid::headerClicked);

    m_footer = new GridFooter(m_view, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
}

// The footer shows the total under the totalField column and 合计 in the first column unless that
// column holds the total. Money columns then widen to fit. A failed query clears the footer before
// the error goes to the caller.
void SearchGrid::showQuery(Database &db, const SearchStatement &statement, const QString &totalField,
                           qint64 selectKey)
{
    try {
        m_model->setQuery(db, statement, totalField);
    } catch (const DbError &) {
        m_footer->setTexts({});
        throw;
    }
    const Money total = m_model->total();
    QStringList texts;
    for (const SearchColumn &c : m_model->columns())
        texts << (c.field == totalField ? total.toString(2) : QString());
    if (!texts.isEmpty() && texts[0].isEmpty())
        texts[0] = QStringLiteral("合计");
    m_footer->setTexts(texts);
    QList<int> figures;
    for (int c = 0; c < m_model->columns().size(); ++c)
        if (m_model->columns()[c].kind == ColumnKind::Money)
            figures << c;
    FitFigureColumns(m_view, figures, texts);
    // Finding the key may read further pages of keys; when the key is 0 or not found, row 0 is
    // selected.
    const int row = selectKey ? m_model->rowOfKey(selectKey) : -1;
    selectRow(row >= 0 ? row : 0);
}

void SearchGrid::hideEvent(QHideEvent *event)
{
    // A grid out of sight holds no statement open on the connection.
    if (m_model)
        m_model->release();
    QWidget::hideEvent(event);
}

void SearchGrid::clear()
{
    m_model->clear();
    m_footer->setTexts({});
    m_view->horizontalHeader()->setSortIndicatorShown(false);
}

int SearchGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void SearchGrid::selectRow(int row)
{
    // Out-of-range rows, including -1 and any row of an empty result, leave the selection as it
    // is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_view->setCurrentIndex(m_model->index(row, 0));
    m_view->selectRow(row);
}

void SearchGrid::showSort(int column, bool descending)
{
    QHeaderView *h = m_view->horizontalHeader();
    h->setSortIndicatorShown(column >= 0);
    h->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void SearchGrid::setPopupMenu(QMenu *menu)
{
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context, so the connection ends with the menu. A right-click on
    // a row selects it first; one on empty space keeps the selection.
    connect(m_view, &QWidget::customContextMenuRequested, menu, [this, menu](const QPoint &pos) {
        const QModelIndex at = m_view->indexAt(pos);
        if (at.isValid())
            selectRow(at.row());
        menu->popup(m_view->viewport()->mapToGlobal(pos));
    });
}

// Builds an HTML table of every result row, plus the footer line when shown, and previews it on
// landscape A4 with equal margins through AppPrinter(). The row limit is checked first, against
// the larger of the two counts.
void SearchGrid::printPreview(const QString &heading, const QString &jobTitle, qreal marginMm) const
{
    if (!MayPrintRows(window(), qMax<qint64>(m_model->count(), m_model->rowCount())))
        return;
    QString html = QStringLiteral("<html><body><h3 align=\"center\">%1</h3>"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>")
                       .arg(heading.toHtmlEscaped());
    const int columns = m_model->columnCount();
    for (int c = 0; c < columns; ++c)
        html += QStringLiteral("<th>%1</th>").arg(m_model->headerData(c, Qt::Horizontal).toString().toHtmlEscaped());
    html += QStringLiteral("</tr>");
    // A number such as a mobile's eleven digits stays on one line: its cell
    // keeps its text unbroken (the column grows to hold it).
    static const QRegularExpression number(QStringLiteral("^[0-9+()\\-.]{1,24}$"));
    // Appends one table row with each column's text from the given function; money and count
    // columns align right.
    auto cells = [&](auto text) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            const ColumnKind kind = m_model->columns()[c].kind;
            const bool right = kind == ColumnKind::Money || kind == ColumnKind::Count;
            const QString t = text(c);
            QString attributes = right ? QStringLiteral(" align=\"right\"") : QString();
            if (number.match(t).hasMatch())
                attributes += QStringLiteral(" style=\"white-space: pre\"");
            html += QStringLiteral("<td%1>%2</td>").arg(attributes, t.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    };
    // Every row of the result, also those the grid has not read yet.
    if (const std::unique_ptr<RowCursor> row = m_model->openAllRows()) {
        while (row->next())
            cells([&](int c) {
                const int field = m_model->fieldIndexOf(c);
                return field < 0 ? QString() : SearchResultModel::displayText(m_model->columns()[c].kind, row->value(field));
            });
    }
    // The test is isHidden rather than isVisible, so a footer that was never hidden is printed
    // even while the grid is off screen.
    if (!m_footer->isHidden()) {
        const QStringList totals = m_footer->texts();
        cells([&](int c) { return c < totals.size() ? totals[c] : QString(); });
    }
    html += QStringLiteral("</table></body></html>");
    QTextDocument doc;
    doc.setHtml(html);
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                             QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    AppPrinter().preview(window(), doc, layout, jobTitle);
}

// When PrintLimitMessage gives a text it is shown and false is returned; an empty message lets the
// rows print.
bool MayPrintRows(QWidget *parent, qint64 rows)
{
    const QString tooMany = PrintLimitMessage(rows);
    if (!tooMany.isEmpty())
        ShowNotice(parent, tooMany);
    return tooMany.isEmpty();
}

// Widens, never narrows, each listed column to its longest display text in the view's font, or to
// its bold footer text when that needs more.
void FitFigureColumns(QTableView *view, const QList<int> &columns, const QStringList &footerTexts)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QFontMetrics cellMetrics(view->font());
    QFont bold = view->font();
    bold.setBold(true);
    const QFontMetrics footerMetrics(bold);
    // The item view's text margins on both sides, and a little air.
    const int cellMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 6;
    const int footerMargin = 8 + 6; // GridFooter draws 4 pixels in from each side
    const int rows = model->rowCount();
    for (int c : columns) {
        if (c < 0 || c >= model->columnCount())
            continue;
        // Figures differ in width by their count of characters: only the
        // longest text of the column is measured.
        // A model that reads its rows as they are shown knows the widest
        // figure of all of them.
        const QVariant widest = model->headerData(c, Qt::Horizontal, SearchResultModel::WidestTextRole);
        QString longest = widest.toString();
        // A model without the widest-text role is scanned row by row for the longest text by
        // character count; on equal lengths the first is kept.
        for (int r = 0; !widest.isValid() && r < rows; ++r) {
            const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
            if (text.size() > longest.size())
                longest = text;
        }
        // Worked case: if cellMargin came to 10, an 80-pixel text needs 90, while an 85-pixel
        // footer text needs 85 + 14 = 99. So a column narrower than 99 grows to 99.
        int needed = longest.isEmpty() ? 0 : cellMetrics.horizontalAdvance(longest) + cellMargin;
        if (c < footerTexts.size() && !footerTexts[c].isEmpty())
            needed = qMax(needed, footerMetrics.horizontalAdvance(footerTexts[c]) + footerMargin);
        if (view->columnWidth(c) < needed)
            view->setColumnWidth(c, needed);
    }
}

// run is connected with context as receiver, so it stops being called once context is destroyed.
QAction *AddMenuItem(QMenu *menu, const QString &text, const char *name, QObject *context,
                     const std::function<void()> &run)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, context, run);
    return a;
}
