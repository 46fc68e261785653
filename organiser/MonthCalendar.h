#pragma once

#include "organiser/base/CalendarFestivals.h"
#include "organiser/base/CalendarMarks.h"

#include <QCalendarWidget>
#include <QDate>
#include <QWidget>

class Database;
class QTimer;

// A small rounded tile in colour with one white character: the calendar's and
// the panels' pictures.
QPixmap LetterTile(const QString &text, const QColor &colour, int size = 16);

// The corner badge of a statutory day off (休) or a weekend day worked (班) in
// the top right corner of cell; nothing for other days.
void PaintHolidayBadge(QPainter &p, const QRect &cell, const QDate &day, int size);

// The panels' small calendar: Qt's month view with the 休 and 班 badges.
class SmallCalendar : public QCalendarWidget
{
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
};

// The painted month calendar of the desktop page: six weeks of seven days, each
// cell with the Gregorian day, the lunar day, solar term or festival under it,
// and the appointment marks of the shown weeks.
class MonthCalendar : public QWidget
{
    Q_OBJECT
public:
    explicit MonthCalendar(Database &db, QWidget *parent = nullptr);

    QDate date() const { return m_selected; }
    // Selects day and shows its month; emits dateChanged when the day changes.
    void setDate(const QDate &day);
    // Selects day without the change signal.
    void setDateQuietly(const QDate &day);
    QDate today() const { return m_today; }
    // The first and last day of the six weeks shown.
    QDate firstShown() const;
    QDate lastShown() const { return firstShown().addDays(41); }

    // Reads the appointments of the shown weeks again and repaints.
    void RebuildCalendarMarks();
    const CalendarMarks &marks() const { return m_marks; }

    // The detailed day hint. It starts as the lunar-hints setting is and
    // follows it when it is written.
    void setRLHint(bool on) { m_rlHint = on; }
    bool RLHint() const { return m_rlHint; }
    // The hint at a point of the widget: a day's hint, a navigation arrow's
    // name, or nothing.
    QString hintAt(const QPoint &pos) const;

    // The day under a point; invalid outside the cells.
    QDate dayAt(const QPoint &pos) const;
    QRect cellRect(const QDate &day) const;
    // Moves the shown month by months (12 for a year); keeps the day of the month.
    void stepMonths(int months);

public slots:
    // Looks at the clock: when the day has changed, today moves, the selection
    // follows it when it was on the old today, and the marks are read again.
    void checkDay();

signals:
    void dateChanged(const QDate &day);
    void dayDoubleClicked(const QDate &day);
    // The day rolled over (after the selection followed and the marks were read).
    void todayChanged(const QDate &today);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;

private:
    enum Arrow { NoArrow = -1, PrevYear, PrevMonth, NextMonth, NextYear };
    QRect titleRect() const;
    QRect arrowRect(int arrow) const;
    int arrowAt(const QPoint &pos) const;
    QRect gridRect() const;
    void select(const QDate &day, bool notify);

    Database &m_db;
    QDate m_selected;
    QDate m_today;
    int m_shownYear = 0;
    int m_shownMonth = 0;
    bool m_rlHint = false;
    CalendarMarks m_marks;
    QTimer *m_dayTimer;
};
