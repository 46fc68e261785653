#pragma once

#include "organiser/base/AgendaStore.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

class Clock;
class Database;

// What an alarm does when it rings; the windows, the program start and the
// shutdown sit behind it.
class AlarmActions
{
public:
    virtual ~AlarmActions() = default;
    // The alarm window for the record; rang is the moment it was due.
    virtual void showHint(AgendaKind kind, qint64 id, const QDateTime &rang) = 0;
    // The program of a 执行文件 appointment (the whole path, one program).
    virtual void runProgram(const QString &path) = 0;
    // A 关机 appointment: shut down (after the user had a chance to stop it).
    virtual void shutDown() = 0;
    // The spoken time.
    virtual void announce(const QTime &time) = 0;
};

// One entry of today's alarm list.
struct AlarmEntry
{
    AgendaKind kind = AgendaKind::Appointment;
    qint64 id = 0;
    QTime time;
    int classIndex = 0;
    bool fired = false;
};

// A ring again later; kept across the change of day.
struct AlarmSnooze
{
    AgendaKind kind = AgendaKind::Appointment;
    qint64 id = 0;
    QDateTime at;
};

// The alarm token the reminder editor hands back: "17#3#14:30" for an
// appointment (id, class index, time), "5#09:05" for a to-do item.
struct AlarmToken
{
    AgendaKind kind = AgendaKind::Appointment;
    qint64 id = 0;
    int classIndex = 0;
    QTime time;
};
QString AlarmTokenText(const AlarmToken &token);
std::optional<AlarmToken> ParseAlarmToken(const QString &text);

// Today's alarm list and the one-second tick. Reads the clock it is given;
// never misses an alarm: every entry due since the previous tick rings once,
// whatever the gap (a frozen program, a suspend, the clock put forward), and
// the list is rebuilt for the new day when the date changes.
class AlarmScheduler
{
public:
    AlarmScheduler(Database &db, AlarmActions &actions, Clock &clock);

    // Empties the list and fills it with the alarms due today; entries before
    // now do not ring.
    void load();
    const QList<AlarmEntry> &entries() const { return m_entries; }
    const QList<AlarmSnooze> &snoozes() const { return m_snoozes; }
    QDate day() const { return m_day; }

    // Mode 0 appends an entry, 1 updates every entry of the record (time and
    // class; it may ring again), any other mode removes them.
    void changeEntry(int mode, AgendaKind kind, int classIndex, const QTime &time, qint64 id);
    // After the record was saved or deleted: re-reads it and adds, updates or
    // removes its entry as its alarm is due today or not.
    void recordChanged(AgendaKind kind, qint64 id);

    // The announcement switches: on the hour, the half hour, the quarter hour.
    void setAnnouncements(bool hour, bool half, bool quarter);

    // One tick: rings whatever came due since the previous tick, announces the
    // time on its quarter hours. An error of one entry does not stop the others.
    void tick();

    // Rings the record again interval minutes after it rang; when that moment
    // has passed already, interval minutes from now. Returns the moment set.
    QDateTime snooze(AgendaKind kind, qint64 id, const QDateTime &rang, int minutes);
    // No more rings of the record today: drops its pending snoozes.
    void dismiss(AgendaKind kind, qint64 id);

private:
    void ring(AgendaKind kind, qint64 id, const QDateTime &rang);
    bool due(const QDateTime &at, const QDateTime &now) const;
    void ringEntries(const QDateTime &now);
    void announceIfDue(const QDateTime &now);

    Database &m_db;
    AlarmActions &m_actions;
    Clock &m_clock;
    QList<AlarmEntry> m_entries;
    QList<AlarmSnooze> m_snoozes;
    QDate m_day;
    QDateTime m_since; // start of the minute of the previous tick
    QString m_lastAnnounced;
    bool m_hour = false, m_half = false, m_quarter = false;
    bool m_inTick = false;
};

// The snooze choices of the alarm window, in minutes: "1分钟" ... "7天".
QStringList SnoozeChoiceTexts();
int SnoozeChoiceMinutes(int index);

// The scheduler of the running main window; null while there is none. Whatever
// saves or deletes an appointment or a to-do item tells it.
AlarmScheduler *RunningAlarmScheduler();
void SetRunningAlarmScheduler(AlarmScheduler *scheduler);
