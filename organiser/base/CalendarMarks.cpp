#include "organiser/base/CalendarMarks.h"

void CalendarMarks::rebuild(Database &db, const QDate &first, const QDate &last)
{
    m_first = first;
    m_last = last;
    m_byDay.clear();
    // The agenda's order is day, time, then id: each day's list comes out in
    // time order.
    for (const AgendaOccurrence &o : AgendaOccurrences(db, first, last))
        if (o.record.kind == AgendaKind::Appointment)
            m_byDay[o.day].append(o.record);
}

int CalendarMarks::firstClass(const QDate &day) const
{
    const auto it = m_byDay.constFind(day);
    return it == m_byDay.constEnd() || it->isEmpty() ? -1 : it->first().classIndex;
}
