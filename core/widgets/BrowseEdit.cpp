#include "core/widgets/BrowseEdit.h"
#include "core/widgets/WindowKeys.h"
#include "core/widgets/InputGuards.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QLocale>
#include <QPalette>
#include <QStandardItemModel>
#include <QTableView>
#include <QPushButton>
#include <QWidget>

void SetBrowseEditState(bool editing, const QList<QWidget *> &browseButtons, QWidget *list, QWidget *panel,
                        QWidget *focusWhenEditing)
{
    for (QWidget *b : browseButtons)
        b->setEnabled(!editing);
    list->setEnabled(!editing);
    // A disabled list paints in the style's greyed colours.
    panel->setVisible(editing);
    if (editing && focusWhenEditing)
        focusWhenEditing->setFocus();
}

QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons)
{
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : buttons)
        bar->addWidget(b);
    bar->addStretch();
    return bar;
}

QPushButton *NewButton(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

namespace {
constexpr int KeyRole = Qt::UserRole + 1;
}

KeyedRows::KeyedRows(QTableView *view, const QStringList &headers)
    : m_view(view), m_model(new QStandardItemModel(0, int(headers.size()), view))
{
    m_model->setHorizontalHeaderLabels(headers);
    view->setModel(m_model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSortingEnabled(true);
    // Rows come in key order until the user clicks a header.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->horizontalHeader()->setSortIndicatorShown(true);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->hide();
    // A read-only list has no cells to Tab between: Tab goes on to the buttons.
    view->setTabKeyNavigation(false);
    AddLeaveKeys(view);
}

void KeyedRows::clear()
{
    m_model->removeRows(0, m_model->rowCount());
}

void KeyedRows::append(qint64 key, const QStringList &texts)
{
    QList<QStandardItem *> items;
    for (const QString &t : texts)
        items << new QStandardItem(t);
    items.first()->setData(key, KeyRole);
    m_model->appendRow(items);
}

void KeyedRows::finish(qint64 selectKey)
{
    const QHeaderView *header = m_view->horizontalHeader();
    const int column = header->sortIndicatorSection();
    if (column >= 0 && column < m_model->columnCount())
        m_model->sort(column, header->sortIndicatorOrder());
    int row = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->item(r, 0)->data(KeyRole).toLongLong() == selectKey)
            row = r;
    if (m_model->rowCount() > 0)
        m_view->selectRow(row);
}

int KeyedRows::count() const
{
    return m_model->rowCount();
}

int KeyedRows::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

qint64 KeyedRows::currentKey() const
{
    const int row = currentRow();
    return row < 0 ? -1 : m_model->item(row, 0)->data(KeyRole).toLongLong();
}

QString KeyedRows::text(int row, int column) const
{
    const QStandardItem *item = m_model->item(row, column);
    return item ? item->text() : QString();
}

bool KeyedRows::selectText(const QString &firstColumnText)
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->item(r, 0)->text() == firstColumnText) {
            m_view->selectRow(r);
            return true;
        }
    }
    return false;
}

void KeyedRows::selectNear(int row)
{
    if (m_model->rowCount() > 0)
        m_view->selectRow(qBound(0, row, m_model->rowCount() - 1));
}

namespace {

// Typing into a long date field: a separator ("-", "/", "." or a space) goes on from the year to the month and from the month
// to the day, as a full part does by itself; digits typed while the caret is on
// the weekday, which takes none, start the date again at the year.
class DateTyping : public QObject
{
public:
    DateTyping(QDateTimeEdit *edit) : QObject(edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        if (text.size() != 1)
            return false;
        // The weekday ("dddd") is the last section of the long format.
        const int section = m_edit->currentSectionIndex();
        const int weekday = m_edit->sectionCount() - 1;
        if (text[0].isDigit()) {
            if (section < 0 || section == weekday)
                PutCaretOnYear(m_edit);
            m_digitSection = m_edit->currentSectionIndex();
            return false;
        }
        if (!QStringLiteral("-/. ").contains(text[0]))
            return false;
        // A part filled by its digits has already gone on to the next one: the
        // separator typed after it is that step.
        const bool alreadyOn = m_digitSection >= 0 && m_digitSection < section;
        m_digitSection = -1;
        if (alreadyOn)
            return true;
        // The field goes on when the separator that follows the part is typed:
        // the typed one stands in for it.
        const QDateTimeEdit::Section current = m_edit->currentSection();
        const QString separator = current == QDateTimeEdit::YearSection ? QStringLiteral("年")
            : current == QDateTimeEdit::MonthSection                      ? QStringLiteral("月")
                                                                           : QString();
        if (!separator.isEmpty()) {
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, separator);
            QCoreApplication::sendEvent(m_edit, &typed);
        }
        return true;
    }

private:
    QDateTimeEdit *m_edit;
    int m_digitSection = -1; // the part the last digit went into
};

void longDateFormat(QDateTimeEdit *d, const QString &objectName)
{
    d->setObjectName(objectName);
    d->setCalendarPopup(true);
    d->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    d->setDisplayFormat(QStringLiteral("yyyy年M月d日 dddd"));
    MakeSingleTabStop(d);
    auto *filter = new DateTyping(d);
    d->installEventFilter(filter);
    if (QLineEdit *edit = d->findChild<QLineEdit *>())
        edit->installEventFilter(filter);
}

} // namespace

void PutCaretOnYear(QDateTimeEdit *edit)
{
    edit->setCurrentSection(QDateTimeEdit::YearSection);
    edit->setSelectedSection(QDateTimeEdit::YearSection);
}

QDateEdit *NewLongDateEdit(QWidget *parent, const QString &objectName)
{
    auto *d = new QDateEdit(parent);
    longDateFormat(d, objectName);
    return d;
}

QDateTimeEdit *NewLongDateTimeEdit(QWidget *parent, const QString &objectName)
{
    auto *d = new QDateTimeEdit(parent);
    longDateFormat(d, objectName);
    return d;
}
