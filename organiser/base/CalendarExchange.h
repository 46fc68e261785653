#pragma once

#include "organiser/base/Recurrence.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

class Database;

// iCalendar (RFC 5545) files for phones and other calendar programs.
//
// Written: the appointments and to-do alarms that occur in a range, times in
// Asia/Shanghai with its VTIMEZONE, an alarm as a VALARM at the time. A
// Gregorian record that repeats is one VEVENT with an RRULE (its last day as
// UNTIL); every working day is a weekly Monday-to-Friday rule with the days
// off as EXDATE and the weekend days worked as RDATE. A lunar record that
// repeats becomes one VEVENT for each of its days in the range, the lunar date
// in the description, because phone calendars cannot count lunar months. UIDs
// depend on the record alone, so a file written again updates what a phone
// read before.

struct IcsExport
{
    QByteArray text;
    int events = 0;
};

// The records of member (every member when empty) occurring in from..to.
IcsExport ExportIcs(Database &db, const QString &member, const QDate &from, const QDate &to);

// An event as read from a file, ready to be stored as an appointment.
struct IcsEvent
{
    QString uid;
    QString title;
    QString note;
    QDate day;
    QTime time;
    bool allDay = false;
    bool alarm = false;
    int classIndex = 13; // 自定义 unless the categories name another class
    std::optional<RecurrenceKind> kind;
    std::optional<QDate> last;
    QString digest; // of what is stored, to tell an updated event from the same
};

// Reads the VEVENTs of a file (UTF-8). None when the file is not iCalendar, an
// event has no readable start, a date that does not exist, or a repeat rule
// with a part the organiser cannot keep; error then names the event and part.
std::optional<QList<IcsEvent>> ParseIcs(const QByteArray &text, QString *error);

struct IcsCounts
{
    int added = 0;
    int updated = 0;
    int skipped = 0;
    QList<qint64> ids; // the appointments written (SId)
};

// What an import would do: events whose UID is new are added, those read
// before are updated when they changed and skipped otherwise.
IcsCounts PreviewIcsImport(Database &db, const QList<IcsEvent> &events);
// Stores the events as appointments of member, in one transaction.
IcsCounts ImportIcs(Database &db, const QList<IcsEvent> &events, const QString &member);

// The stable UID of an appointment (SCHEDULES) or a to-do item's alarm.
QString IcsUid(const QString &table, qint64 id);
