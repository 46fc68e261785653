#pragma once

#include "core/calendar/ChineseCalendar.h"
#include "core/db/RecordSet.h"
#include "organiser/base/AgendaStore.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>


// A day as one of the editor's date boxes holds it: the text in the record's
// calendar ("yyyy-mm-dd", lunar numbers for a lunar record) and its leap flag.
struct ReminderDay
{
    QString text;
    bool leap = false;
};

// An appointment as the editor's page holds it.
struct AppointmentInput
{
    bool lunar = false;        // the page's calendar (DateClass)
    QDate day;                 // the Gregorian day
    LunarDate lunarDay;        // the lunar day typed, or the Gregorian day's twin
    QTime time;
    int classIndex = 0;        // in AppointmentClassNames(); SClass - 3
    QString title;
    QString note;
    bool allDay = false;
    bool alarm = false;        // 需要提醒
    bool soundWanted = false;  // 声音
    QString sound;             // the sound list's text
    QString runFile;           // the program of 执行文件
    bool recurring = false;
    int recurrenceClass = 0;
    // The last day of a recurring appointment that has one.
    std::optional<ReminderDay> recurrenceEnd;
};

// A to-do item as the editor's page holds it.
struct ToDoInput
{
    bool lunar = false;
    QString title;
    QString notes;
    ReminderDay begin;
    ReminderDay end;
    bool complete = false;
    int completion = 0;
    int priority = 2;
    bool alarm = false;
    // The alarm's day and time; written whenever the boxes hold one, whether or
    // not the alarm is wanted.
    std::optional<ReminderDay> alarmDay;
    QTime alarmTime;
    // How the alarm repeats (AlarmRecurrence): 0 once, otherwise the
    // recurrence kind + 1.
    int alarmRecurrence = 0;
    bool soundAlarm = false;
    QString soundPath;
};

// A note as the editor's page holds it.
struct NoteInput
{
    bool lunar = false;
    QString title;
    ReminderDay created;
    QTime time;
    bool locked = false;  // 加密: bit 0 of Flag
    QByteArray body;      // the document as stored
};

// What the alarm window shows of a record that rings.
struct AlarmContent
{
    QString title;
    QString text;        // the appointment's sNote, the to-do item's Notes
    int classIndex = -1; // SClass - 3 of an appointment, -1 for a to-do item
    QString sound;       // the sound to play; empty for none
};

// The organiser editor's records: appointments (SCHEDULES), to-do items
// (ToDoList) and notes (Notes). Each save writes a new row when id is 0 and the
// row of that id otherwise, and returns the row's id; none when the row to
// change is no longer there (nothing is written then). Everything raises DbError
// when the database refuses.
class ReminderStore
{
public:
    // New rows carry addMan as their AddMan.
    explicit ReminderStore(Database &db, const QString &addMan = {}) : m_db(db), m_addMan(addMan) {}

    // The whole row of the record, empty when there is none.
    RecordSet appointmentRow(qint64 id);
    RecordSet toDoRow(qint64 id);
    RecordSet noteRow(qint64 id);
    // The stored document of a note; empty when there is no such note.
    QByteArray noteBody(qint64 id);
    // The alarm window's lines of an appointment or to-do item: an
    // appointment's sound unless it runs a file or shuts down, a to-do item's
    // when its sound alarm is on. None when there is no such row.
    std::optional<AlarmContent> alarmContent(AgendaKind kind, qint64 id);

    std::optional<qint64> saveAppointment(qint64 id, const AppointmentInput &in);
    std::optional<qint64> saveToDo(qint64 id, const ToDoInput &in);
    std::optional<qint64> saveNote(qint64 id, const NoteInput &in);

    // The titles' column holds 98 bytes of the Chinese code page (49 Chinese
    // characters); longer texts are cut there, as are the notes of appointments
    // (250) and to-do items (254).
    static constexpr int TitleBytes = 98;
    static constexpr int AppointmentNoteBytes = 250;
    static constexpr int ToDoNoteBytes = 254;

private:
    Database &m_db;
    QString m_addMan;
};
