#pragma once

#include "organiser/base/AgendaStore.h"

#include <QList>
#include <QVector>

class Database;

// The appointment marks of the days a calendar shows: every appointment of
// every member on each day the recurrence rule gives it, in time order.
// Each record is kept once; a day holds the indices of its records.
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

    bool marked(const QDate &day) const;
    // The day's appointments in time order; empty for a day without one or
    // outside the range.
    QList<AgendaRecord> on(const QDate &day) const;
    // The class index of the day's first appointment; -1 when there is none.
    int firstClass(const QDate &day) const;

private:
    // The day's slice of m_onDays as [begin, end); an empty one outside the range.
    std::pair<int, int> slice(const QDate &day) const;

    QDate m_first;
    QDate m_last;
    QVector<AgendaRecord> m_records; // in time order, then id
    QVector<int> m_dayStart;         // per day of the range, where its indices begin; one more at the end
    QVector<int> m_onDays;           // record indices, day by day, each day's in time order
};
