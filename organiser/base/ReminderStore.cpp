#include "organiser/base/ReminderStore.h"
#include "core/db/Database.h"
#include "core/text/Gbk.h"
#include "organiser/base/Recurrence.h"

namespace {

// Gregorian days are written with this pattern, the first part of the "yyyy-MM-dd HH:mm:ss" texts
// the columns hold.
const QString DayFormat = QStringLiteral("yyyy-MM-dd");

// The longest start of the text that fits n bytes of the Chinese code page,
// never splitting a character.
QString leftBytes(const QString &text, int n)
{
    // FitGbkLimit takes the whole text with the position at its end and trims it in place; only
    // the trimmed copy is returned.
    QString cut = text;
    int pos = int(cut.size());
    FitGbkLimit(cut, pos, n);
    return cut;
}

QString moment(const QString &day, const QTime &time)
{
    // Seconds are always written as 00, so 14:07:45 is stored as "14:07:00".
    return day + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:00"));
}

QString midnight(const ReminderDay &day)
{
    // Day-only columns are written at midnight, so "2024-02-30" becomes "2024-02-30 00:00:00",
    // kept as text so a lunar 30th is not checked as a Gregorian date.
    return day.text + QStringLiteral(" 00:00:00");
}

// Opens the row of the record for writing: the existing row when id is set
// (false when it was deleted meanwhile), a new one otherwise.
bool openRow(RecordSet &r, const QString &table, const QString &key, qint64 id, const QString &addMan)
{
    r.setTable(table);
    // For a new record the same query runs with id 0, and the row is then appended to that set.
    r.open(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {id});
    // An edit of a vanished row returns before anything is set, so the caller writes nothing.
    if (id != 0) {
        if (r.isEmpty())
            return false;
        r.edit();
    } else {
        r.append();
        r.setValue(QStringLiteral("AddMan"), addMan);
    }
    return true;
}

// Shared by the three row readers; the set is returned open, empty when no row has that key.
RecordSet rowOf(Database &db, const QString &table, const QString &key, qint64 id)
{
    RecordSet r(db);
    r.open(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {id});
    return r;
}

} // namespace

std::optional<qint64> ReminderStore::saveAppointment(qint64 id, const AppointmentInput &in)
{
    RecordSet r(m_db);
    if (!openRow(r, QStringLiteral("SCHEDULES"), QStringLiteral("SId"), id, m_addMan))
        return std::nullopt;
    // The day's leap flag starts the appointment's bit field; the end day's bit is added below
    // only when an end is written.
    int leap = in.lunarDay.leap ? kLeapScheduleDate : 0;
    r.setValue(QStringLiteral("DateClass"), in.lunar ? 1 : 0);
    r.setValue(QStringLiteral("YangLDate"), moment(in.day.toString(DayFormat), in.time));
    r.setValue(QStringLiteral("YinLDate"), moment(LunarDateText(in.lunarDay), in.time));
    // The class is stored shifted by 3, so class index 0 is SClass 3; alarmContent subtracts the
    // same 3.
    r.setValue(QStringLiteral("SClass"), in.classIndex + 3);
    r.setValue(QStringLiteral("Title"), leftBytes(in.title, TitleBytes));
    r.setValue(QStringLiteral("sNote"), leftBytes(in.note, AppointmentNoteBytes));
    r.setValue(QStringLiteral("AllDayEvent"), in.allDay ? 1 : 0);
    bool alarm = in.alarm;
    // A run-file appointment rings exactly when a program path is given: "  " trims to empty and
    // turns the alarm off whatever in.alarm says.
    if (in.classIndex == kClassRunFile) {
        // The program to run is kept where the sound is; it rings when there is one.
        const QString path = in.runFile.trimmed();
        alarm = !path.isEmpty();
        r.setValue(QStringLiteral("AlarmSound"), path);
    } else if (in.classIndex == kClassShutdown) {
        alarm = true;
    } else {
        // With the sound box unticked the column is cleared, even when the list still shows a
        // sound.
        r.setValue(QStringLiteral("AlarmSound"), in.soundWanted ? in.sound.trimmed() : QString());
    }
    r.setValue(QStringLiteral("Alarm"), alarm ? 1 : 0);
    r.setValue(QStringLiteral("IsRecurrence"), in.recurring ? 1 : 0);
    r.setValue(QStringLiteral("RecurrenceClass"), in.recurrenceClass);
    // The end day is written only for a recurring appointment that has one; otherwise the column
    // is set to null, so turning recurrence off on an edited row also drops its old end.
    if (in.recurring && in.recurrenceEnd) {
        r.setValue(QStringLiteral("RecurrenceEndDate"), midnight(*in.recurrenceEnd));
        if (in.recurrenceEnd->leap)
            leap |= kLeapScheduleEnd;
    } else {
        r.setValue(QStringLiteral("RecurrenceEndDate"), QVariant());
    }
    // Written after every flag is known, e.g. a leap start with a leap end gives kLeapScheduleDate
    // | kLeapScheduleEnd.
    r.setValue(QStringLiteral("LunarLeap"), leap);
    r.post();
    // After post the appended row carries its new key, which is read back for a new record.
    return id != 0 ? id : r.integer(QStringLiteral("SId"));
}

std::optional<qint64> ReminderStore::saveToDo(qint64 id, const ToDoInput &in)
{
    RecordSet r(m_db);
    if (!openRow(r, QStringLiteral("ToDoList"), QStringLiteral("TKLId"), id, m_addMan))
        return std::nullopt;
    // Begin, end and alarm each add their own bit, so a leap begin and a leap alarm day give
    // kLeapToDoBegin | kLeapToDoAlarm.
    int leap = 0;
    r.setValue(QStringLiteral("Title"), leftBytes(in.title, TitleBytes));
    r.setValue(QStringLiteral("Notes"), leftBytes(in.notes, ToDoNoteBytes));
    r.setValue(QStringLiteral("DateClass"), in.lunar ? 1 : 0);
    r.setValue(QStringLiteral("BeginDate"), midnight(in.begin));
    r.setValue(QStringLiteral("EndDate"), midnight(in.end));
    leap |= in.begin.leap ? kLeapToDoBegin : 0;
    leap |= in.end.leap ? kLeapToDoEnd : 0;
    r.setValue(QStringLiteral("Complete"), in.complete ? 1 : 0);
    r.setValue(QStringLiteral("Completion"), in.completion);
    r.setValue(QStringLiteral("Priority"), in.priority);
    r.setValue(QStringLiteral("Alarm"), in.alarm ? 1 : 0);
    // Without both a day and a valid time the AlarmDate column is not touched, so an edited row
    // keeps its earlier alarm moment and its leap bit is not set.
    if (in.alarmDay && in.alarmTime.isValid()) {
        r.setValue(QStringLiteral("AlarmDate"), moment(in.alarmDay->text, in.alarmTime));
        leap |= in.alarmDay->leap ? kLeapToDoAlarm : 0;
    }
    r.setValue(QStringLiteral("AlarmRecurrence"), in.alarmRecurrence);
    r.setValue(QStringLiteral("SoundAlarm"), in.soundAlarm ? 1 : 0);
    r.setValue(QStringLiteral("SoundPath"), in.soundPath.trimmed());
    // Set once all three leap bits are known.
    r.setValue(QStringLiteral("LunarLeap"), leap);
    r.post();
    return id != 0 ? id : r.integer(QStringLiteral("TKLId"));
}

std::optional<qint64> ReminderStore::saveNote(qint64 id, const NoteInput &in)
{
    RecordSet r(m_db);
    if (!openRow(r, QStringLiteral("Notes"), QStringLiteral("NId"), id, m_addMan))
        return std::nullopt;
    r.setValue(QStringLiteral("Title"), leftBytes(in.title, TitleBytes));
    r.setValue(QStringLiteral("DateClass"), in.lunar ? 1 : 0);
    r.setValue(QStringLiteral("CreateDate"), moment(in.created.text, in.time));
    // Notes keep only the one leap flag of their creation day, stored as 1 or 0.
    r.setValue(QStringLiteral("LunarLeap"), in.created.leap ? 1 : 0);
    // Only the lock bit is the editor's; the other bits of Flag stay.
    const int flag = int(r.integer(QStringLiteral("Flag")));
    // Example: Flag 6 becomes 7 when locked and stays 6 when unlocked; Flag 7 unlocked becomes 6.
    r.setValue(QStringLiteral("Flag"), in.locked ? (flag | 1) : (flag & 254));
    r.setValue(QStringLiteral("sNote"), in.body);
    r.post();
    return id != 0 ? id : r.integer(QStringLiteral("NId"));
}

RecordSet ReminderStore::appointmentRow(qint64 id)
{
    return rowOf(m_db, QStringLiteral("SCHEDULES"), QStringLiteral("SId"), id);
}

RecordSet ReminderStore::toDoRow(qint64 id)
{
    return rowOf(m_db, QStringLiteral("ToDoList"), QStringLiteral("TKLId"), id);
}

RecordSet ReminderStore::noteRow(qint64 id)
{
    return rowOf(m_db, QStringLiteral("Notes"), QStringLiteral("NId"), id);
}

QByteArray ReminderStore::noteBody(qint64 id)
{
    RecordSet r(m_db);
    r.open(QStringLiteral("SELECT sNote FROM Notes WHERE NId = ?"), {id});
    // eof on the freshly opened set means no note has this id.
    return r.eof() ? QByteArray() : r.value(QStringLiteral("sNote")).toByteArray();
}

std::optional<AlarmContent> ReminderStore::alarmContent(AgendaKind kind, qint64 id)
{
    AlarmContent c;
    if (kind == AgendaKind::Appointment) {
        RecordSet r = m_db.query(
            QStringLiteral("SELECT Title, sNote, SClass, AlarmSound FROM SCHEDULES WHERE SId = ?"), {id});
        if (r.isEmpty())
            return std::nullopt;
        // Undoes the +3 of saveAppointment, so SClass 3 gives class index 0.
        c.classIndex = int(r.integer(QStringLiteral("SClass"))) - 3;
        c.title = r.text(QStringLiteral("Title"));
        c.text = r.text(QStringLiteral("sNote"));
        // For run-file and shutdown classes AlarmSound holds other data, so no sound is reported
        // for them.
        if (c.classIndex != kClassRunFile && c.classIndex != kClassShutdown)
            c.sound = r.text(QStringLiteral("AlarmSound")).trimmed();
    } else {
        RecordSet r = m_db.query(
            QStringLiteral("SELECT Title, Notes, SoundAlarm, SoundPath FROM ToDoList WHERE TKLId = ?"), {id});
        if (r.isEmpty())
            return std::nullopt;
        c.title = r.text(QStringLiteral("Title"));
        c.text = r.text(QStringLiteral("Notes"));
        // Only the value 1 turns the to-do item's sound on; any other stored number leaves the
        // sound empty.
        if (r.integer(QStringLiteral("SoundAlarm")) == 1)
            c.sound = r.text(QStringLiteral("SoundPath")).trimmed();
    }
    return c;
}
