/*
 * Converts lunar dates to and from text and Gregorian days, and decides on which days a record
 * repeats. A RecurrenceRule is built by once, gregorian or lunar. occursOn checks a day against
 * the start and any end before matches tests the repetition kind, and occurrences lists the
 * matching days of a range. Working-day repetition asks the program's holiday table, so its
 * results follow whatever holiday files were last loaded.
 */
#include "organiser/base/Recurrence.h"

#include "organiser/base/HolidayTable.h"

#include <QRegularExpression>

QString LunarDateText(const LunarDate &date)
{
    // Zero-padded to four, two and two digits, the same form the queries compare as text against
    // stored lunar dates.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year, 4, 10, QLatin1Char('0'))
        .arg(date.month, 2, 10, QLatin1Char('0'))
        .arg(date.day, 2, 10, QLatin1Char('0'));
}

std::optional<LunarDate> ParseLunarDateText(const QString &text, bool leap)
{
    // One- or two-digit months and days are accepted, and anything after whitespace, such as a
    // time, is ignored.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(\\s|$)"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const LunarDate date{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), leap};
    // A text is accepted only if LunarDay can turn it into a Gregorian day.
    if (!LunarDay(date).isValid())
        return std::nullopt;
    return date;
}

QDate LunarDay(const LunarDate &date)
{
    const QDate day = LunarToGregorian(date);
    // A QDate(1, 1, 1) result from LunarToGregorian becomes an invalid QDate, so callers only need
    // isValid.
    return day == QDate(1, 1, 1) ? QDate() : day;
}

RecurrenceRule RecurrenceRule::once(const QDate &day)
{
    RecurrenceRule r;
    r.m_first = day;
    return r;
}

RecurrenceRule RecurrenceRule::gregorian(const QDate &first, RecurrenceKind kind, const std::optional<QDate> &last)
{
    RecurrenceRule r;
    r.m_first = first;
    r.m_recurring = true;
    r.m_kind = kind;
    if (last)
        r.m_last = *last;
    return r;
}

RecurrenceRule RecurrenceRule::lunar(const LunarDate &first, std::optional<RecurrenceKind> kind,
                                     const std::optional<LunarDate> &last)
{
    RecurrenceRule r;
    r.m_lunar = true;
    r.m_lunarFirst = first;
    // A lunar start that cannot be converted leaves m_first invalid, and occursOn and occurrences
    // then give no day.
    r.m_first = LunarDay(first);
    if (kind) {
        r.m_recurring = true;
        r.m_kind = *kind;
        if (last) {
            r.m_last = LunarDay(*last);
            // A last day that names no lunar day ends nothing; an end before
            // the start keeps the first day only.
            if (!r.m_last.isValid())
                r.m_last = r.m_first;
        }
    }
    return r;
}

namespace {

// The day of the month a repeating day falls on: the wanted day, or the month's
// last day when the month is shorter.
int clampDay(int wanted, int monthDays)
{
    // For example, a rule begun on the 31st falls on the 30th of a 30-day month and on the last
    // day of February.
    return wanted < monthDays ? wanted : monthDays;
}

} // namespace

bool RecurrenceRule::matches(const QDate &day) const
{
    // The start day always matches, even for a one-off rule; range limits are left to the callers.
    if (day == m_first)
        return true;
    if (!m_recurring)
        return false;
    switch (m_kind) {
    case RecurrenceKind::Daily:
        return true;
    case RecurrenceKind::Weekly:
        return day.dayOfWeek() == m_first.dayOfWeek();
    case RecurrenceKind::Workday:
        return Holidays().isWorkingDay(day);
    case RecurrenceKind::Monthly:
    case RecurrenceKind::Yearly:
        break;
    }
    const bool yearly = m_kind == RecurrenceKind::Yearly;
    if (!m_lunar) {
        if (yearly && day.month() != m_first.month())
            return false;
        // Gregorian monthly ignores the month, while yearly also needs the start's month, so a 29
        // February start repeats on 28 February in other years.
        return day.day() == clampDay(m_first.day(), day.daysInMonth());
    }
    const auto l = GregorianToLunar(day);
    if (!l)
        return false;
    if (yearly) {
        if (l->month != m_lunarFirst.month)
            return false;
        // The leap month of that number when the record began in one and the
        // year has it; otherwise the ordinary month.
        const bool wantLeap = m_lunarFirst.leap && LunarLeapMonth(l->year) == l->month;
        if (l->leap != wantLeap)
            return false;
    }
    // Lunar monthly repeats in every month, leap months included; a start on day 30 falls on day
    // 29 of a 29-day month.
    return l->day == clampDay(m_lunarFirst.day, LunarMonthDays(l->year, l->month, l->leap));
}

bool RecurrenceRule::occursOn(const QDate &day) const
{
    if (!m_first.isValid() || !day.isValid() || day < m_first)
        return false;
    // The end day itself is included.
    if (m_recurring && m_last.isValid() && day > m_last)
        return false;
    return matches(day);
}

QList<QDate> RecurrenceRule::occurrences(const QDate &from, const QDate &to) const
{
    QList<QDate> days;
    if (!m_first.isValid() || !from.isValid() || !to.isValid())
        return days;
    QDate start = from < m_first ? m_first : from;
    QDate end = to;
    if (!m_recurring)
        end = end < m_first ? end : m_first;
    else if (m_last.isValid() && m_last < end)
        end = m_last;
    if (m_recurring && m_kind == RecurrenceKind::Weekly) {
        // Straight to the first matching weekday, then a week at a time.
        start = start.addDays((m_first.dayOfWeek() - start.dayOfWeek() + 7) % 7);
        for (QDate d = start; d <= end; d = d.addDays(7))
            days << d;
        return days;
    }
    for (QDate d = start; d <= end; d = d.addDays(1))
        if (matches(d))
            days << d;
    return days;
}
