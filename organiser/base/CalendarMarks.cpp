/*
 * Builds, for an inclusive range of days, an index of the appointments that occur on each day,
 * then answers per-day questions from it. rebuild loads the records once and keeps only
 * appointments, sorted by time then id. It expands each record's recurrence rule over the range
 * and buckets the occurrences by day offset in a compact layout: m_dayStart gives each day's start
 * in m_onDays, which holds indices into m_records. slice turns a date into that day's [begin, end)
 * span, and marked, on and firstClass read only through it, so they report nothing until rebuild
 * has run over a valid range.
 */
#include "organiser/base/CalendarMarks.h"

#include <algorithm>
#include <numeric>

void CalendarMarks::rebuild(Database &db, const QDate &first, const QDate &last)
{
    m_first = first;
    m_last = last;
    m_records.clear();
    m_dayStart.clear();
    m_onDays.clear();
    // The state is cleared before this check, so an invalid or reversed range leaves every vector
    // empty and slice then treats every day as empty.
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    const int days = int(first.daysTo(last)) + 1;

    // The records in the agenda's order within a day (time, then id); the
    // occurrences then only need bucketing by day, which keeps that order.
    QList<AgendaRecord> loaded = LoadAgendaRecords(db, first, last, false);
    QVector<int> order;
    order.reserve(loaded.size());
    for (int i = 0; i < loaded.size(); ++i)
        if (loaded[i].kind == AgendaKind::Appointment)
            order.append(i);
    std::sort(order.begin(), order.end(), [&loaded](int a, int b) {
        const AgendaRecord &x = loaded[a];
        const AgendaRecord &y = loaded[b];
        return x.time != y.time ? x.time < y.time : x.id < y.id;
    });
    m_records.reserve(order.size());
    for (int i : order)
        m_records.append(std::move(loaded[i]));

    // Each occurrence as its day's offset and the record's index.
    QVector<std::pair<int, int>> found;
    found.reserve(m_records.size());
    QVector<int> count(days, 0);
    for (int r = 0; r < m_records.size(); ++r)
        for (const QDate &d : m_records[r].rule.occurrences(first, last)) {
            const int offset = int(first.daysTo(d));
            // The check keeps offset a valid index into count even if the rule gives a day outside
            // first..last.
            if (offset < 0 || offset >= days)
                continue;
            found.append({offset, r});
            ++count[offset];
        }
    m_dayStart.resize(days + 1);
    m_dayStart[0] = 0;
    // Prefix sums turn the per-day counts into start positions: counts 2, 0, 1 give m_dayStart 0,
    // 2, 2, 3, so day 1's slice is [2, 2), which is empty.
    std::partial_sum(count.cbegin(), count.cend(), m_dayStart.begin() + 1);
    m_onDays.resize(found.size());
    QVector<int> next(m_dayStart.cbegin(), m_dayStart.cend() - 1);
    // next holds each day's next write position; because found is in record order and the records
    // are time-sorted, each day's indices come out in time order.
    for (const auto &[offset, r] : found)
        m_onDays[next[offset]++] = r;
}

std::pair<int, int> CalendarMarks::slice(const QDate &day) const
{
    if (m_dayStart.isEmpty() || !day.isValid() || day < m_first || day > m_last)
        return {0, 0};
    const int offset = int(m_first.daysTo(day));
    // offset + 1 stays in range because m_dayStart has days + 1 entries and day lies within
    // m_first..m_last.
    return {m_dayStart[offset], m_dayStart[offset + 1]};
}

bool CalendarMarks::marked(const QDate &day) const
{
    const auto [begin, end] = slice(day);
    return end > begin;
}

QList<AgendaRecord> CalendarMarks::on(const QDate &day) const
{
    const auto [begin, end] = slice(day);
    QList<AgendaRecord> out;
    out.reserve(end - begin);
    for (int i = begin; i < end; ++i)
        out.append(m_records[m_onDays[i]]);
    return out;
}

int CalendarMarks::firstClass(const QDate &day) const
{
    const auto [begin, end] = slice(day);
    // m_onDays[begin] is the day's earliest record in the order set by rebuild.
    return end > begin ? m_records[m_onDays[begin]].classIndex : -1;
}
