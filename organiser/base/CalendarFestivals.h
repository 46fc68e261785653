#pragma once

#include <QDate>
#include <QHash>
#include <QStringList>

// The festival lists of the desktop calendar. An entry reads key "=" kind "@"
// name; the name may hold several names separated by blanks.
// - kind 0: key MMDD, a Gregorian day every year;
// - kind 1: key MMDD, a lunar day of an ordinary (not leap) month every year;
//   0100 is the eve of the lunar new year, the day before 01-01;
// - kind 2: key MMWD, month MM, week W (1..4, 5 = the last), weekday D
//   (0 = Sunday .. 6 = Saturday).
QStringList GregorianFestivals();
QStringList LunarFestivals();
QStringList WeekdayFestivals();

// The small picture a day of the shown month carries: that of its first entry,
// lunar festivals first, then Gregorian ones, weekday ones, appointments.
enum class DayPicture { None, Lunar, Gregorian, Weekday, Appointment };

struct DayFestivals
{
    QStringList lunar;     // the eve first
    QStringList gregorian;
    QStringList weekday;

    bool isEmpty() const { return lunar.isEmpty() && gregorian.isEmpty() && weekday.isEmpty(); }
    QStringList all() const { return lunar + gregorian + weekday; }
    DayPicture picture(bool hasAppointment) const;
};

class FestivalTable
{
public:
    // Adds entries of kinds 0..2; other kinds and unreadable entries are skipped.
    void add(const QStringList &entries);
    DayFestivals on(const QDate &day) const;

private:
    QHash<int, QStringList> m_gregorian;
    QHash<int, QStringList> m_lunar;
    QHash<int, QStringList> m_weekday;
};

// The three lists of the desktop calendar.
const FestivalTable &DesktopFestivals();

// What a calendar cell shows under the day number: the first traditional
// (lunar) festival, else the solar term, else the first festival of the
// Gregorian and weekday lists, else the lunar day (the month's name on its
// first day).
struct CellCaption
{
    enum Tone { Lunar, Term, Festival };
    QString text;
    Tone tone = Lunar;
};
CellCaption CalendarCellCaption(const QDate &day, const DayFestivals &festivals);

// The detailed hint of a day: 公元, 农历 and 干支 lines, a 假日 line on a
// statutory day off or weekend day worked, then 节日 and 信息 lines when the
// day has festivals or appointments (their titles).
QString CalendarDayHint(const QDate &day, const DayFestivals &festivals, const QStringList &titles);
