#include "organiser/base/AgendaStore.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"

#include <QDateTime>
#include <algorithm>

QStringList AppointmentClassNames()
{
    return {QStringLiteral("生日"), QStringLiteral("旅行"), QStringLiteral("电视"), QStringLiteral("约会"),
            QStringLiteral("纪念日"), QStringLiteral("会议"), QStringLiteral("家务琐事"), QStringLiteral("电话"),
            QStringLiteral("聚会"), QStringLiteral("还款"), QStringLiteral("叫醒服务"), QStringLiteral("执行文件"),
            QStringLiteral("关机"), QStringLiteral("自定义")};
}

QString AgendaRecord::table() const
{
    return kind == AgendaKind::Appointment ? QStringLiteral("SCHEDULES") : QStringLiteral("ToDoList");
}

namespace {

// Reads the leading yyyy-MM-dd part of a stored date-time; text that does not start that way gives
// an invalid QDate.
QDate dayOf(const QString &text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Expects HH:mm at characters 11 to 15, after the date and one separator; a date with no time, or
// an unreadable one, counts as midnight.
QTime timeOf(const QString &text)
{
    const QTime t = QTime::fromString(text.mid(11, 5), QStringLiteral("HH:mm"));
    return t.isValid() ? t : QTime(0, 0);
}

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

RecurrenceRule ScheduleRule(const RecordSet &row)
{
    // Only a stored 1 means recurring. A recurrence class outside 0 to kRecurrenceKindCount-1
    // falls back to kind 0. An end date counts only for recurring rows with a non-null, non-empty
    // value.
    const bool recurring = row.integer(QStringLiteral("IsRecurrence")) == 1;
    const qint64 cls = row.integer(QStringLiteral("RecurrenceClass"));
    const auto kind = static_cast<RecurrenceKind>(cls >= 0 && cls < kRecurrenceKindCount ? cls : 0);
    const int leap = int(row.integer(QStringLiteral("LunarLeap")));
    const QString endText = row.text(QStringLiteral("RecurrenceEndDate"));
    const bool hasEnd = recurring && !row.isNull(QStringLiteral("RecurrenceEndDate")) && !endText.isEmpty();

    if (row.integer(QStringLiteral("DateClass")) == 1) {
        // Lunar rows read YinLDate, passing the kLeapScheduleDate bit of LunarLeap to the parser;
        // an unreadable lunar start gives a rule on an invalid QDate.
        const auto first = ParseLunarDateText(row.text(QStringLiteral("YinLDate")), leap & kLeapScheduleDate);
        if (!first)
            return RecurrenceRule::once(QDate());
        std::optional<LunarDate> last;
        if (hasEnd) {
            last = ParseLunarDateText(endText, leap & kLeapScheduleEnd);
            if (!last)
                return RecurrenceRule::once(LunarDay(*first)); // an unreadable end: its first day only
        }
        return RecurrenceRule::lunar(*first, recurring ? std::optional(kind) : std::nullopt, last);
    }
    const QDate first = dayOf(row.text(QStringLiteral("YangLDate")));
    if (!recurring)
        return RecurrenceRule::once(first);
    std::optional<QDate> last;
    if (hasEnd) {
        last = dayOf(endText);
        // An unreadable end date turns a recurring row into a single occurrence on its first day.
        if (!last->isValid())
            return RecurrenceRule::once(first);
    }
    return RecurrenceRule::gregorian(first, kind, last);
}

RecurrenceRule ToDoAlarmRule(const RecordSet &row)
{
    const QString text = row.text(QStringLiteral("AlarmDate"));
    // AlarmRecurrence is one-based: 1 maps to kind 0, 2 to kind 1, and so on. A missing column, 0,
    // a negative value or a value above kRecurrenceKindCount rings once.
    const qint64 repeat = row.hasField(QStringLiteral("AlarmRecurrence")) ? row.integer(QStringLiteral("AlarmRecurrence")) : 0;
    std::optional<RecurrenceKind> kind;
    if (repeat > 0 && repeat <= kRecurrenceKindCount)
        kind = static_cast<RecurrenceKind>(repeat - 1);
    if (row.integer(QStringLiteral("DateClass")) == 1) {
        const auto l = ParseLunarDateText(text, row.integer(QStringLiteral("LunarLeap")) & kLeapToDoAlarm);
        if (!l)
            return RecurrenceRule::once(QDate());
        return RecurrenceRule::lunar(*l, kind);
    }
    const QDate day = dayOf(text);
    return kind ? RecurrenceRule::gregorian(day, *kind) : RecurrenceRule::once(day);
}

namespace {

// Appointments and to-do alarms read into records; each query part adds its
// own condition and bound values.
QList<AgendaRecord> readRecords(Database &db, const QString &scheduleWhere, const QVariantList &scheduleParams,
                                const QString &toDoWhere, const QVariantList &toDoParams)
{
    QList<AgendaRecord> records;
    // An empty condition skips that table entirely, which is how LoadAgendaRecord reads only one
    // of the two.
    if (!scheduleWhere.isEmpty()) {
        RecordSet s(db);
        s.open(QStringLiteral("SELECT SId, DateClass, YangLDate, YinLDate, LunarLeap, IsRecurrence, RecurrenceClass, "
                              "RecurrenceEndDate, SClass, Title, Alarm, AddMan FROM SCHEDULES WHERE ")
                   + scheduleWhere,
               scheduleParams);
        for (s.first(); !s.eof(); s.next()) {
            AgendaRecord r;
            r.kind = AgendaKind::Appointment;
            r.id = s.integer(QStringLiteral("SId"));
            r.title = s.text(QStringLiteral("Title"));
            r.time = timeOf(s.text(QStringLiteral("YangLDate")));
            // SClass is stored offset by 3, so SClass 3 gives classIndex 0.
            r.classIndex = int(s.integer(QStringLiteral("SClass"))) - 3;
            r.alarm = s.integer(QStringLiteral("Alarm")) == 1;
            r.addMan = s.text(QStringLiteral("AddMan"));
            r.rule = ScheduleRule(s);
            // Rows whose rule is not valid never reach the caller.
            if (r.rule.isValid())
                records << r;
        }
    }
    if (!toDoWhere.isEmpty()) {
        RecordSet t(db);
        // A database not yet upgraded has no AlarmRecurrence: its alarms ring once.
        const bool repeats = db.hasColumn(QStringLiteral("ToDoList"), QStringLiteral("AlarmRecurrence"));
        QString where = toDoWhere;
        if (!repeats)
            where.replace(QStringLiteral("AlarmRecurrence > 0"), QStringLiteral("0"));
        t.open(QStringLiteral("SELECT TKLId, DateClass, AlarmDate, LunarLeap, Title, Alarm, AddMan")
                   + (repeats ? QStringLiteral(", AlarmRecurrence") : QString()) + QStringLiteral(" FROM ToDoList WHERE ")
                   + where,
               toDoParams);
        for (t.first(); !t.eof(); t.next()) {
            AgendaRecord r;
            r.kind = AgendaKind::ToDo;
            r.id = t.integer(QStringLiteral("TKLId"));
            r.title = t.text(QStringLiteral("Title"));
            r.time = timeOf(t.text(QStringLiteral("AlarmDate")));
            r.alarm = t.integer(QStringLiteral("Alarm")) == 1;
            r.addMan = t.text(QStringLiteral("AddMan"));
            r.rule = ToDoAlarmRule(t);
            if (r.rule.isValid())
                records << r;
        }
    }
    return records;
}

} // namespace

QList<AgendaRecord> LoadAgendaRecords(Database &db, const QDate &from, const QDate &to, bool onlyAlarms)
{
    // YangLDate is the Gregorian first day whatever the calendar: a record
    // starting after to cannot occur, nor can a one-off outside from..to. A
    // lunar to-do alarm date's text is not its Gregorian day: those are all
    // read. The rule decides the rest.
    const QString f = dayText(from), t = dayText(to);
    // Dates compare as yyyy-MM-dd text, which sorts in date order. Bound values follow the ?
    // order: to, from for appointments and to, from, to for to-dos. onlyAlarms narrows
    // appointments only, since to-do rows are always limited to Alarm = 1.
    return readRecords(db,
                       QStringLiteral("substr(YangLDate, 1, 10) <= ? AND (IsRecurrence = 1 OR substr(YangLDate, 1, 10) >= ?)")
                           + (onlyAlarms ? QStringLiteral(" AND Alarm = 1") : QString()),
                       {t, f},
                       QStringLiteral("Alarm = 1 AND (DateClass = 1 OR (AlarmRecurrence > 0 AND substr(AlarmDate, 1, 10) <= ?) "
                                      "OR substr(AlarmDate, 1, 10) BETWEEN ? AND ?)"),
                       {t, f, t});
}

std::optional<AgendaRecord> LoadAgendaRecord(Database &db, AgendaKind kind, qint64 id)
{
    const bool appointment = kind == AgendaKind::Appointment;
    // The id is bound for both parts, but only the part with a condition runs. A missing id, or a
    // row with an invalid rule, gives nullopt.
    const QList<AgendaRecord> found =
        readRecords(db, appointment ? QStringLiteral("SId = ?") : QString(), {id},
                    appointment ? QString() : QStringLiteral("TKLId = ?"), {id});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

namespace {

// Orders by day, then time, then AgendaKind's enum order, then id, so records at the same time
// come out in a fixed order.
bool earlier(const AgendaOccurrence &a, const AgendaOccurrence &b)
{
    if (a.day != b.day)
        return a.day < b.day;
    if (a.record.time != b.record.time)
        return a.record.time < b.record.time;
    if (a.record.kind != b.record.kind)
        return a.record.kind < b.record.kind;
    return a.record.id < b.record.id;
}

} // namespace

QList<AgendaOccurrence> AgendaOccurrences(Database &db, const QDate &from, const QDate &to)
{
    QList<AgendaOccurrence> out;
    for (const AgendaRecord &r : LoadAgendaRecords(db, from, to, false))
        for (const QDate &d : r.rule.occurrences(from, to))
            out.append({d, r});
    std::stable_sort(out.begin(), out.end(), earlier);
    return out;
}

void ForEachAgendaOccurrence(Database &db, const QDate &from, const QDate &to,
                             const std::function<void(const AgendaOccurrence &)> &found)
{
    // Records are read once for the whole range; only rule expansion and sorting happen per
    // window, so each list covers at most 366 days.
    const QList<AgendaRecord> records = LoadAgendaRecords(db, from, to, false);
    for (QDate start = from; start.isValid() && start <= to;) {
        // Each window runs from start to start plus 365 days inclusive, clipped to to, or to to
        // when addDays leaves QDate's range. Windows ascend, so the callback sees the whole range
        // in sorted order; an invalid from runs no window.
        const QDate yearEnd = start.addDays(365);
        const QDate end = !yearEnd.isValid() || yearEnd > to ? to : yearEnd;
        QList<AgendaOccurrence> part;
        for (const AgendaRecord &r : records)
            for (const QDate &d : r.rule.occurrences(start, end))
                part.append({d, r});
        std::stable_sort(part.begin(), part.end(), earlier);
        for (const AgendaOccurrence &o : part)
            found(o);
        if (end == to)
            break;
        start = end.addDays(1);
    }
}

QList<AgendaRecord> AlarmsOn(Database &db, const QDate &day)
{
    QList<AgendaOccurrence> due;
    // Only alarmed records are loaded, and occursOn checks each rule against the single day. The
    // occurrences are sorted and then stripped back to records.
    for (const AgendaRecord &r : LoadAgendaRecords(db, day, day, true))
        if (r.rule.occursOn(day))
            due.append({day, r});
    std::stable_sort(due.begin(), due.end(), earlier);
    QList<AgendaRecord> out;
    for (const AgendaOccurrence &o : due)
        out << o.record;
    return out;
}

QString AgendaLine(const AgendaOccurrence &o)
{
    QString title = o.record.title;
    // Line breaks become spaces and carriage returns are dropped, so each occurrence stays on one
    // output line as day|HH:mm|table|id|title.
    title.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    return QStringList{dayText(o.day), o.record.time.toString(QStringLiteral("HH:mm")), o.record.table(),
                       QString::number(o.record.id), title}
        .join(QLatin1Char('|'));
}
