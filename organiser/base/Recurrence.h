#pragma once

#include "core/calendar/ChineseCalendar.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// Lunar dates as the organiser keeps them: the numbers written "yyyy-mm-dd"
// (lunar 2024, second month, 30th day is "2024-02-30"), with the leap flag kept
// beside the text. The numbers never pass through a Gregorian date, so the 30th
// of a month and leap months survive.
QString LunarDateText(const LunarDate &date);
// Reads the first ten characters of a "yyyy-mm-dd[ hh:mm:ss]" text as lunar
// numbers; none when they are not numbers in that form or name no lunar day
// (a month without a 30th, a leap month the year does not have).
std::optional<LunarDate> ParseLunarDateText(const QString &text, bool leap);
// The Gregorian day of a lunar date; invalid when there is no such lunar day.
QDate LunarDay(const LunarDate &date);

// How a record repeats.
// The stored numbers of the kinds (SCHEDULES.RecurrenceClass) never change;
// a new kind takes the next number.
enum class RecurrenceKind { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3, Workday = 4 };
constexpr int kRecurrenceKindCount = 5;

// The one rule that says when an organiser record occurs. A record occurs on its
// first day; a recurring one also on every later day of its kind up to its last
// day (inclusive) or for ever:
// - daily: every day;
// - weekly: the same weekday;
// - monthly: the same day of the month (Gregorian) or of the lunar month (lunar,
//   leap months included); in a shorter month the month's last day;
// - yearly: the same month and day (Gregorian; 29 February falls on 28 February
//   in other years) or the same lunar month and day (lunar; the ordinary month
//   of that number, the leap month only for a record that starts in a leap month
//   in years that have it; the 30th falls on the 29th in a short month);
// - every working day: Monday to Friday except the statutory days off, and the
//   weekend days worked instead (the holiday table); the first day whatever it is.
class RecurrenceRule
{
public:
    static RecurrenceRule once(const QDate &day);
    static RecurrenceRule gregorian(const QDate &first, RecurrenceKind kind,
                                    const std::optional<QDate> &last = std::nullopt);
    // A lunar record; last is a lunar day as well. The first day must exist.
    static RecurrenceRule lunar(const LunarDate &first, std::optional<RecurrenceKind> kind,
                                const std::optional<LunarDate> &last = std::nullopt);

    bool isValid() const { return m_first.isValid(); }
    QDate firstDay() const { return m_first; }       // Gregorian
    QDate lastDay() const { return m_last; }         // invalid: for ever (or once)
    bool recurring() const { return m_recurring; }
    bool isLunar() const { return m_lunar; }
    RecurrenceKind kind() const { return m_kind; }
    // The lunar first day of a lunar record.
    LunarDate lunarFirst() const { return m_lunarFirst; }
    // A recurring record whose last day lies before its first day: it would
    // never repeat, and the editor refuses to store it.
    bool endsBeforeStart() const { return m_recurring && m_last.isValid() && m_last < m_first; }

    bool occursOn(const QDate &day) const;
    // Every day from..to (inclusive) on which the record occurs, in order.
    QList<QDate> occurrences(const QDate &from, const QDate &to) const;

private:
    bool matches(const QDate &day) const;

    QDate m_first;
    QDate m_last;
    bool m_recurring = false;
    bool m_lunar = false;
    RecurrenceKind m_kind = RecurrenceKind::Daily;
    LunarDate m_lunarFirst;
};
