#pragma once

#include "organiser/base/Recurrence.h"

#include <QList>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class Database;
class RecordSet;

// Leap-month flags in the LunarLeap column, one bit per lunar date of the row.
constexpr int kLeapScheduleDate = 1; // SCHEDULES.YinLDate
constexpr int kLeapScheduleEnd = 2;  // SCHEDULES.RecurrenceEndDate
constexpr int kLeapToDoBegin = 1;    // ToDoList.BeginDate
constexpr int kLeapToDoEnd = 2;      // ToDoList.EndDate
constexpr int kLeapToDoAlarm = 4;    // ToDoList.AlarmDate

// Appointment classes: index in the class list, SClass = index + 3.
constexpr int kClassRunFile = 11;  // 执行文件
constexpr int kClassShutdown = 12; // 关机
constexpr int kClassCount = 14;
QStringList AppointmentClassNames();

enum class AgendaKind { Appointment = 0, ToDo = 1 };

// An appointment, or a to-do item with its alarm, with the rule of its days.
struct AgendaRecord
{
    AgendaKind kind = AgendaKind::Appointment;
    qint64 id = 0;
    QString title;
    QTime time;          // the time of day it is due
    int classIndex = 0;  // SClass - 3 for appointments, 0 for to-do items
    bool alarm = false;
    QString addMan;
    RecurrenceRule rule;

    QString table() const;
};

struct AgendaOccurrence
{
    QDate day;
    AgendaRecord record;
};

// The rule of an appointment row (DateClass, YangLDate, YinLDate, LunarLeap,
// IsRecurrence, RecurrenceClass, RecurrenceEndDate). A non-recurring row occurs
// on its day only, whatever RecurrenceEndDate holds. Invalid when the row's
// date cannot be read.
RecurrenceRule ScheduleRule(const RecordSet &row);
// The rule of a to-do item's alarm (DateClass, AlarmDate, LunarLeap,
// AlarmRecurrence when the row has it): its day, or from its day on for ever
// when it repeats.
RecurrenceRule ToDoAlarmRule(const RecordSet &row);

// Every appointment (all operators) and every to-do item with an alarm whose
// rule is readable and that may occur in from..to; onlyAlarms keeps the
// appointments with Alarm = 1.
QList<AgendaRecord> LoadAgendaRecords(Database &db, const QDate &from, const QDate &to, bool onlyAlarms);

// One appointment or to-do item (with or without its alarm); none when there is
// no such row or its date cannot be read.
std::optional<AgendaRecord> LoadAgendaRecord(Database &db, AgendaKind kind, qint64 id);

// Every occurrence from..to (inclusive) in day and time order, then table and id.
QList<AgendaOccurrence> AgendaOccurrences(Database &db, const QDate &from, const QDate &to);

// The same occurrences handed to found as they are found, a year of days at a
// time, so that a range of centuries needs no more memory than one year's.
void ForEachAgendaOccurrence(Database &db, const QDate &from, const QDate &to,
                             const std::function<void(const AgendaOccurrence &)> &found);

// The records whose alarm is due on day, in time order.
QList<AgendaRecord> AlarmsOn(Database &db, const QDate &day);

// The line hbtool agenda prints: yyyy-mm-dd|HH:mm|table|id|title.
QString AgendaLine(const AgendaOccurrence &o);
