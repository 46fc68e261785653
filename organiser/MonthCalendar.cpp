/*
 * Draws a month as a six-week grid of 42 days starting on Sunday, under a title with the year,
 * month, lunar year name and four stepping arrows. Each day cell shows its number, a caption, a
 * festival or appointment picture, a holiday badge, an appointment frame and a today frame. Every
 * change of day goes through select(), which moves the shown month to the chosen day and rebuilds
 * the appointment marks from the database when the month changes or the marks no longer cover the
 * grid. A 20-second timer catches the day rolling over. Mouse, wheel and keys all end in setDate
 * or stepMonths. LetterTile and PaintHolidayBadge are shared with SmallCalendar's cells.
 */
#include "organiser/MonthCalendar.h"

#include "core/text/Gbk.h"
#include "core/calendar/ChineseCalendar.h"
#include "core/platform/base/Clock.h"
#include "core/settings/Settings.h"
#include "organiser/AlarmWindow.h"
#include "organiser/base/HolidayTable.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// The Sunday and Saturday colours serve both the weekday heads and the day numbers; for days of
// neighbouring months the trailing colour replaces the day and caption colours.
const QColor kSundayColour(0xc0, 0x00, 0x00);
const QColor kSaturdayColour(0xd0, 0x60, 0x00);
const QColor kTrailingColour(0xa6, 0xc8, 0xf0);   // days of the neighbouring months
const QColor kTermColour(0x00, 0x00, 0x80);       // navy
const QColor kFestivalColour(0xe0, 0x00, 0x00);
const QColor kTodayColour(Qt::red);
const QColor kAppointmentColour(0x1c, 0x8c, 0x4c);
const QColor kTitleColour(0xb0, 0x10, 0x10);

// Indexed by grid column, so column 0 is Sunday, matching firstShown and the dayOfWeek() % 7
// mapping in paintEvent.
const char *const kWeekdayHeads[] = {"日", "一", "二", "三", "四", "五", "六"};

// The small picture of a festival kind.
QPixmap FestivalPicture(DayPicture kind, int size)
{
    // paintEvent passes only kinds other than None and Appointment here, so the default tile
    // covers every remaining kind.
    switch (kind) {
    case DayPicture::Lunar: return LetterTile(QStringLiteral("农"), QColor(0xd0, 0x40, 0x00), size);
    case DayPicture::Gregorian: return LetterTile(QStringLiteral("节"), QColor(0xc0, 0x00, 0x30), size);
    default: return LetterTile(QStringLiteral("周"), QColor(0x30, 0x60, 0xc0), size);
    }
}

} // namespace

// The transparent fill leaves the rounded corners see-through; the text font is three quarters of
// the tile, so a 16-pixel tile gets a 12-pixel white letter.
QPixmap LetterTile(const QString &text, const QColor &colour, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The half-pixel offset and size - 1 keep the antialiased edge inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 3, 3);
    QFont f = p.font();
    f.setPixelSize(size * 3 / 4);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    return pm;
}

// The badge sits in the cell's top-right corner, one pixel in from the right and two down; an Off
// mark is red, any other mark slate grey, and a day without a mark draws nothing.
void PaintHolidayBadge(QPainter &p, const QRect &cell, const QDate &day, int size)
{
    const HolidayMark mark = Holidays().mark(day);
    if (mark == HolidayMark::None)
        return;
    const QColor colour = mark == HolidayMark::Off ? QColor(0xd0, 0x20, 0x20) : QColor(0x50, 0x60, 0x70);
    p.drawPixmap(cell.right() - size - 1, cell.top() + 2, LetterTile(HolidayMarkText(mark), colour, size));
}

void SmallCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    // The stock cell is painted first so the wash and badge lie over it.
    QCalendarWidget::paintCell(painter, rect, date);
    // Days of the neighbouring months shown in the small grid get no wash or badge.
    if (date.month() != monthShown())
        return;
    // The cells are small: a light wash says it at a glance, the badge which.
    const HolidayMark mark = Holidays().mark(date);
    if (mark == HolidayMark::None)
        return;
    painter->fillRect(rect, mark == HolidayMark::Off ? QColor(0xd0, 0x20, 0x20, 36) : QColor(0x50, 0x60, 0x70, 36));
    // The badge is three fifths of the cell height, kept within 10 to 14 pixels: a 20-pixel cell
    // gets a 12-pixel badge.
    PaintHolidayBadge(*painter, rect.adjusted(0, -1, 1, 0), date, qBound(10, rect.height() * 3 / 5, 14));
}

// The selection and the shown month start at the day the clock reports at construction.
MonthCalendar::MonthCalendar(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_dayTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("LssCalendar1"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(280, 240);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_today = AppClock().today();
    m_selected = m_today;
    m_shownYear = m_today.year();
    m_shownMonth = m_today.month();
    m_dayTimer->setObjectName(QStringLiteral("tmDayCheck"));
    // With a 20-second interval, checkDay notices midnight at most about 20 seconds late.
    m_dayTimer->setInterval(20 * 1000);
    connect(m_dayTimer, &QTimer::timeout, this, &MonthCalendar::checkDay);
    m_dayTimer->start();
    m_rlHint = AppConfig().isOn(Settings::LunarHints);
    // Keeps the day hints in step with the setting while the widget lives.
    connect(&AppConfig(), &Settings::changed, this, [this](Settings::Key key) {
        if (key == Settings::LunarHints)
            setRLHint(AppConfig().isOn(Settings::LunarHints));
    });
}

// Example: a month whose 1st is a Wednesday (dayOfWeek 3) starts the grid three days earlier, on
// Sunday.
QDate MonthCalendar::firstShown() const
{
    const QDate first(m_shownYear, m_shownMonth, 1);
    // Weeks start on Sunday; a month that starts on Sunday shows the week before.
    const int back = first.dayOfWeek() % 7;
    return first.addDays(-(back == 0 ? 7 : back));
}

// Emits dateChanged when the day differs; setDateQuietly below moves the grid the same way without
// the signal.
void MonthCalendar::setDate(const QDate &day)
{
    select(day, true);
}

void MonthCalendar::setDateQuietly(const QDate &day)
{
    select(day, false);
}

void MonthCalendar::select(const QDate &day, bool notify)
{
    if (!day.isValid())
        return;
    // Computed before m_selected is overwritten; a repeated call with the same day emits nothing.
    const bool changed = day != m_selected;
    const bool monthChanged = day.year() != m_shownYear || day.month() != m_shownMonth;
    m_selected = day;
    m_shownYear = day.year();
    m_shownMonth = day.month();
    // Only a month change or marks that do not cover the grid cost a database read; otherwise a
    // repaint is enough.
    if (monthChanged || !m_marks.covers(firstShown(), lastShown()))
        RebuildCalendarMarks();
    else
        update();
    if (notify && changed)
        emit dateChanged(day);
}

void MonthCalendar::stepMonths(int months)
{
    // QDate::addMonths uses the last valid day when the day does not exist: January 31 plus one
    // month becomes the end of February.
    select(m_selected.addMonths(months), true);
}

void MonthCalendar::RebuildCalendarMarks()
{
    m_marks.rebuild(m_db, firstShown(), lastShown());
    update();
}

// follow must be read before m_today changes: a selection resting on the old today moves to the
// new one and emits dateChanged, any other selection stays.
void MonthCalendar::checkDay()
{
    const QDate now = AppClock().today();
    if (now == m_today)
        return;
    const bool follow = m_selected == m_today;
    m_today = now;
    if (follow)
        select(now, true);
    // Also when the selection stays: yearly and lunar marks are read again.
    RebuildCalendarMarks();
    // Emitted after the marks are rebuilt, so listeners see a grid already on the new day.
    emit todayChanged(now);
}

QRect MonthCalendar::titleRect() const
{
    // A twelfth of the height, at least 28 pixels: a 480-pixel widget gets a 40-pixel title.
    return QRect(0, 0, width(), qMax(28, height() / 12));
}

// Each arrow is a square as high as the title; two start 4 pixels from the left, two end 4 pixels
// from the right. An unknown value gives an empty rect that contains no point.
QRect MonthCalendar::arrowRect(int arrow) const
{
    const QRect t = titleRect();
    const int w = t.height();
    switch (arrow) {
    case PrevYear: return QRect(4, 0, w, t.height());
    case PrevMonth: return QRect(4 + w, 0, w, t.height());
    case NextMonth: return QRect(width() - 4 - 2 * w, 0, w, t.height());
    case NextYear: return QRect(width() - 4 - w, 0, w, t.height());
    default: return {};
    }
}

int MonthCalendar::arrowAt(const QPoint &pos) const
{
    // The loop, hintAt and paintEvent all index four-entry arrays by these values, so PrevYear
    // through NextYear must be consecutive.
    for (int a = PrevYear; a <= NextYear; ++a)
        if (arrowRect(a).contains(pos))
            return a;
    return NoArrow;
}

QRect MonthCalendar::gridRect() const
{
    // Between title and grid lies the weekday head row, a twentieth of the height but at least 20
    // pixels.
    const int top = titleRect().bottom() + 1 + qMax(20, height() / 20);
    return QRect(0, top, width(), height() - top);
}

QRect MonthCalendar::cellRect(const QDate &day) const
{
    // Days outside the 42 cells get an empty rect.
    const qint64 index = firstShown().daysTo(day);
    if (index < 0 || index > 41)
        return {};
    const QRect g = gridRect();
    const int col = int(index % 7), row = int(index / 7);
    // Edges come from whole-grid fractions so cells tile without gaps: width 300, column 1 runs
    // from 42 to 85.
    const int x0 = g.left() + g.width() * col / 7, x1 = g.left() + g.width() * (col + 1) / 7;
    const int y0 = g.top() + g.height() * row / 6, y1 = g.top() + g.height() * (row + 1) / 6;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QDate MonthCalendar::dayAt(const QPoint &pos) const
{
    const QRect g = gridRect();
    // The size check also keeps the divisions below from dividing by zero.
    if (!g.contains(pos) || g.width() <= 0 || g.height() <= 0)
        return {};
    // Inverse of cellRect, clamped to column 0..6 and row 0..5.
    const int col = qBound(0, (pos.x() - g.left()) * 7 / g.width(), 6);
    const int row = qBound(0, (pos.y() - g.top()) * 6 / g.height(), 5);
    return firstShown().addDays(row * 7 + col);
}

QString MonthCalendar::hintAt(const QPoint &pos) const
{
    static const char *const arrows[] = {"上一年", "上一月", "下一月", "下一年"};
    // Arrow hints show even when day hints are turned off.
    if (const int a = arrowAt(pos); a != NoArrow)
        return QString::fromUtf8(arrows[a]);
    if (!m_rlHint)
        return {};
    const QDate day = dayAt(pos);
    if (!day.isValid())
        return {};
    QStringList titles;
    // Each appointment title is shortened with LeftBytes to 20 before joining the hint.
    for (const AgendaRecord &r : m_marks.on(day))
        titles << LeftBytes(r.title, 20);
    return CalendarDayHint(day, DesktopFestivals().on(day), titles);
}

void MonthCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The widget is marked opaque, so the whole rect must be filled here first.
    p.fillRect(rect(), palette().base());

    // Title: the month, the lunar year's stem and branch, the arrows.
    const QRect t = titleRect();
    p.fillRect(t, QColor(0xfb, 0xf3, 0xe4));
    QFont titleFont = font();
    titleFont.setPixelSize(qMax(14, t.height() / 2));
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(kTitleColour);
    QString title = QStringLiteral("%1年%2月").arg(m_shownYear).arg(m_shownMonth, 2, 10, QLatin1Char('0'));
    // The lunar year is read at the 15th, so a month in which the lunar year turns shows the year
    // of its middle; without a conversion the title has no lunar part.
    if (const auto l = GregorianToLunar(QDate(m_shownYear, m_shownMonth, 15))) {
        const int gz = LunarYearGanZhi(l->year);
        title += QStringLiteral("  农历") + GanZhiName(gz) + QLatin1Char('(') + ZodiacName(gz) + QStringLiteral(")年");
    }
    p.drawText(t, Qt::AlignCenter, title);
    static const char *const arrowText[] = {"«", "‹", "›", "»"};
    for (int a = PrevYear; a <= NextYear; ++a)
        p.drawText(arrowRect(a), Qt::AlignCenter, QString::fromUtf8(arrowText[a]));

    // Weekday heads.
    const QRect g = gridRect();
    const int headTop = t.bottom() + 1;
    QFont headFont = font();
    // Head text is three fifths of the head row height, at least 12 pixels.
    headFont.setPixelSize(qMax(12, (g.top() - headTop) * 3 / 5));
    p.setFont(headFont);
    for (int c = 0; c < 7; ++c) {
        const QRect r(g.left() + g.width() * c / 7, headTop, g.width() / 7, g.top() - headTop);
        p.setPen(c == 0 ? kSundayColour : c == 6 ? kSaturdayColour : palette().color(QPalette::Text));
        p.drawText(r, Qt::AlignCenter, QString::fromUtf8(kWeekdayHeads[c]));
    }
    p.setPen(QColor(0xd8, 0xd0, 0xc0));
    p.drawLine(g.left(), g.top() - 1, g.right(), g.top() - 1);

    const int cellH = g.height() / 6;
    QFont dayFont = font();
    dayFont.setBold(true);
    // Sizes follow the row height: with cellH 60 the day number is 24 pixels, the caption 12 and
    // the picture 15.
    dayFont.setPixelSize(qBound(12, cellH * 2 / 5, 40));
    QFont smallFont = font();
    smallFont.setPixelSize(qBound(9, cellH / 5, 16));
    const int picture = qBound(10, cellH / 4, 16);

    const QDate first = firstShown();
    for (int i = 0; i < 42; ++i) {
        const QDate day = first.addDays(i);
        // Shrinking each cell by one pixel leaves a blank line between neighbours.
        const QRect cell = cellRect(day).adjusted(1, 1, -1, -1);
        const bool inMonth = day.month() == m_shownMonth;
        const bool selected = day == m_selected;
        const DayFestivals festivals = DesktopFestivals().on(day);
        // Appointment marks count only for days of the shown month.
        const bool marked = inMonth && m_marks.marked(day);

        if (selected) {
            p.fillRect(cell, palette().highlight());
            p.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
            p.drawRect(cell.adjusted(2, 2, -3, -3));
        }
        const int dow = day.dayOfWeek() % 7;
        QColor dayColour = !inMonth     ? kTrailingColour
                           : dow == 0   ? kSundayColour
                           : dow == 6   ? kSaturdayColour
                                        : palette().color(QPalette::Text);
        if (selected && inMonth)
            dayColour = palette().color(QPalette::HighlightedText);
        p.setFont(dayFont);
        p.setPen(dayColour);
        // The upper three fifths hold the number, bottom-aligned; the caption fills the rest and
        // is elided to fit.
        const QRect upper(cell.left(), cell.top(), cell.width(), cell.height() * 3 / 5);
        p.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QString::number(day.day()));

        const CellCaption caption = CalendarCellCaption(day, festivals);
        QColor captionColour = caption.tone == CellCaption::Festival ? kFestivalColour
                               : caption.tone == CellCaption::Term   ? kTermColour
                                                                     : palette().color(QPalette::Text);
        if (!inMonth)
            captionColour = kTrailingColour;
        else if (selected)
            captionColour = palette().color(QPalette::HighlightedText);
        p.setFont(smallFont);
        p.setPen(captionColour);
        const QRect lower(cell.left() + 2, upper.bottom() + 1, cell.width() - 4, cell.bottom() - upper.bottom());
        p.drawText(lower, Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(smallFont).elidedText(caption.text, Qt::ElideRight, lower.width()));

        if (inMonth) {
            const DayPicture kind = festivals.picture(marked);
            QPixmap pm;
            // An appointment day shows the icon of the first appointment class recorded for that
            // day.
            if (kind == DayPicture::Appointment)
                pm = AppointmentClassIcon(m_marks.firstClass(day)).pixmap(picture, picture);
            else if (kind != DayPicture::None)
                pm = FestivalPicture(kind, picture);
            if (!pm.isNull())
                p.drawPixmap(cell.left() + 3, cell.top() + 3, picture, picture, pm);
            PaintHolidayBadge(p, cell.adjusted(0, 1, -2, 0), day, picture);
        }
        // The appointment frame sits one pixel inside the cell and the today frame three, so a day
        // with both shows both.
        if (marked) {
            p.setPen(QPen(kAppointmentColour, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell.adjusted(1, 1, -1, -1));
        }
        if (day == m_today) {
            p.setPen(QPen(kTodayColour, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell.adjusted(3, 3, -3, -3));
        }
    }
}

void MonthCalendar::mousePressEvent(QMouseEvent *e)
{
    // Taking focus on any click lets the arrow keys work after the user clicks the grid.
    setFocus();
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    const QPoint pos = e->position().toPoint();
    // Arrows lie in the title and days in the grid below it, so one press never hits both.
    switch (arrowAt(pos)) {
    case PrevYear: return stepMonths(-12);
    case PrevMonth: return stepMonths(-1);
    case NextMonth: return stepMonths(1);
    case NextYear: return stepMonths(12);
    default: break;
    }
    if (const QDate day = dayAt(pos); day.isValid())
        setDate(day);
}

void MonthCalendar::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QDate day = dayAt(e->position().toPoint());
    if (e->button() != Qt::LeftButton || !day.isValid())
        return QWidget::mouseDoubleClickEvent(e);
    // The day is selected first, so dateChanged reaches listeners before dayDoubleClicked.
    setDate(day);
    emit dayDoubleClicked(day);
}

void MonthCalendar::wheelEvent(QWheelEvent *e)
{
    // One wheel notch is 120 units; turning up gives a positive count and steps back. Deltas under
    // a notch round to zero and are still accepted.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0)
        stepMonths(-steps);
    e->accept();
}

void MonthCalendar::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    // Moving by a day or a week through setDate switches the shown month when the step crosses its
    // edge; Home returns to today.
    case Qt::Key_Left: return setDate(m_selected.addDays(-1));
    case Qt::Key_Right: return setDate(m_selected.addDays(1));
    case Qt::Key_Up: return setDate(m_selected.addDays(-7));
    case Qt::Key_Down: return setDate(m_selected.addDays(7));
    case Qt::Key_PageUp: return stepMonths(-1);
    case Qt::Key_PageDown: return stepMonths(1);
    case Qt::Key_Home: return setDate(m_today);
    default: QWidget::keyPressEvent(e);
    }
}

bool MonthCalendar::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const QString hint = hintAt(help->pos());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        // Returning true keeps the base class from showing its own tooltip; an empty hint hides
        // any tooltip already shown.
        return true;
    }
    return QWidget::event(e);
}
