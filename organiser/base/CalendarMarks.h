#pragma once

#include "organiser/base/AgendaStore.h"

#include <QHash>
#include <QList>

class Database;

// The appointment marks of the days a calendar shows: every appointment of
// every member on each day the recurrence rule gives it, in time order.
class CalendarMarks
{
public:
    // Reads the appointments and marks first..last (inclusive).
    void rebuild(Database &db, const QDate &first, const QDate &last);

    QDate first() const { return m_first; }
    QDate last() const { return m_last; }
    bool covers(const QDate &first, const QDate &last) const
    {
        return m_first.isValid() && first >= m_first && last <= m_last;
    }

    bool marked(const QDate &day) const { return m_byDay.contains(day); }
    // The day's appointments in time order; empty for a day without one or
    // outside the range.
    QList<AgendaRecord> on(const QDate &day) const { return m_byDay.value(day); }
    // The class index of the day's first appointment; -1 when there is none.
    int firstClass(const QDate &day) const;

private:
    QDate m_first;
    QDate m_last;
    QHash<QDate, QList<AgendaRecord>> m_byDay;
};
