/*
 * Keeps one day's alarm list and rings it from a periodic tick. load builds the entries from
 * AlarmsOn for the clock's date. Each tick rings every entry whose minute lies between m_since and
 * now, and every snooze that has come due, then moves m_since to the current minute. Each entry
 * rings once through its fired flag, while snoozes live in a separate list that load leaves alone.
 * Ringing rereads the record from the database and hands it to AlarmActions. Helpers turn alarm
 * tokens into text and back and map snooze choices to minutes, and a file-level pointer holds the
 * running scheduler.
 */
#include "organiser/base/AlarmScheduler.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/platform/base/Clock.h"

#include <QDebug>
#include <exception>

// Appointment tokens carry the class between id and time and to-do tokens leave it out: id 5 at
// 09:05 gives "5#09:05", and ParseAlarmToken tells the two forms apart by their count of parts.
QString AlarmTokenText(const AlarmToken &token)
{
    const QString time = token.time.toString(QStringLiteral("HH:mm"));
    if (token.kind == AgendaKind::ToDo)
        return QStringLiteral("%1#%2").arg(token.id).arg(time);
    return QStringLiteral("%1#%2#%3").arg(token.id).arg(token.classIndex).arg(time);
}

// Accepts only two or three #-separated parts with a numeric id and an HH:mm time; two parts make
// a to-do token, three an appointment whose middle part must be an integer class index, and any
// other text gives none.
std::optional<AlarmToken> ParseAlarmToken(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('#'));
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    AlarmToken t;
    bool ok = false;
    t.id = parts.first().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    t.time = QTime::fromString(parts.last(), QStringLiteral("HH:mm"));
    if (!t.time.isValid())
        return std::nullopt;
    if (parts.size() == 2) {
        t.kind = AgendaKind::ToDo;
        return t;
    }
    t.classIndex = parts[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    return t;
}

QStringList SnoozeChoiceTexts()
{
    return {QStringLiteral("1分钟"), QStringLiteral("5分钟"), QStringLiteral("10分钟"), QStringLiteral("15分钟"),
            QStringLiteral("30分钟"), QStringLiteral("1小时"), QStringLiteral("2小时"), QStringLiteral("4小时"),
            QStringLiteral("8小时"), QStringLiteral("1天"), QStringLiteral("2天"), QStringLiteral("3天"),
            QStringLiteral("4天"), QStringLiteral("7天")};
}

int SnoozeChoiceMinutes(int index)
{
    static const int minutes[] = {1, 5, 10, 15, 30, 60, 120, 240, 480, 1440, 2880, 4320, 5760, 10080};
    return index >= 0 && index < int(std::size(minutes)) ? minutes[index] : 5;
}

namespace {

// Drops seconds and milliseconds: 14:30:47.5 becomes 14:30:00, the form in which m_since and entry
// times are compared.
QDateTime minuteOf(const QDateTime &t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}

AlarmEntry entryOf(const AgendaRecord &r)
{
    AlarmEntry e;
    e.kind = r.kind;
    e.id = r.id;
    // Seconds are dropped so the entry is due from the start of its minute; a to-do item keeps
    // class 0 whatever its record holds.
    e.time = QTime(r.time.hour(), r.time.minute());
    e.classIndex = r.kind == AgendaKind::Appointment ? r.classIndex : 0;
    return e;
}

} // namespace

AlarmScheduler::AlarmScheduler(Database &db, AlarmActions &actions, Clock &clock)
    : m_db(db)
    , m_actions(actions)
    , m_clock(clock)
{
}

void AlarmScheduler::load()
{
    const QDateTime now = m_clock.now();
    m_day = now.date();
    // Starting the window at this minute skips alarms earlier today, while one due in the current
    // minute still rings.
    m_since = minuteOf(now);
    m_entries.clear();
    for (const AgendaRecord &r : AlarmsOn(m_db, m_day))
        m_entries << entryOf(r);
}

void AlarmScheduler::changeEntry(int mode, AgendaKind kind, int classIndex, const QTime &time, qint64 id)
{
    if (mode == 0) {
        AlarmEntry e;
        e.kind = kind;
        e.id = id;
        e.time = time;
        e.classIndex = classIndex;
        m_entries << e;
        return;
    }
    // Walks backwards so removeAt never shifts an unvisited entry; mode 1 clears fired so a record
    // moved to a later time can ring again today.
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        AlarmEntry &e = m_entries[i];
        if (e.kind != kind || e.id != id)
            continue;
        if (mode == 1) {
            e.time = time;
            e.classIndex = classIndex;
            e.fired = false;
        } else {
            m_entries.removeAt(i);
        }
    }
    // Removal also drops the record's pending snoozes through dismiss.
    if (mode != 0 && mode != 1)
        dismiss(kind, id);
}

void AlarmScheduler::recordChanged(AgendaKind kind, qint64 id)
{
    const auto r = LoadAgendaRecord(m_db, kind, id);
    // A missing row, an alarm turned off, or a rule that does not fall on the scheduler's current
    // day all remove the entry through mode 2.
    if (!r || !r->alarm || !r->rule.occursOn(m_day)) {
        changeEntry(2, kind, 0, {}, id);
        return;
    }
    const AlarmEntry fresh = entryOf(*r);
    bool present = false;
    for (const AlarmEntry &e : m_entries)
        present = present || (e.kind == kind && e.id == id);
    // Updates in place when the record already has an entry, so a saved record does not gain a
    // second one.
    changeEntry(present ? 1 : 0, kind, fresh.classIndex, fresh.time, id);
}

void AlarmScheduler::setAnnouncements(bool hour, bool half, bool quarter)
{
    m_hour = hour;
    m_half = half;
    m_quarter = quarter;
}

bool AlarmScheduler::due(const QDateTime &at, const QDateTime &now) const
{
    // Inclusive at both ends: an entry at exactly the start of the previous tick's minute is still
    // due, and its fired flag keeps it from ringing twice.
    return at >= m_since && at <= now;
}

void AlarmScheduler::ring(AgendaKind kind, qint64 id, const QDateTime &rang)
{
    // The record as it is now: deleted, its alarm taken away or its class
    // changed since the entry was made counts, not what the entry remembers.
    try {
        if (kind == AgendaKind::ToDo) {
            if (m_db.scalar(QStringLiteral("SELECT Alarm FROM ToDoList WHERE TKLId = ?"), {id}).toInt() == 1)
                m_actions.showHint(kind, id, rang);
            return;
        }
        RecordSet row = m_db.query(QStringLiteral("SELECT SClass, Alarm, AlarmSound FROM SCHEDULES WHERE SId = ?"), {id});
        if (row.isEmpty() || row.integer(QStringLiteral("Alarm")) != 1)
            return;
        // SClass is stored three above the class index, so SClass 14 is kClassRunFile and SClass
        // 15 is kClassShutdown.
        const int cls = int(row.integer(QStringLiteral("SClass"))) - 3;
        if (cls == kClassRunFile) {
            const QString path = row.text(QStringLiteral("AlarmSound")).trimmed();
            // A run-file appointment with an empty AlarmSound path does nothing when it rings.
            if (!path.isEmpty())
                m_actions.runProgram(path);
        } else if (cls == kClassShutdown) {
            m_actions.shutDown();
        } else {
            m_actions.showHint(kind, id, rang);
        }
    } catch (const std::exception &e) {
        // One alarm that cannot be rung does not keep the others from ringing.
        qWarning() << "alarm" << id << "could not ring:" << e.what();
    }
}

void AlarmScheduler::ringEntries(const QDateTime &now)
{
    // Entries are looked up by position afresh after each ring: an action may
    // open a window whose event loop changes the list.
    for (int i = 0; i < m_entries.size(); ++i) {
        AlarmEntry &e = m_entries[i];
        const QDateTime at(m_day, e.time);
        if (e.fired || !due(at, now))
            continue;
        // Marked before ringing, so the entry cannot ring again even when ring opens a window that
        // runs the event loop.
        e.fired = true;
        ring(e.kind, e.id, at);
    }
    // Snoozes ring once their moment has passed, whatever m_since holds; each is taken out before
    // ringing, so a snooze set from within ring survives, and i only advances past snoozes still
    // in the future.
    for (int i = 0; i < m_snoozes.size();) {
        if (m_snoozes[i].at > now) {
            ++i;
            continue;
        }
        const AlarmSnooze s = m_snoozes.takeAt(i);
        ring(s.kind, s.id, s.at);
    }
}

void AlarmScheduler::announceIfDue(const QDateTime &now)
{
    const int m = now.time().minute();
    // The hour switch alone announces at :00; half adds :30; quarter adds :15, :30 and :45. With
    // only half on, 14:30 is announced and 14:15 is not.
    const bool want = ((m_hour || m_half || m_quarter) && m == 0) || ((m_half || m_quarter) && m == 30)
        || (m_quarter && (m == 15 || m == 45));
    const QString text = now.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // m_lastAnnounced holds the minute as text, so all the ticks within one minute announce once.
    if (!want || text == m_lastAnnounced)
        return;
    m_lastAnnounced = text;
    try {
        m_actions.announce(now.time());
    } catch (const std::exception &e) {
        qWarning() << "time announcement failed:" << e.what();
    }
}

void AlarmScheduler::tick()
{
    // An action that opens a dialog runs the event loop; the ticks it delivers
    // wait for this one.
    if (m_inTick)
        return;
    // Reset clears the flag on every way out of tick, including a thrown exception.
    m_inTick = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_inTick};

    const QDateTime now = m_clock.now();
    try {
        // The first tick loads the list if load was never called.
        if (!m_day.isValid())
            load();
        if (now.date() != m_day) {
            // What was left of the old day rings first, then the new day's list
            // is built and its alarms up to now ring.
            if (now.date() > m_day)
                ringEntries(QDateTime(m_day, QTime(23, 59, 59, 999)));
            // Going forward, the new day's alarms from midnight up to now ring; after a jump back
            // to an earlier date, only those from the current minute on. Last tick 23:59:58 on the
            // 1st and next at 00:03 on the 2nd: the rest of the 1st rings, then the 2nd's 00:00 to
            // 00:03 entries.
            const QDateTime since = now.date() > m_day ? QDateTime(now.date(), QTime(0, 0)) : minuteOf(now);
            load();
            // Set after load, which would otherwise start the window at the current minute.
            m_since = since;
        } else if (now < m_since) {
            m_since = minuteOf(now); // the clock was put back: nothing rings twice
        }
        ringEntries(now);
    } catch (const std::exception &e) {
        qWarning() << "alarm tick failed:" << e.what();
    }
    // Outside the try, so a failing alarm does not stop the time announcement.
    announceIfDue(now);
    // Advances to the start of this minute rather than to now, so the next tick's window still
    // covers the rest of it; fired prevents repeats. A tick at 14:30:05 leaves m_since at
    // 14:30:00.
    if (now >= m_since)
        m_since = minuteOf(now);
}

QDateTime AlarmScheduler::snooze(AgendaKind kind, qint64 id, const QDateTime &rang, int minutes)
{
    // Counted from the moment it was due. With rang 09:00, 5 minutes and now 09:12, 09:05 has
    // passed, so the snooze is set to 09:12 + 5 = 09:17.
    QDateTime at = rang.addSecs(qint64(minutes) * 60);
    const QDateTime now = m_clock.now();
    if (at <= now)
        at = minuteOf(now).addSecs(qint64(minutes) * 60);
    // Earlier snoozes of the same record are replaced, so at most one is pending per record.
    for (int i = m_snoozes.size() - 1; i >= 0; --i)
        if (m_snoozes[i].kind == kind && m_snoozes[i].id == id)
            m_snoozes.removeAt(i);
    m_snoozes.append({kind, id, at});
    return at;
}

void AlarmScheduler::dismiss(AgendaKind kind, qint64 id)
{
    for (int i = m_snoozes.size() - 1; i >= 0; --i)
        if (m_snoozes[i].kind == kind && m_snoozes[i].id == id)
            m_snoozes.removeAt(i);
}

namespace {
// Not owned here; SetRunningAlarmScheduler replaces it, and null means there is no scheduler.
AlarmScheduler *g_running = nullptr;
}

AlarmScheduler *RunningAlarmScheduler()
{
    return g_running;
}

void SetRunningAlarmScheduler(AlarmScheduler *scheduler)
{
    g_running = scheduler;
}
