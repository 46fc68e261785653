/*
 * Converts between the organiser's appointments and to-do alarms and iCalendar files. ExportIcs
 * loads agenda records for a range. It writes each Gregorian repeating record as one VEVENT with
 * an RRULE and everything else as one VEVENT per occurring day, then serialises the calendar
 * through libical. ParseIcs lets libical parse the file but reads DTSTART, RRULE and the exclusion
 * properties from the raw unfolded lines, and rejects the whole file for any rule the organiser
 * cannot store. PreviewIcsImport and ImportIcs then match each event's UID and digest against
 * SCHEDULES to count, or save, new and changed appointments.
 */
#include "organiser/base/CalendarExchange.h"
#include "organiser/base/AgendaStore.h"
#include "organiser/base/HolidayTable.h"
#include "organiser/base/ReminderStore.h"

#include "core/calendar/ChineseCalendar.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/platform/base/Clock.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <libical/ical.h>

namespace {

// Written as the TZID parameter of exported times and used as the zone that imported times are
// converted into.
const char *const kZone = "Asia/Shanghai";
// The export writes this X-property on workday rules so ParseIcs can tell them from a plain
// Monday-to-Friday weekly rule.
const char *const kWorkdayProperty = "X-HEARTHBOOK-RECURRENCE";

// China has kept UTC+8 without summer time since 1991.
const char *const kZoneComponent = "BEGIN:VTIMEZONE\r\n"
                                   "TZID:Asia/Shanghai\r\n"
                                   "X-LIC-LOCATION:Asia/Shanghai\r\n"
                                   "BEGIN:STANDARD\r\n"
                                   "TZOFFSETFROM:+0800\r\n"
                                   "TZOFFSETTO:+0800\r\n"
                                   "TZNAME:CST\r\n"
                                   "DTSTART:19700101T000000\r\n"
                                   "END:STANDARD\r\n"
                                   "END:VTIMEZONE\r\n";

// Falls back to a fixed UTC+8 offset when the system time-zone database does not know the zone.
QTimeZone shanghai()
{
    static const QTimeZone zone{QByteArray(kZone)};
    return zone.isValid() ? zone : QTimeZone(8 * 3600);
}

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

QString text(const char *s)
{
    // A null libical string becomes an empty QString.
    return s ? QString::fromUtf8(s) : QString();
}

// A libical component freed with its owner.
struct Component
{
    icalcomponent *c = nullptr;
    explicit Component(icalcomponent *c) : c(c) {}
    ~Component()
    {
        if (c)
            icalcomponent_free(c);
    }
    // Copies are deleted so one libical component is never freed twice.
    Component(const Component &) = delete;
    Component &operator=(const Component &) = delete;
};

// Builds a libical time with no zone; with allDay it becomes a DATE value and the time is ignored,
// otherwise seconds are zero. timed attaches the zone parameter separately.
icaltimetype localTime(const QDate &day, const QTime &time, bool allDay)
{
    icaltimetype t = icaltime_null_time();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    if (allDay) {
        t.is_date = 1;
    } else {
        t.hour = time.hour();
        t.minute = time.minute();
        t.second = 0;
    }
    return t;
}

// Converts to UTC and marks the result with libical's UTC zone, the form written for DTSTAMP.
icaltimetype utcTime(const QDateTime &at)
{
    const QDateTime u = at.toUTC();
    icaltimetype t = icaltime_null_time();
    t.year = u.date().year();
    t.month = u.date().month();
    t.day = u.date().day();
    t.hour = u.time().hour();
    t.minute = u.time().minute();
    t.second = u.time().second();
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

// A property holding a local day or time, in the zone unless it is a day.
icalproperty *timed(icalproperty *p, bool allDay)
{
    // All-day values get VALUE=DATE and timed ones TZID=Asia/Shanghai, the zone the calendar's
    // VTIMEZONE defines.
    if (allDay)
        icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATE));
    else
        icalproperty_add_parameter(p, icalparameter_new_tzid(kZone));
    return p;
}

QString compact(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// The RRULE of a Gregorian rule; empty for a rule that does not repeat.
QString rruleOf(const RecurrenceRule &rule, const QTime &time, bool allDay)
{
    // A record that does not repeat gets no RRULE, and the caller writes its single day instead.
    if (!rule.recurring())
        return {};
    const QDate first = rule.firstDay();
    QString r;
    switch (rule.kind()) {
    case RecurrenceKind::Daily: r = QStringLiteral("FREQ=DAILY"); break;
    case RecurrenceKind::Weekly: r = QStringLiteral("FREQ=WEEKLY"); break;
    case RecurrenceKind::Workday: r = QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"); break;
    case RecurrenceKind::Monthly:
        r = QStringLiteral("FREQ=MONTHLY");
        // Days 29 to 31 are written as the last existing day of 28..day in each month: day 31
        // gives BYMONTHDAY=28,29,30,31;BYSETPOS=-1, which lands on 28 February in a common year
        // and on 30 April.
        if (first.day() > 28) {
            // The day, or the month's last day in a shorter month.
            QStringList days;
            for (int d = 28; d <= first.day(); ++d)
                days << QString::number(d);
            r += QStringLiteral(";BYMONTHDAY=") + days.join(QLatin1Char(',')) + QStringLiteral(";BYSETPOS=-1");
        }
        break;
    case RecurrenceKind::Yearly:
        r = QStringLiteral("FREQ=YEARLY");
        // 29 February falls back to 28 February in years that lack it.
        if (first.month() == 2 && first.day() == 29)
            r += QStringLiteral(";BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1");
        break;
    }
    // UNTIL is a DATE for all-day events; for timed ones it is the last day at the record's time
    // in Shanghai, written in UTC: 2024-06-30 at 08:30 gives 20240630T003000Z.
    if (rule.lastDay().isValid()) {
        if (allDay)
            r += QStringLiteral(";UNTIL=") + compact(rule.lastDay());
        else
            r += QStringLiteral(";UNTIL=")
                 + QDateTime(rule.lastDay(), time, shanghai()).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    }
    return r;
}

// Columns the AgendaRecord does not hold, read per record for the export.
struct RecordExtra
{
    QString note;
    bool allDay = false;
    QString uid;
};

// hasUids: the database has been upgraded to keep the UIDs of imported events.
RecordExtra extraOf(Database &db, const AgendaRecord &r, bool hasUids)
{
    RecordExtra e;
    // Appointments read the note, the all-day flag and, when the column exists, the stored UID;
    // to-do items have only a note.
    RecordSet s(db);
    if (r.kind == AgendaKind::Appointment) {
        s.open(QStringLiteral("SELECT sNote, AllDayEvent") + (hasUids ? QStringLiteral(", IcsUid") : QString())
                   + QStringLiteral(" FROM SCHEDULES WHERE SId = ?"),
               {r.id});
        if (!s.eof()) {
            e.note = s.text(QStringLiteral("sNote"));
            e.allDay = s.integer(QStringLiteral("AllDayEvent")) == 1;
            if (hasUids)
                e.uid = s.text(QStringLiteral("IcsUid")).trimmed();
        }
    } else {
        s.open(QStringLiteral("SELECT Notes FROM ToDoList WHERE TKLId = ?"), {r.id});
        if (!s.eof())
            e.note = s.text(QStringLiteral("Notes"));
    }
    // A record without a stored UID gets one built from its table and id.
    if (e.uid.isEmpty())
        e.uid = IcsUid(r.table(), r.id);
    return e;
}

QString lunarText(const QDate &day)
{
    const auto l = GregorianToLunar(day);
    if (!l)
        return {};
    // Empty when the day has no lunar date; otherwise the lunar year, month (with its leap mark)
    // and day names follow the prefix.
    return QStringLiteral("农历") + LunarYearName(l->year) + LunarMonthName(l->month, l->leap) + LunarDayName(l->day);
}

icalcomponent *newEvent(const QString &uid, const AgendaRecord &r, const RecordExtra &extra, const QDate &day,
                        const QString &description, const icaltimetype &stamp)
{
    // The returned component belongs to the caller until it is added to the calendar.
    icalcomponent *ev = icalcomponent_new_vevent();
    icalcomponent_add_property(ev, icalproperty_new_uid(utf8(uid).constData()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(ev, icalproperty_new_summary(utf8(r.title).constData()));
    if (!description.isEmpty())
        icalcomponent_add_property(ev, icalproperty_new_description(utf8(description).constData()));
    // To-do items get a fixed category; an appointment's class name is used only when its index is
    // within the class list, and otherwise no CATEGORIES is written.
    const QString category = r.kind == AgendaKind::ToDo ? QStringLiteral("待办事项")
                             : r.classIndex >= 0 && r.classIndex < kClassCount ? AppointmentClassNames().at(r.classIndex)
                                                                                 : QString();
    if (!category.isEmpty())
        icalcomponent_add_property(ev, icalproperty_new_categories(utf8(category).constData()));
    // DTSTART is the given day at the record's time; for repeating Gregorian rules the caller
    // passes the rule's first day.
    icalcomponent_add_property(ev, timed(icalproperty_new_dtstart(localTime(day, r.time, extra.allDay)), extra.allDay));
    if (r.alarm) {
        icalcomponent *alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        // The alarm fires at the start time itself (a zero offset) and displays the title.
        icalcomponent_add_property(alarm, icalproperty_new_trigger(icaltriggertype_from_string("PT0S")));
        icalcomponent_add_property(alarm, icalproperty_new_description(utf8(r.title).constData()));
        icalcomponent_add_component(ev, alarm);
    }
    return ev;
}

} // namespace

QString IcsUid(const QString &table, qint64 id)
{
    // Table T with id 17 gives "T-17@hearthbook"; the export gives each lunar day its own UID by
    // adding the day, as in T-17-20240101@hearthbook.
    return QStringLiteral("%1-%2@hearthbook").arg(table).arg(id);
}

IcsExport ExportIcs(Database &db, const QString &member, const QDate &from, const QDate &to)
{
    Component cal(icalcomponent_new_vcalendar());
    icalcomponent_add_property(cal.c, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal.c, icalproperty_new_prodid("-//Hearthbook//Organiser//ZH"));
    icalcomponent_add_property(cal.c, icalproperty_new_calscale("GREGORIAN"));
    // The VTIMEZONE goes in before any event, so every TZID the events use is defined inside the
    // file.
    icalcomponent_add_component(cal.c, icalcomponent_new_from_string(kZoneComponent));
    // One DTSTAMP, taken from the application clock, is shared by every event of the export.
    const icaltimetype stamp = utcTime(AppClock().now());

    // IcsUid is selected only when the SCHEDULES table has that column.
    const bool hasUids = db.hasColumn(QStringLiteral("SCHEDULES"), QStringLiteral("IcsUid"));
    int events = 0;
    for (const AgendaRecord &r : LoadAgendaRecords(db, from, to, false)) {
        // An empty member exports the records of every operator.
        if (!member.isEmpty() && r.addMan != member)
            continue;
        // A record with no day in from..to is left out, even though a repeating one that is kept
        // is written from its first day onwards.
        const QList<QDate> days = r.rule.occurrences(from, to);
        if (days.isEmpty())
            continue;
        const RecordExtra extra = extraOf(db, r, hasUids);
        // Only Gregorian repeats become an RRULE; lunar rules are expanded into their days within
        // the range instead.
        if (r.rule.recurring() && !r.rule.isLunar()) {
            icalcomponent *ev = newEvent(extra.uid, r, extra, r.rule.firstDay(), extra.note, stamp);
            icalcomponent_add_property(
                ev, icalproperty_new_rrule(icalrecurrencetype_from_string(
                        utf8(rruleOf(r.rule, r.time, extra.allDay)).constData())));
            if (r.rule.kind() == RecurrenceKind::Workday) {
                icalproperty *x = icalproperty_new_x("WORKDAY");
                icalproperty_set_x_name(x, kWorkdayProperty);
                icalcomponent_add_property(ev, x);
                // The days the table knows: weekdays off leave the rule, weekend
                // days worked join it.
                const HolidayTable &table = Holidays();
                for (int year : table.years()) {
                    for (const HolidayDay &h : table.year(year)) {
                        // Only table days after the first day, and up to the last day when there
                        // is one, are written; the first day itself stays the DTSTART.
                        if (h.day <= r.rule.firstDay() || (r.rule.lastDay().isValid() && h.day > r.rule.lastDay()))
                            continue;
                        const bool weekday = h.day.dayOfWeek() <= 5;
                        if (h.mark == HolidayMark::Off && weekday) {
                            icalcomponent_add_property(
                                ev, timed(icalproperty_new_exdate(localTime(h.day, r.time, extra.allDay)), extra.allDay));
                        } else if (h.mark == HolidayMark::Work && !weekday) {
                            // RDATE takes a date-time-period value; the null period leaves just
                            // the time.
                            icaldatetimeperiodtype p;
                            p.time = localTime(h.day, r.time, extra.allDay);
                            p.period = icalperiodtype_null_period();
                            icalcomponent_add_property(ev, timed(icalproperty_new_rdate(p), extra.allDay));
                        }
                    }
                }
            }
            icalcomponent_add_component(cal.c, ev);
            ++events;
            continue;
        }
        // Single days: a record that does not repeat, or each day of a lunar one.
        for (const QDate &day : days) {
            const bool single = !r.rule.recurring();
            // A non-repeating record keeps the record's UID; each lunar day gets its own UID with
            // the day appended, so its days import as separate appointments.
            const QString uid = single ? extra.uid
                                       : QStringLiteral("%1-%2-%3@hearthbook").arg(r.table()).arg(r.id).arg(compact(day));
            QString description = extra.note;
            // Lunar events carry the lunar date as the first line of the description, with the
            // note after it.
            if (r.rule.isLunar())
                description = lunarText(day) + (description.isEmpty() ? QString() : QStringLiteral("\n") + description);
            icalcomponent_add_component(cal.c, newEvent(uid, r, extra, day, description, stamp));
            ++events;
        }
    }
    // libical's output buffer is copied into the QByteArray before the buffer is freed.
    char *out = icalcomponent_as_ical_string_r(cal.c);
    IcsExport result{QByteArray(out), events};
    icalmemory_free_buffer(out);
    return result;
}

namespace {

// The raw lines of each VEVENT, unfolded, in file order: what libical would
// normalise (a day that does not exist, a repeat part it does not know) is
// judged here as written.
QList<QStringList> rawEventLines(const QByteArray &bytes)
{
    // CRLF becomes LF, and then each newline followed by a space or tab is removed, joining folded
    // continuation lines.
    QString all = QString::fromUtf8(bytes);
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    static const QRegularExpression fold(QStringLiteral("\n[ \t]"));
    all.remove(fold);
    QList<QStringList> events;
    // depth counts components nested inside the current VEVENT, such as VALARM; only lines at
    // depth 0 belong to the event, and only an END:VEVENT at depth 0 closes it.
    int depth = 0;
    bool inEvent = false;
    for (const QString &line : all.split(QLatin1Char('\n'))) {
        const QString upper = line.trimmed().toUpper();
        if (upper.startsWith(QStringLiteral("BEGIN:"))) {
            if (upper == QStringLiteral("BEGIN:VEVENT") && !inEvent) {
                inEvent = true;
                depth = 0;
                events.append(QStringList());
                continue;
            }
            if (inEvent)
                ++depth;
        } else if (upper.startsWith(QStringLiteral("END:"))) {
            if (inEvent && depth == 0 && upper == QStringLiteral("END:VEVENT")) {
                inEvent = false;
                continue;
            }
            if (inEvent)
                --depth;
        } else if (inEvent && depth == 0) {
            events.last() << line.trimmed();
        }
    }
    return events;
}

struct RawProperty
{
    QString name;
    QHash<QString, QString> params;
    QString value;
};

// Returns the first line whose name matches case-insensitively; parameter names are upper-cased,
// double quotes are stripped from parameter values, and the value is everything after the first
// colon.
std::optional<RawProperty> rawProperty(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QStringList head = line.left(colon).split(QLatin1Char(';'));
        if (head.first().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        RawProperty p;
        p.name = head.first().toUpper();
        for (int i = 1; i < head.size(); ++i) {
            const int eq = head[i].indexOf(QLatin1Char('='));
            if (eq > 0)
                p.params.insert(head[i].left(eq).toUpper(), head[i].mid(eq + 1).remove(QLatin1Char('"')));
        }
        p.value = line.mid(colon + 1).trimmed();
        return p;
    }
    return std::nullopt;
}

// A DATE or DATE-TIME value as a day and time in Asia/Shanghai; none when it
// names no real day or time.
struct When
{
    QDate day;
    QTime time;
    bool isDate = false;
};

std::optional<When> readWhen(const QString &value, const QString &tzid)
{
    // Accepts yyyyMMdd, or yyyyMMddTHHmmss with an optional Z; 20240230 matches the pattern but is
    // rejected because QDate finds no such day.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:T(\\d{2})(\\d{2})(\\d{2})(Z?))?$"));
    const auto m = form.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    // A bare date is an all-day value at midnight.
    if (m.captured(4).isEmpty())
        return When{day, QTime(0, 0), true};
    // A second of 60 is read as 59.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt() == 60 ? 59 : m.captured(6).toInt());
    if (!time.isValid())
        return std::nullopt;
    QDateTime at;
    // UTC values and values with a known TZID are converted to Shanghai time: 20240101T160000Z
    // becomes 2024-01-02 00:00.
    if (!m.captured(7).isEmpty())
        at = QDateTime(day, time, QTimeZone::utc());
    else if (!tzid.isEmpty() && QTimeZone(tzid.toUtf8()).isValid())
        at = QDateTime(day, time, QTimeZone(tzid.toUtf8()));
    else
        return When{day, time, false}; // floating, or a zone we do not know: as written
    at = at.toTimeZone(shanghai());
    return When{at.date(), at.time(), false};
}

struct RuleParts
{
    QHash<QString, QString> parts;
};

const QStringList kWeekdays = {QStringLiteral("MO"), QStringLiteral("TU"), QStringLiteral("WE"), QStringLiteral("TH"),
                               QStringLiteral("FR"), QStringLiteral("SA"), QStringLiteral("SU")};

// The recurrence kind of an RRULE, or the reason it cannot be kept.
std::optional<RecurrenceKind> kindOf(const QHash<QString, QString> &parts, const QDate &first, bool workday,
                                     QString *why)
{
    const QString freq = parts.value(QStringLiteral("FREQ"));
    const QString byDay = parts.value(QStringLiteral("BYDAY"));
    const QString byMonthDay = parts.value(QStringLiteral("BYMONTHDAY"));
    const QString byMonth = parts.value(QStringLiteral("BYMONTH"));
    const QString bySetPos = parts.value(QStringLiteral("BYSETPOS"));
    const auto fail = [&](const QString &part) {
        *why = part;
        return std::nullopt;
    };
    // The last-day-of-short-months form the export writes for days 29..31.
    const auto clampForm = [&](int day) {
        QStringList days;
        for (int d = 28; d <= day; ++d)
            days << QString::number(d);
        return bySetPos == QStringLiteral("-1") && byMonthDay == days.join(QLatin1Char(','));
    };
    // Each frequency accepts only the BY parts that restate what the first day already fixes; any
    // other part is reported through why.
    if (freq == QStringLiteral("DAILY")) {
        if (!byDay.isEmpty() || !byMonthDay.isEmpty() || !byMonth.isEmpty() || !bySetPos.isEmpty())
            return fail(QStringLiteral("FREQ=DAILY 的 BY 部分"));
        return RecurrenceKind::Daily;
    }
    if (freq == QStringLiteral("WEEKLY")) {
        if (!byMonthDay.isEmpty() || !byMonth.isEmpty() || !bySetPos.isEmpty())
            return fail(QStringLiteral("FREQ=WEEKLY 的 BYMONTHDAY/BYMONTH/BYSETPOS"));
        // MO,TU,WE,TH,FR counts as Workday only with the export's marker; without the marker that
        // BYDAY fails, because it is not a single weekday.
        if (workday && byDay == QStringLiteral("MO,TU,WE,TH,FR"))
            return RecurrenceKind::Workday;
        // BYDAY must be the first day's own weekday: a first day on a Wednesday (dayOfWeek 3,
        // index 2) accepts only WE.
        if (byDay.isEmpty() || byDay == kWeekdays[first.dayOfWeek() - 1])
            return RecurrenceKind::Weekly;
        return fail(QStringLiteral("BYDAY=") + byDay);
    }
    if (freq == QStringLiteral("MONTHLY")) {
        if (!byDay.isEmpty() || !byMonth.isEmpty())
            return fail(QStringLiteral("FREQ=MONTHLY 的 BYDAY/BYMONTH"));
        // Accepted forms are no BY parts at all, the first day's own number for days up to 28, or
        // the clamp form the export writes for days 29 to 31.
        if ((byMonthDay.isEmpty() && bySetPos.isEmpty())
            || (bySetPos.isEmpty() && byMonthDay == QString::number(first.day()) && first.day() <= 28)
            || (first.day() > 28 && clampForm(first.day())))
            return RecurrenceKind::Monthly;
        return fail(QStringLiteral("BYMONTHDAY=") + byMonthDay
                    + (bySetPos.isEmpty() ? QString() : QStringLiteral(";BYSETPOS=") + bySetPos));
    }
    if (freq == QStringLiteral("YEARLY")) {
        if (!byDay.isEmpty())
            return fail(QStringLiteral("FREQ=YEARLY 的 BYDAY"));
        // BYMONTH, when present, must be the first day's month.
        if (!byMonth.isEmpty() && byMonth != QString::number(first.month()))
            return fail(QStringLiteral("BYMONTH=") + byMonth);
        const bool leapDay = first.month() == 2 && first.day() == 29;
        // A 29 February start is accepted only with no BY parts or with the 28,29 and BYSETPOS=-1
        // form the export writes.
        if ((byMonthDay.isEmpty() && bySetPos.isEmpty())
            || (bySetPos.isEmpty() && byMonthDay == QString::number(first.day()) && !leapDay)
            || (leapDay && bySetPos == QStringLiteral("-1") && byMonthDay == QStringLiteral("28,29")))
            return RecurrenceKind::Yearly;
        return fail(QStringLiteral("BYMONTHDAY=") + byMonthDay
                    + (bySetPos.isEmpty() ? QString() : QStringLiteral(";BYSETPOS=") + bySetPos));
    }
    return fail(QStringLiteral("FREQ=") + freq);
}

// Hashes with SHA-1 the fields an import stores, joined by a control-character separator; a change
// in any of them gives a new digest, which lets a re-import tell a changed event from an unchanged
// one.
QString digestOf(const IcsEvent &e)
{
    const QStringList fields = {e.title,
                                e.note,
                                e.day.toString(Qt::ISODate),
                                e.time.toString(QStringLiteral("HH:mm")),
                                QString::number(e.allDay),
                                QString::number(e.alarm),
                                QString::number(e.classIndex),
                                e.kind ? QString::number(int(*e.kind)) : QStringLiteral("-"),
                                e.last ? e.last->toString(Qt::ISODate) : QStringLiteral("-")};
    return QString::fromLatin1(
        QCryptographicHash::hash(fields.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

std::optional<QList<IcsEvent>> ParseIcs(const QByteArray &bytes, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // libical decides whether the file is a calendar and supplies UID, summary, description,
    // alarms, categories and X-properties; times and rules come from the raw lines.
    Component root(icalparser_parse_string(bytes.constData()));
    if (!root.c || icalcomponent_isa(root.c) != ICAL_VCALENDAR_COMPONENT)
        return fail(QStringLiteral("不是 iCalendar 日历文件"));
    const QList<QStringList> raw = rawEventLines(bytes);

    QList<IcsEvent> events;
    int index = 0;
    for (icalcomponent *ev = icalcomponent_get_first_component(root.c, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(root.c, ICAL_VEVENT_COMPONENT), ++index) {
        // Raw events are paired with libical's by position, so if libical finds more VEVENTs than
        // the raw scan does, the whole parse fails.
        if (index >= raw.size())
            return fail(QStringLiteral("日历文件的事件读不全"));
        const QStringList &lines = raw[index];
        IcsEvent e;
        e.uid = text(icalcomponent_get_uid(ev)).trimmed();
        e.title = text(icalcomponent_get_summary(ev));
        e.note = text(icalcomponent_get_description(ev));
        // Names the event by its 1-based position and title as the prefix of each error message.
        const QString name = QStringLiteral("第 %1 个事件（%2）").arg(index + 1).arg(e.title);

        const auto start = rawProperty(lines, QStringLiteral("DTSTART"));
        if (!start)
            return fail(name + QStringLiteral("没有开始时间 DTSTART"));
        const auto when = readWhen(start->value, start->params.value(QStringLiteral("TZID")));
        if (!when)
            return fail(name + QStringLiteral("的开始时间不是日期：") + start->value);
        e.day = when->day;
        e.time = when->time;
        e.allDay = when->isDate;
        // Any VALARM counts as an alarm; its trigger is not read.
        e.alarm = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT) != nullptr;
        for (icalproperty *p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p;
             p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY)) {
            // Classes that run a program or shut the computer down never come
            // from a file.
            const int i = AppointmentClassNames().indexOf(text(icalproperty_get_categories(p)).trimmed());
            if (i >= 0 && i != kClassRunFile && i != kClassShutdown) {
                e.classIndex = i;
                break;
            }
        }
        bool workday = false;
        // Both the marker's name and its value are compared case-insensitively.
        for (icalproperty *p = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY); p;
             p = icalcomponent_get_next_property(ev, ICAL_X_PROPERTY))
            workday = workday
                      || (text(icalproperty_get_x_name(p)).compare(QString::fromLatin1(kWorkdayProperty), Qt::CaseInsensitive) == 0
                          && text(icalproperty_get_x(p)).trimmed().compare(QStringLiteral("WORKDAY"), Qt::CaseInsensitive) == 0);

        if (const auto rrule = rawProperty(lines, QStringLiteral("RRULE"))) {
            static const QSet<QString> known = {QStringLiteral("FREQ"),     QStringLiteral("UNTIL"),
                                                QStringLiteral("COUNT"),    QStringLiteral("INTERVAL"),
                                                QStringLiteral("WKST"),     QStringLiteral("BYDAY"),
                                                QStringLiteral("BYMONTHDAY"), QStringLiteral("BYMONTH"),
                                                QStringLiteral("BYSETPOS")};
            QHash<QString, QString> parts;
            for (const QString &part : rrule->value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const int eq = part.indexOf(QLatin1Char('='));
                const QString key = part.left(eq).trimmed().toUpper();
                // A part outside the known set, or one with nothing before its equals sign, fails
                // the whole file rather than being dropped.
                if (eq <= 0 || !known.contains(key))
                    return fail(name + QStringLiteral("的重复规则 RRULE 有不认识的部分：") + part);
                parts.insert(key, part.mid(eq + 1).trimmed().toUpper());
            }
            // Only an interval of 1 can be stored.
            if (parts.contains(QStringLiteral("INTERVAL")) && parts.value(QStringLiteral("INTERVAL")) != QStringLiteral("1"))
                return fail(name + QStringLiteral("的重复规则不能保存：INTERVAL=") + parts.value(QStringLiteral("INTERVAL")));
            QString why;
            const auto kind = kindOf(parts, e.day, workday, &why);
            if (!kind)
                return fail(name + QStringLiteral("的重复规则不能保存：") + why);
            e.kind = kind;
            if (parts.contains(QStringLiteral("UNTIL"))) {
                const auto until = readWhen(parts.value(QStringLiteral("UNTIL")), start->params.value(QStringLiteral("TZID")));
                if (!until)
                    return fail(name + QStringLiteral("的重复结束日期不是日期：") + parts.value(QStringLiteral("UNTIL")));
                QDate last = until->day;
                // An UNTIL earlier in the day than the start time ends the rule a day sooner: an
                // event at 09:00 with UNTIL at 08:00 Shanghai time on the 10th lasts until the
                // 9th.
                if (!e.allDay && !until->isDate && until->time < e.time)
                    last = last.addDays(-1);
                e.last = last;
            } else if (parts.contains(QStringLiteral("COUNT"))) {
                bool ok = false;
                const int count = parts.value(QStringLiteral("COUNT")).toInt(&ok);
                if (!ok || count < 1 || count > 100000)
                    return fail(name + QStringLiteral("的重复次数不对：COUNT=") + parts.value(QStringLiteral("COUNT")));
                // COUNT becomes a last day by generating the days over count + 1 years from the
                // start and taking the count-th: a daily rule from 2024-01-01 with COUNT=3 ends on
                // 2024-01-03; with fewer days found, the last one found is taken.
                const RecurrenceRule rule = RecurrenceRule::gregorian(e.day, *kind);
                const QList<QDate> days = rule.occurrences(e.day, e.day.addYears(count + 1));
                e.last = days.size() >= count ? days[count - 1] : days.last();
            }
        }
        // Exclusions and extra dates cannot be stored, except on a workday rule, where they are
        // the holiday adjustments the export writes.
        for (const char *unkept : {"EXDATE", "RDATE", "EXRULE"})
            if (!workday && rawProperty(lines, QString::fromLatin1(unkept)))
                return fail(name + QStringLiteral("带 %1，不能保存").arg(QString::fromLatin1(unkept)));
        // The digest leaves the UID out, so the UID built here from it equals the one a re-import
        // of the same event builds, and the stored digest below matches it.
        if (e.uid.isEmpty())
            e.uid = QStringLiteral("nouid-") + digestOf(e) + QStringLiteral("@hearthbook");
        e.digest = digestOf(e);
        events << e;
    }
    return events;
}

namespace {

// The appointment read before from the event's UID: its id and digest.
std::optional<std::pair<qint64, QString>> knownEvent(Database &db, const QString &uid)
{
    RecordSet r(db);
    // When several rows share a UID, the one with the lowest SId is used.
    r.open(QStringLiteral("SELECT SId, IcsDigest FROM SCHEDULES WHERE IcsUid = ? ORDER BY SId LIMIT 1"), {uid});
    if (r.eof())
        return std::nullopt;
    return std::pair(r.integer(QStringLiteral("SId")), r.text(QStringLiteral("IcsDigest")));
}

// With a null member nothing is written and only counts are made; with a member, each new or
// changed event is saved as an appointment of that member.
IcsCounts run(Database &db, const QList<IcsEvent> &events, const QString *member)
{
    IcsCounts counts;
    QSet<QString> seen;
    for (const IcsEvent &e : events) {
        // A file naming one UID twice keeps its first event.
        if (seen.contains(e.uid)) {
            ++counts.skipped;
            continue;
        }
        seen.insert(e.uid);
        const auto known = knownEvent(db, e.uid);
        if (known && known->second == e.digest) {
            ++counts.skipped;
            continue;
        }
        // Counts are made before the member check, so a preview and an import of the same file
        // give the same counts.
        known ? ++counts.updated : ++counts.added;
        if (!member)
            continue;
        AppointmentInput in;
        in.day = e.day;
        // The lunar date is filled in only when the day converts to one.
        if (const auto l = GregorianToLunar(e.day))
            in.lunarDay = *l;
        // All-day events are stored at 00:00 and never with an alarm.
        in.time = e.allDay ? QTime(0, 0) : e.time;
        in.classIndex = e.classIndex;
        in.title = e.title;
        in.note = e.note;
        in.allDay = e.allDay;
        in.alarm = e.alarm && !e.allDay;
        in.recurring = e.kind.has_value();
        in.recurrenceClass = e.kind ? int(*e.kind) : 0;
        // The end day is stored as a Gregorian reminder day in yyyy-MM-dd form, not marked as
        // leap.
        if (e.last)
            in.recurrenceEnd = ReminderDay{e.last->toString(QStringLiteral("yyyy-MM-dd")), false};
        ReminderStore store(db, *member);
        // A changed event updates its earlier row; when that save gives no id, the event is saved
        // as a new appointment instead.
        auto id = store.saveAppointment(known ? known->first : 0, in);
        if (!id)
            id = store.saveAppointment(0, in);
        // UID and digest are written after the save, so a later import of the same unchanged event
        // finds the row and skips it.
        db.exec(QStringLiteral("UPDATE SCHEDULES SET IcsUid = ?, IcsDigest = ? WHERE SId = ?"), {e.uid, e.digest, *id});
        counts.ids << *id;
    }
    return counts;
}

} // namespace

IcsCounts PreviewIcsImport(Database &db, const QList<IcsEvent> &events)
{
    return run(db, events, nullptr);
}

IcsCounts ImportIcs(Database &db, const QList<IcsEvent> &events, const QString &member)
{
    // The whole import runs as one transaction, committed only after run returns.
    Transaction t(db);
    const IcsCounts counts = run(db, events, &member);
    t.commit();
    return counts;
}
