/*
 * Builds the organiser's desktop page. A bar of four exclusive buttons switches between the big
 * month calendar and three list panels for appointments, to-do items and notes. Each DesktopPanel
 * reads the rows of one day with the login's user name, its sort order and its filter, and draws
 * them with FillDelegate. It edits through the reminder editor and deletes directly. Changes are
 * reported to the running alarm scheduler and, for appointments, to the month calendar's marks.
 * SyncDesktopDates keeps every calendar on the same day. The page's menu also exports and imports
 * iCalendar files.
 */
#include "organiser/DesktopPage.h"

#include "core/security/Login.h"
#include "core/widgets/PasswordDialogs.h"
#include "core/db/Database.h"
#include "organiser/base/ReminderStore.h"
#include "core/platform/base/Clock.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"
#include "organiser/AlarmWindow.h"
#include "organiser/base/AlarmScheduler.h"
#include "organiser/base/CalendarExchange.h"
#include "core/platform/FileDialog.h"
#include "core/platform/TextPrompt.h"
#include "organiser/MonthCalendar.h"
#include "organiser/ReminderEditor.h"
#include "organiser/SpeakTime.h"

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by the appointment class, number − 3, so the order must follow the classes and the table
// needs kClassCount entries.
const char *const kClassLabels[] = {"[生日]", "[旅行]", "[电视]", "[约会]",   "[纪念日]",   "[会议]",   "[家务琐事]",
                                    "[电话]", "[聚会]", "[还款]", "[叫醒服务]", "[执行文件]", "[关机]", "[自定义]"};

// Notes map to Appointment here, but changed() returns before notes use this.
AgendaKind AgendaOf(DesktopListKind kind)
{
    return kind == DesktopListKind::ToDo ? AgendaKind::ToDo : AgendaKind::Appointment;
}

// Draws the lines of a panel's list from their records.
class FillDelegate : public QStyledItemDelegate
{
public:
    FillDelegate(DesktopListKind kind, QObject *parent) : QStyledItemDelegate(parent), m_kind(kind) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Notes are one line high. Appointments and to-do items have a second line for their
        // content.
        return QSize(300, m_kind == DesktopListKind::Notes ? 22 : 40);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const FillRec r = index.data(FillListModel::FillRole).value<FillRec>();
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int L = option.rect.left(), T = option.rect.top();
        // A nonzero dateClass marks a lunar date, drawn with the 农 tile. Zero is Gregorian, drawn
        // with 公.
        const QPixmap calendarPic = r.dateClass != 0 ? LetterTile(QStringLiteral("农"), QColor(0xd0, 0x40, 0x00))
                                                     : LetterTile(QStringLiteral("公"), QColor(0x30, 0x70, 0xb0));
        QFont struck = p->font();
        switch (m_kind) {
        case DesktopListKind::ToDo: {
            // A to-do item counts as done only at exactly 100 percent. Done items get a tick tile
            // and struck-through date, title and percentage.
            const bool done = r.number == 100;
            p->drawPixmap(L, T, done ? LetterTile(QStringLiteral("✓"), QColor(0x20, 0x90, 0x40))
                                     : LetterTile(QString(), QColor(0xb0, 0xb0, 0xb0)));
            p->drawPixmap(L + 16, T, calendarPic);
            const QRect bar(L + 150, T + 2, 36, 16);
            p->fillRect(bar, QColor(0xe8, 0xe8, 0xe8));
            // The fill is scaled to the 34 pixels inside the 36-pixel bar. At 50 percent it is
            // qRound(0.5 × 34) = 17 pixels, and at 100 percent it fills the bar.
            p->fillRect(QRect(L + 151, T + 3, qRound(r.number / 100.0 * (bar.width() - 2)), 14), QColor(0x7c, 0xc0, 0x60));
            struck.setStrikeOut(done);
            p->setFont(struck);
            p->drawText(bar.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QString::number(r.number) + u'%');
            p->drawText(L + 16 + 16 + 2, T + 2 + p->fontMetrics().ascent(), r.dateText);
            p->drawText(L + 36 + 160, T + 2 + p->fontMetrics().ascent(), r.title);
            // Strike-out is turned off again so the content line below is never struck through.
            struck.setStrikeOut(false);
            p->setFont(struck);
            p->drawText(L + 2, T + 16 + 7 + p->fontMetrics().ascent() - 4, r.content);
            break;
        }
        case DesktopListKind::Appointments: {
            // Alarm, class, calendar (农 for a lunar date), the class's name,
            // the date with its time of day, the title; the content below.
            p->drawPixmap(L, T, r.alarm == 1 ? LetterTile(QStringLiteral("铃"), QColor(0xd0, 0x20, 0x20))
                                             : LetterTile(QStringLiteral("静"), QColor(0xa0, 0xa0, 0xa0)));
            // Appointment classes are stored offset by 3: number 3 is class 0. Numbers outside the
            // class range draw neither the icon nor the label.
            const int cls = r.number - 3;
            if (cls >= 0 && cls < kClassCount)
                p->drawPixmap(L + 16, T, AppointmentClassIcon(cls).pixmap(16, 16));
            p->drawPixmap(L + 32, T, calendarPic);
            const QFontMetrics fm = p->fontMetrics();
            const int base = T + 2 + fm.ascent();
            int x = L + 48 + 3;
            if (cls >= 0 && cls < kClassCount)
                p->drawText(x, base, QString::fromUtf8(kClassLabels[cls]));
            // Column positions come from the widest class label and a sample of the widest date
            // and time. Every row's date and title therefore start at the same x, whatever its
            // class.
            x += fm.horizontalAdvance(QStringLiteral("[家务琐事]")) + 6;
            p->drawText(x, base, r.dateText + QLatin1Char(' ') + r.timeText);
            x += fm.horizontalAdvance(QStringLiteral("0000-00-00(星期三) 00:00")) + 10;
            p->drawText(x, base, r.title);
            p->drawText(L + 2, T + 16 + 7 + fm.ascent() - 4, r.content);
            break;
        }
        case DesktopListKind::Notes:
            // The low bit of number marks a locked note. The same bit makes editSelected and
            // previewSelected ask for the password.
            p->drawPixmap(L, T + 2, (r.number & 1) ? LetterTile(QStringLiteral("锁"), QColor(0x80, 0x50, 0x20))
                                                   : LetterTile(QStringLiteral("记"), QColor(0x40, 0x90, 0x90)));
            p->drawPixmap(L + 16, T + 2, calendarPic);
            p->drawText(L + 16 + 16 + 10, T + 4 + p->fontMetrics().ascent() - 2, r.dateText);
            p->drawText(L + 170, T + 4 + p->fontMetrics().ascent() - 2, r.title);
            break;
        }
        p->restore();
    }

private:
    DesktopListKind m_kind;
};

// Rows are chosen by int(kind), so their order must follow DesktopListKind's values. Columns
// follow the commented order.
const char *const kPanelNames[3][9] = {
    // panel, caption, list, side, calendar, new, edit, delete, filter
    {"PanelTryst", "LabelTryst", "SC_ListBox", "PanelSCRight", "SC_PC", "SC_New", "SC_Edit", "SC_Del", "SC_Filter"},
    {"PanelToDoList", "LabelToDoList", "TD_ListBox", "PanelTDRight", "TD_PC", "TD_New", "TD_Edit", "TD_Del",
     "TD_Filter"},
    {"PanelNotes", "LabelNotes", "NO_List", "PanelNORight", "NO_PC", "NO_New", "NO_Edit", "NO_Del", "NO_Filter"},
};
const char *const kOrderNames[3] = {"SC_Order", "TD_Order", "NO_Order"};
const char *const kWinNames[3] = {"SC_Win", "TD_Win", "NO_win"};
const char *const kSplitterNames[3] = {"Splitter4", "Splitter5", "Splitter1"};

// The sort items of each list: text and key, the first ticked at start.
struct SortItem
{
    const char *text;
    const char *key;
};
// The first item of each list is the key a panel starts with.
const QList<SortItem> SortItems(DesktopListKind kind)
{
    switch (kind) {
    case DesktopListKind::Appointments:
        return {{"按日期时间排序", "YangLDate"}, {"按日历类别排序", "DateClass"}, {"按约会类别排序", "SClass"},
                {"按内容排序", "sNote"},         {"按标题排序", "Title"}};
    case DesktopListKind::ToDo:
        return {{"按完成时间排序", "EndDate"},   {"按开始时间排序", "BeginDate"}, {"按完成百分比排序", "Completion"},
                {"按日历类别排序", "DateClass"}, {"按优先级排序", "Priority"},    {"按内容排序", "Notes"},
                {"按标题排序", "Title"}};
    case DesktopListKind::Notes:
        return {{"按记事日期排序", "CreateDate"}, {"按日历类别排序", "DateClass"}, {"按标题排序", "Title"}};
    }
    return {};
}

// Without a hint, the tooltip repeats the button's text.
QToolButton *HeaderButton(QWidget *parent, const QString &text, const char *name, const QString &hint = {})
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint.isEmpty() ? text : hint);
    b->setAutoRaise(true);
    return b;
}

} // namespace

DesktopPanel::DesktopPanel(Database &db, DesktopListKind kind, QWidget *parent)
    : QWidget(parent), m_db(db), m_kind(kind)
{
    const int k = int(kind);
    setObjectName(QString::fromLatin1(kPanelNames[k][0]));
    // A new panel sorts by the first key of its kind. That key is also ticked in the sort menu
    // below.
    m_order.key = QString::fromLatin1(SortItems(kind).first().key);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto *header = new QHBoxLayout;
    m_caption = new QLabel(this);
    m_caption->setObjectName(QString::fromLatin1(kPanelNames[k][1]));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    // Clicks on the caption show or hide the side calendar, through eventFilter.
    m_caption->installEventFilter(this);
    header->addWidget(m_caption, 1);
    QToolButton *add = HeaderButton(this, QStringLiteral("新增"), kPanelNames[k][5]);
    QToolButton *edit = HeaderButton(this, QStringLiteral("修改"), kPanelNames[k][6]);
    QToolButton *del = HeaderButton(this, QStringLiteral("删除"), kPanelNames[k][7]);
    const QString filterHint = kind == DesktopListKind::Appointments ? QStringLiteral("显示所有约会提醒")
                               : kind == DesktopListKind::ToDo       ? QStringLiteral("过滤")
                                                                     : QStringLiteral("显示所有记事便签");
    QToolButton *filter = HeaderButton(this, QStringLiteral("过滤"), kPanelNames[k][8], filterHint);
    QToolButton *order = HeaderButton(this, QStringLiteral("排序"), kOrderNames[k]);
    m_win = HeaderButton(this, QStringLiteral("还原"), kWinNames[k], QStringLiteral("全屏"));
    for (QToolButton *b : {add, edit, del, filter, order, m_win})
        header->addWidget(b);
    v->addLayout(header);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QString::fromLatin1(kSplitterNames[k]));
    auto *listSide = new QSplitter(Qt::Vertical, split);
    m_model = new FillListModel(this);
    m_list = new QListView(listSide);
    m_list->setObjectName(QString::fromLatin1(kPanelNames[k][2]));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new FillDelegate(kind, m_list));
    m_list->setUniformItemSizes(true);
    // On the to-do list, a release in the tick tile toggles done, through eventFilter.
    m_list->viewport()->installEventFilter(this);
    if (kind == DesktopListKind::Notes) {
        m_preview = new QTextBrowser(listSide);
        m_preview->setObjectName(QStringLiteral("NO_sNote"));
        m_preview->setReadOnly(false);
        connect(m_list, &QListView::clicked, this, [this] { previewSelected(); });
    }
    m_side = new QWidget(split);
    m_side->setObjectName(QString::fromLatin1(kPanelNames[k][3]));
    auto *sv = new QVBoxLayout(m_side);
    sv->setContentsMargins(2, 0, 0, 0);
    sv->addWidget(new QLabel(QStringLiteral("日历"), m_side));
    m_calendar = new SmallCalendar(m_side);
    m_calendar->setObjectName(QString::fromLatin1(kPanelNames[k][4]));
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setSelectedDate(AppClock().today());
    sv->addWidget(m_calendar);
    m_todayLink = new QToolButton(m_side);
    m_todayLink->setObjectName(QStringLiteral("btnToday"));
    m_todayLink->setAutoRaise(true);
    setTodayText(AppClock().today());
    // Moves the side calendar to today, lets the page bring the other calendars along, and reads
    // today's rows.
    connect(m_todayLink, &QToolButton::clicked, this, [this] { m_calendar->setSelectedDate(AppClock().today()); emit dayChosen(AppClock().today()); load(AppClock().today()); });
    sv->addWidget(m_todayLink);
    sv->addStretch(1);
    split->setStretchFactor(0, 1);
    v->addWidget(split, 1);

    // The rows are read first and then the page is told, and the page moves the other panels and
    // the big calendar. setDate blocks signals, so the calendars don't keep setting each other.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &day) {
        load(day);
        emit dayChosen(day);
    });
    connect(add, &QToolButton::clicked, this, [this] { newRecord(); });
    connect(edit, &QToolButton::clicked, this, &DesktopPanel::editSelected);
    connect(del, &QToolButton::clicked, this, &DesktopPanel::deleteSelected);
    connect(m_list, &QListView::doubleClicked, this, [this] { editSelected(); });
    connect(m_win, &QToolButton::clicked, this, &DesktopPanel::winClicked);

    // The sort menu: direction and key groups; the notes' choice waits for the next load.
    auto *sortMenu = new QMenu(this);
    sortMenu->setObjectName(QString::fromLatin1(kOrderNames[k]) + QStringLiteral("Menu"));
    auto *direction = new QActionGroup(sortMenu);
    // The descending item starts ticked. Both items share one group, so choosing one unticks the
    // other.
    for (const bool desc : {false, true}) {
        QAction *a = sortMenu->addAction(desc ? QStringLiteral("降序排序") : QStringLiteral("升序排序"));
        a->setCheckable(true);
        a->setChecked(desc);
        direction->addAction(a);
        connect(a, &QAction::triggered, this, [this, desc] {
            m_order.descending = desc;
            if (m_kind != DesktopListKind::Notes)
                reload();
        });
    }
    sortMenu->addSeparator();
    auto *keys = new QActionGroup(sortMenu);
    for (const SortItem &item : SortItems(kind)) {
        QAction *a = sortMenu->addAction(QString::fromUtf8(item.text));
        a->setCheckable(true);
        a->setChecked(m_order.key == QLatin1String(item.key));
        keys->addAction(a);
        // The key is copied into the lambda as a QString, so it does not depend on the SortItems
        // list, which is a temporary.
        connect(a, &QAction::triggered, this, [this, key = QString::fromLatin1(item.key)] {
            m_order.key = key;
            if (m_kind != DesktopListKind::Notes)
                reload();
        });
    }
    connect(order, &QToolButton::clicked, this,
            [order, sortMenu] { sortMenu->popup(order->mapToGlobal(order->rect().bottomLeft())); });

    if (kind == DesktopListKind::ToDo) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("TD_PopMenu"));
        struct Item
        {
            const char *name, *text;
            bool ToDoFilter::*flag;
        };
        for (const Item &item : {Item{"TD_ShowAll", "全部待办事项", &ToDoFilter::all},
                                 Item{"TD_Finish", "显示已完成待办事项", &ToDoFilter::finished},
                                 Item{"TD_NoFinish", "显示未完成等办事项", &ToDoFilter::unfinished}}) {
            QAction *a = menu->addAction(QString::fromUtf8(item.text));
            a->setObjectName(QString::fromLatin1(item.name));
            a->setCheckable(true);
            a->setChecked(m_filter.*item.flag);
            // Uses toggled, so ticking from code reloads too. showFromMenu blocks signals while it
            // ticks TD_ShowAll.
            connect(a, &QAction::toggled, this, [this, flag = item.flag](bool on) {
                m_filter.*flag = on;
                reload();
            });
        }
        connect(filter, &QToolButton::clicked, this,
                [filter, menu] { menu->popup(filter->mapToGlobal(filter->rect().bottomLeft())); });
    } else {
        // Appointments and notes switch between the current day and all records. The tooltip is
        // changed to describe what the next click will show.
        connect(filter, &QToolButton::clicked, this, [this, filter] {
            setShowAll(!m_all);
            const bool appt = m_kind == DesktopListKind::Appointments;
            filter->setToolTip(m_all ? (appt ? QStringLiteral("显示当前约会提醒") : QStringLiteral("显示当前记事便签"))
                                     : (appt ? QStringLiteral("显示所有约会提醒") : QStringLiteral("显示所有记事便签")));
            reload();
        });
    }
    updateCaption();
}

QDate DesktopPanel::date() const
{
    return m_calendar->selectedDate();
}

void DesktopPanel::setDate(const QDate &day)
{
    // No signal from the calendar widget is sent while the date is set from code, so syncing
    // panels never starts a load.
    const QSignalBlocker block(m_calendar);
    m_calendar->setSelectedDate(day);
}

void DesktopPanel::setShowAll(bool all)
{
    // Only the flag changes. The list shows it on the next load.
    m_all = all;
}

void DesktopPanel::load(const QDate &day)
{
    setDate(day);
    // Rows are read for the logged-in user.
    const QString op = CurrentLogin().UserName;
    QList<FillRec> rows;
    try {
        switch (m_kind) {
        case DesktopListKind::Appointments: rows = LoadAppointmentRows(m_db, op, m_all, day, m_order); break;
        case DesktopListKind::ToDo: rows = LoadToDoRows(m_db, op, day, m_filter, m_order); break;
        case DesktopListKind::Notes: rows = LoadNoteRows(m_db, op, m_all, day, m_order); break;
        }
    } catch (const std::exception &) {
        m_model->setRows({});
        updateCaption();
        ShowNotice(this, QStringLiteral("读取数据失败！"), MsgIcon::Warning);
        return;
    }
    m_model->setRows(rows);
    // The preview shows one note's body and is cleared whenever the rows are replaced.
    if (m_preview)
        m_preview->clear();
    updateCaption();
}

void DesktopPanel::updateCaption()
{
    // The to-do panel's all flag lives in its filter. The other panels use m_all.
    const bool all = m_kind == DesktopListKind::ToDo ? m_filter.all : m_all;
    QString text = DesktopPanelCaption(m_kind, all, date());
    const QWidget *right = parentWidget() ? parentWidget() : this;
    // The caption is measured against the parent's width, falling back to the panel itself. When
    // it does not fit, the short caption is used.
    if (QFontMetrics(m_caption->font()).horizontalAdvance(text) > right->width())
        text = DesktopPanelShortCaption(m_kind, date());
    m_caption->setText(text);
}

void DesktopPanel::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    updateCaption();
}

// When nothing is current, the first row is made current. Edit, delete and preview then act on the
// top row. An empty list gives −1.
int DesktopPanel::selectedRow()
{
    if (m_model->rowCount() == 0)
        return -1;
    if (!m_list->currentIndex().isValid())
        m_list->setCurrentIndex(m_model->index(0));
    return m_list->currentIndex().row();
}

void DesktopPanel::changed(const FillRec &r)
{
    // Notes have no alarms, and nothing else listens for them here.
    if (m_kind == DesktopListKind::Notes)
        return;
    // The editor and the delete have written the row; the alarm list reads it again.
    if (AlarmScheduler *s = RunningAlarmScheduler())
        s->recordChanged(AgendaOf(m_kind), r.id);
    if (m_kind == DesktopListKind::Appointments)
        emit appointmentsChanged();
}

void DesktopPanel::newRecord(const QDateTime &at)
{
    QString token;
    // A new record is dated on the day the panel shows, at the present time.
    const QDateTime when = at.isValid() ? at : QDateTime(date(), AppClock().now().time());
    // A cancelled editor changes nothing, so neither the calendar marks nor the list are redone.
    if (!ShowReminderEditor(ReminderEditor::Purpose::New, m_kind, 0, &token, when, window()))
        return;
    if (m_kind == DesktopListKind::Appointments)
        emit appointmentsChanged();
    reload();
}

std::optional<FillRec> DesktopPanel::selectedRecord(int *row)
{
    const int at = selectedRow();
    if (row)
        *row = at;
    // Rows with an id of 0 or below count as no record, so edit and delete ignore them.
    if (at < 0 || m_model->row(at).id <= 0)
        return std::nullopt;
    return m_model->row(at);
}

void DesktopPanel::editSelected()
{
    const auto selected = selectedRecord();
    if (!selected)
        return;
    const FillRec &r = *selected;
    // Locked notes open only after the password dialog accepts.
    if (m_kind == DesktopListKind::Notes && (r.number & 1) && !unlocked(r))
        return;
    QString token;
    const bool saved = ShowReminderEditor(ReminderEditor::Purpose::Change, m_kind, r.id, &token, {}, window());
    // The list is read again even when the editor was cancelled. The month marks are rebuilt only
    // after a save.
    reload();
    if (saved && m_kind == DesktopListKind::Appointments)
        emit appointmentsChanged();
}

void DesktopPanel::deleteSelected()
{
    int row = -1;
    const auto selected = selectedRecord(&row);
    if (!selected)
        return;
    const FillRec &r = *selected;
    if (!AskDelete(this, QStringLiteral("确定要删除[") + r.title + QStringLiteral("]吗？")))
        return;
    try {
        // Errors from the delete are caught as std::exception. The list is left untouched and a
        // warning is shown.
        DeleteDesktopRecord(m_db, m_kind, r.id);
    } catch (const std::exception &) {
        ShowNotice(this, QStringLiteral("删除失败！"), MsgIcon::Warning);
        return;
    }
    // The row is removed from the model directly, not by reading the list again. The row index
    // saved by selectedRecord must still point at the deleted record.
    m_model->removeRows(row, 1);
    if (m_preview)
        m_preview->clear();
    changed(r);
}

void DesktopPanel::toggleDone(int row)
{
    // The row is read before the kind check, so row must be a valid index for every kind.
    const FillRec r = m_model->row(row);
    if (m_kind != DesktopListKind::ToDo || r.id <= 0)
        return;
    // The current percentage is passed in. The list is then read again from the database rather
    // than patched.
    ToggleToDoDone(m_db, r.id, r.number);
    reload();
    // The same row index is made current again when the reloaded list still has that many rows. It
    // may now hold another record if the order changed.
    if (row < m_model->rowCount())
        m_list->setCurrentIndex(m_model->index(row));
}

void DesktopPanel::setTodayText(const QDate &today)
{
    m_todayLink->setText(QStringLiteral("今天 ") + WeekdayName(0, today)
                         + today.toString(QStringLiteral(" yyyy年MM月dd日 ")));
}

void DesktopPanel::todayChanged(const QDate &today)
{
    setTodayText(today);
    // A shown list of today's day is read again; a hidden one is read when shown.
    if (!isHidden() && date() == today)
        reload();
}

bool DesktopPanel::unlocked(const FillRec &)
{
    // The record is not looked at. Every locked note asks for the password again.
    return ShowLookPW(window());
}

void DesktopPanel::previewSelected()
{
    if (!m_preview)
        return;
    const auto selected = selectedRecord();
    if (!selected)
        return;
    const FillRec &r = *selected;
    // Cleared before the lock check, so a locked note never shows the body of the note selected
    // before it.
    m_preview->clear();
    if ((r.number & 1) && !unlocked(r))
        return;
    try {
        const QByteArray body = ReminderStore(m_db).noteBody(r.id);
        // An empty body leaves the cleared preview as it is.
        if (!body.isEmpty())
            SetNoteDocument(m_preview, body);
    } catch (const std::exception &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"), MsgIcon::Warning);
    }
}

bool DesktopPanel::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_caption && e->type() == QEvent::MouseButtonRelease) {
        const QWidget *right = parentWidget() ? parentWidget() : this;
        // The side calendar toggles only when the parent is at least twice its hinted width. With
        // a 200-pixel hint, a parent of 350 pixels leaves it as it is.
        if (right->width() >= 2 * m_side->sizeHint().width())
            m_side->setVisible(!m_side->isVisible());
    } else if (watched == m_list->viewport() && e->type() == QEvent::MouseButtonRelease
               && m_kind == DesktopListKind::ToDo) {
        const QPoint pos = static_cast<QMouseEvent *>(e)->position().toPoint();
        const QModelIndex index = m_list->indexAt(pos);
        const QRect item = m_list->visualRect(index);
        // Only the 16×16 tick tile at the item's top-left counts. Returning true swallows the
        // release there, so the click does not go on to the list.
        if (index.isValid() && QRect(item.topLeft(), QSize(16, 16)).contains(pos)) {
            toggleDone(index.row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

DesktopPage::DesktopPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("AdvOfficePage1"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    auto *barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(0, 0, 0, 0);
    // Button i stands for View(i). View 0 is the big calendar, and views 1–3 are panels 0–2, which
    // showView and showFromMenu rely on.
    const char *const names[4] = {"RBButRL", "RzBmpButton4", "RzBmpButton2", "RzBmpButton3"};
    const char *const texts[4] = {"日  历", "约会提醒", "待办事项", "记事便签"};
    for (int i = 0; i < 4; ++i) {
        m_viewButtons[i] = new QToolButton(bar);
        m_viewButtons[i]->setObjectName(QString::fromLatin1(names[i]));
        m_viewButtons[i]->setText(QString::fromUtf8(texts[i]));
        m_viewButtons[i]->setCheckable(true);
        m_viewButtons[i]->setAutoExclusive(true);
        m_viewButtons[i]->setMinimumWidth(80);
        barLay->addWidget(m_viewButtons[i]);
        connect(m_viewButtons[i], &QToolButton::clicked, this, [this, i] { showView(View(i)); });
    }
    barLay->addStretch(1);
    v->addWidget(bar);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter3"));
    m_calendar = new MonthCalendar(db, m_splitter);
    m_right = new QWidget(m_splitter);
    m_right->setObjectName(QStringLiteral("PanelRight"));
    auto *rightLay = new QVBoxLayout(m_right);
    rightLay->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        // Panel k is built with DesktopListKind(k) and starts hidden. showView decides which one
        // shows.
        m_panels[k] = new DesktopPanel(db, DesktopListKind(k), m_right);
        rightLay->addWidget(m_panels[k]);
        m_panels[k]->hide();
        // A day picked in a panel moves the other panels and quietly moves the big calendar.
        connect(m_panels[k], &DesktopPanel::dayChosen, this, [this](const QDate &d) { SyncDesktopDates(false, d); });
        connect(m_panels[k], &DesktopPanel::appointmentsChanged, m_calendar, &MonthCalendar::RebuildCalendarMarks);
        connect(m_panels[k], &DesktopPanel::winClicked, this, &DesktopPage::toggleFull);
    }
    v->addWidget(m_splitter, 1);
    // A day picked in the big calendar moves only the panels. The big calendar is already there.
    connect(m_calendar, &MonthCalendar::dateChanged, this, [this](const QDate &d) { SyncDesktopDates(true, d); });
    connect(m_calendar, &MonthCalendar::todayChanged, this, [this](const QDate &today) {
        for (DesktopPanel *p : m_panels)
            p->todayChanged(today);
    });

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("AdvPopupMenu1"));
    // Each menu entry gets its object name and its handler in one place.
    auto item = [this](const char *name, const char *text, auto slot) {
        QAction *a = m_menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("mpSC_New", "添加约会提醒", [this] { addFromMenu(DesktopListKind::Appointments); });
    item("mpSC_Now", "查看当前约会提醒", [this] { showFromMenu(AppointmentView, false); });
    item("mpSC_All", "查看所有约会提醒", [this] { showFromMenu(AppointmentView, true); });
    m_menu->addSeparator();
    item("mpTD_New", "添加待办事项", [this] { addFromMenu(DesktopListKind::ToDo); });
    item("mpTD_Now", "查看当前待办事项", [this] { showFromMenu(ToDoView, false); });
    item("mpTD_All", "查看所有待办事项", [this] { showFromMenu(ToDoView, true); });
    m_menu->addSeparator();
    item("mpNO_New", "添加记事便签", [this] { addFromMenu(DesktopListKind::Notes); });
    item("mpNO_Now", "查看当前记事便签", [this] { showFromMenu(NoteView, false); });
    item("mpNO_All", "查看所有记事便签", [this] { showFromMenu(NoteView, true); });
    m_menu->addSeparator();
    item("mpDeskPlayTime", "语音报时", [] { SpeakTime(AppClock().now()); });
    m_menu->addSeparator();
    item("mpExportIcs", "导出日历", [this] { exportCalendar(); });
    item("mpImportIcs", "导入日历", [this] { importCalendar(); });
    m_calendar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_calendar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_calendar->mapToGlobal(pos)); });
    connect(m_calendar, &MonthCalendar::dayDoubleClicked, this,
            [this] { addFromMenu(DesktopListKind::Appointments); });

    // Marks are built once here and later rebuilt whenever appointments change or are imported.
    m_calendar->RebuildCalendarMarks();
    showView(CalendarView);
}

void DesktopPage::showView(View view)
{
    m_view = view;
    m_viewButtons[view]->setChecked(true);
    // The calendar view hides the whole right side. Panel visibility is kept for the next panel
    // view.
    if (view == CalendarView) {
        m_calendar->show();
        m_right->hide();
        return;
    }
    const int k = int(view) - 1;
    for (int i = 0; i < 3; ++i)
        m_panels[i]->setVisible(i == k);
    m_right->show();
    // m_full is cleared so the next toggleFull always turns full mode on. A panel chosen from the
    // bar therefore covers the whole page.
    m_full = false;
    toggleFull(); // the panel over the whole page
    // The shown panel reads its rows every time it is chosen, which also catches a day change
    // while it was hidden.
    m_panels[k]->reload();
}

bool DesktopPage::panelFull() const
{
    // Worked out from visibility, not from m_full.
    return m_right->isVisible() && m_calendar->isHidden();
}

void DesktopPage::toggleFull()
{
    m_full = !m_full;
    // In full mode the panels show their own side calendars. In split mode the big calendar takes
    // their place.
    if (m_full) {
        m_calendar->hide();
        m_right->show();
        for (DesktopPanel *p : m_panels) {
            p->winButton()->setToolTip(QStringLiteral("还原"));
            p->sidePanel()->show();
        }
    } else {
        m_calendar->show();
        m_right->show();
        const int total = m_splitter->width();
        // The right side gets a third of the splitter but never less than 199 pixels. At 900
        // pixels it gets 300 and the calendar 600; at 450 it gets 199 and the calendar 251.
        const int right = qMax(199, total / 3);
        m_splitter->setSizes({qMax(0, total - right), right});
        for (DesktopPanel *p : m_panels) {
            p->winButton()->setToolTip(QStringLiteral("全屏"));
            p->sidePanel()->hide();
        }
    }
}

void DesktopPage::SyncDesktopDates(bool fromBigCalendar, const QDate &day)
{
    // Only the panels' selected dates change. Their lists are read when a panel loads or is shown
    // again.
    for (DesktopPanel *p : m_panels)
        p->setDate(day);
    // The big calendar is moved only when the day came from a panel. When the day came from the
    // big calendar, it is already there.
    if (!fromBigCalendar)
        m_calendar->setDateQuietly(day);
}

void DesktopPage::exportCalendar()
{
    const QString me = CurrentLogin().UserName;
    // An empty user name asks the export for every user's records. No is the default answer.
    const bool onlyMe = AskYesNo(this, QStringLiteral("只导出“%1”的约会提醒和待办提醒吗？\n选“否”导出全家人的。").arg(me),
                                 false, QStringLiteral("导出日历"));
    QString answer;
    if (!PromptText(this, QStringLiteral("导出日历"), QStringLiteral("导出从今天起几年的日程（农历的逐年展开）："),
                    QStringLiteral("10"), &answer))
        return;
    bool ok = false;
    const int years = answer.trimmed().toInt(&ok);
    // Anything that is not an integer from 1 to 100 is refused before a file is chosen.
    if (!ok || years < 1 || years > 100) {
        ShowNotice(this, QStringLiteral("年数要在 1 到 100 之间！"), MsgIcon::Warning);
        return;
    }
    const QString path = AskSaveFileName(this, QStringLiteral("导出日历"), QDir::homePath(),
                                         QStringLiteral("hearthbook.ics"), QStringLiteral("iCalendar (*.ics)"));
    if (path.isEmpty())
        return;
    const QDate today = AppClock().today();
    try {
        // The range ends the day before the same day years later, so one year gives a full year
        // that starts today.
        const IcsExport out = ExportIcs(m_db, onlyMe ? me : QString(), today, today.addYears(years).addDays(-1));
        QSaveFile f(path);
        // QSaveFile replaces the target only on commit. A failed or short write leaves any earlier
        // file as it was.
        if (!f.open(QIODevice::WriteOnly) || f.write(out.text) != out.text.size() || !f.commit()) {
            ShowNotice(this, QStringLiteral("文件“%1”写不进去！").arg(path), MsgIcon::Warning);
            return;
        }
        ShowNotice(this, QStringLiteral("已导出 %1 个日程到“%2”。").arg(out.events).arg(path), MsgIcon::Information);
    } catch (const DbError &e) {
        ShowNotice(this, e.text(), MsgIcon::Critical);
    }
}

void DesktopPage::importCalendar()
{
    const QString path = AskOpenFileName(this, QStringLiteral("导入日历"), QDir::homePath(),
                                         QStringLiteral("iCalendar (*.ics);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowNotice(this, QStringLiteral("文件“%1”读不出来！").arg(path), MsgIcon::Warning);
        return;
    }
    QString error;
    // The whole file is parsed first. Any parse error stops the import before anything is written.
    const auto events = ParseIcs(f.readAll(), &error);
    if (!events) {
        ShowNotice(this, QStringLiteral("日历文件不能导入，什么也没有添加：\n") + error, MsgIcon::Warning);
        return;
    }
    const QString me = CurrentLogin().UserName;
    try {
        const IcsCounts preview = PreviewIcsImport(m_db, *events);
        // When there is nothing to add or update, the import ends here without asking.
        if (preview.added + preview.updated == 0) {
            ShowNotice(this, QStringLiteral("没有新的或改过的日程（跳过 %1 个）。").arg(preview.skipped),
                       MsgIcon::Information);
            return;
        }
        if (!AskYesNo(this,
                      QStringLiteral("导入到“%1”的约会提醒：\n新增 %2 个，更新 %3 个，跳过 %4 个。\n现在导入吗？")
                          .arg(me)
                          .arg(preview.added)
                          .arg(preview.updated)
                          .arg(preview.skipped),
                      false, QStringLiteral("导入日历")))
            return;
        // Imported records are stored as the logged-in user's appointments. The scheduler is told
        // about each returned id so their alarms are read again.
        const IcsCounts done = ImportIcs(m_db, *events, me);
        if (AlarmScheduler *s = RunningAlarmScheduler())
            for (qint64 id : done.ids)
                s->recordChanged(AgendaKind::Appointment, id);
    } catch (const DbError &e) {
        ShowNotice(this, e.text(), MsgIcon::Critical);
        return;
    }
    // Marks and lists are redone only after a successful import. A DbError returns before this.
    m_calendar->RebuildCalendarMarks();
    m_calendar->update();
    for (DesktopPanel *p : m_panels)
        p->reload();
}

void DesktopPage::addFromMenu(DesktopListKind kind)
{
    // Uses the big calendar's day with the present time of day, whichever view is showing.
    panel(kind)->newRecord(QDateTime(m_calendar->date(), AppClock().now().time()));
}

void DesktopPage::showFromMenu(View view, bool all)
{
    DesktopPanel *p = m_panels[int(view) - 1];
    if (p->kind() == DesktopListKind::ToDo) {
        // For to-do items, the all flag is set directly and the TD_ShowAll action is ticked with
        // its signals blocked, so its toggled handler does not reload. showView reloads once.
        p->toDoFilter().all = all;
        if (auto *a = p->findChild<QAction *>(QStringLiteral("TD_ShowAll"))) {
            const QSignalBlocker block(a);
            a->setChecked(all);
        }
    } else
        p->setShowAll(all);
    showView(view);
}
