#include "TestSupport.h"
#include "organiser/base/AgendaStore.h"
#include "organiser/base/ReminderStore.h"

#include <QVariantMap>
#include <functional>

namespace {

// The fixture comes from DbTest and adds helpers that read raw rows and count table rows on the
// database behind db().
class ReminderStoreTest : public DbTest
{
protected:
    // The named columns of one row.
    QVariantMap row(const QString &table, const QString &key, qint64 id, const QStringList &columns)
    {
        // Table, key and column names are joined into the SQL text, so they must come from the
        // test itself. Only the id is passed as a bound value.
        const RecordSet r = db().query(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns.join(QStringLiteral(", ")), table, key), {id});
        QVariantMap m;
        // A missing row gives an empty map, so every expected column then reads as an empty
        // string.
        if (r.isEmpty())
            return m;
        for (const QString &c : columns)
            m.insert(c, r.value(c));
        return m;
    }
    // Counts every row in the table, including rows written by earlier cases of the same test.
    int count(const QString &table) { return db().scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    // 2024-04-08 is lunar 2024-02-30.
    static AppointmentInput appointment()
    {
        // Every appointment case starts from this input. classIndex 3 is stored as SClass 6,
        // because the store adds 3 to the class index.
        AppointmentInput in;
        in.day = QDate(2024, 4, 8);
        in.lunarDay = LunarDate{2024, 2, 30, false};
        in.time = QTime(14, 30);
        in.classIndex = 3;
        in.title = QStringLiteral("看牙");
        in.note = QStringLiteral("带病历");
        return in;
    }

    // Each call makes a fresh store with the same author name. Tests that need a second author
    // build their own ReminderStore.
    ReminderStore store() { return ReminderStore(db(), QStringLiteral("张三")); }

    // The begin and end days are fixed to gregorian days, so only the title and notes vary between
    // callers.
    static ToDoInput toDo(const QString &title, const QString &notes = {})
    {
        ToDoInput in;
        in.title = title;
        in.notes = notes;
        in.begin = {QStringLiteral("2024-04-08")};
        in.end = {QStringLiteral("2024-04-09")};
        return in;
    }
    static NoteInput note(const QString &title, bool locked = false)
    {
        NoteInput in;
        in.title = title;
        in.created = {QStringLiteral("2024-04-08")};
        in.time = QTime(9, 0);
        in.locked = locked;
        return in;
    }
};

TEST_F(ReminderStoreTest, AppointmentColumnsFollowTheClassSoundAndRecurrence)
{
    struct Case
    {
        const char *what;
        std::function<void(AppointmentInput &)> change;
        QVariantMap expected;
    };
    // Each case changes the default input and lists only the columns it cares about. An alarm
    // sound is kept trimmed, and only when the sound box is ticked. Run-file classes keep the
    // program path as AlarmSound and ring only if a path is given. Shutdown always rings and
    // leaves AlarmSound null. A recurrence end is kept only for a recurring appointment.
    const QList<Case> cases = {
        {"plain, with the sound ticked",
         [](AppointmentInput &in) {
             in.alarm = true;
             in.soundWanted = true;
             in.sound = QStringLiteral("  Cuckoo.wav ");
             in.recurrenceClass = 2;
         },
         {{"DateClass", 0}, {"YangLDate", "2024-04-08 14:30:00"}, {"YinLDate", "2024-02-30 14:30:00"},
          {"SClass", 6}, {"Alarm", 1}, {"AlarmSound", "Cuckoo.wav"}, {"IsRecurrence", 0},
          {"RecurrenceClass", 2}, {"RecurrenceEndDate", QVariant()}, {"LunarLeap", 0}, {"AddMan", "张三"}}},
        {"a sound chosen but not ticked is not kept",
         [](AppointmentInput &in) {
             in.alarm = true;
             in.sound = QStringLiteral("Cuckoo.wav");
         },
         {{"Alarm", 1}, {"AlarmSound", ""}}},
        {"执行文件 rings when it names a program, whatever 需要提醒 says",
         [](AppointmentInput &in) {
             in.classIndex = kClassRunFile;
             in.runFile = QStringLiteral(" /usr/bin/true ");
             in.soundWanted = true;
             in.sound = QStringLiteral("Cuckoo.wav");
         },
         {{"SClass", kClassRunFile + 3}, {"Alarm", 1}, {"AlarmSound", "/usr/bin/true"}}},
        {"执行文件 without a program does not ring",
         [](AppointmentInput &in) {
             in.classIndex = kClassRunFile;
             in.alarm = true;
         },
         {{"Alarm", 0}, {"AlarmSound", ""}}},
        {"关机 always rings and keeps no sound",
         [](AppointmentInput &in) {
             in.classIndex = kClassShutdown;
             in.soundWanted = true;
             in.sound = QStringLiteral("Cuckoo.wav");
         },
         {{"SClass", kClassShutdown + 3}, {"Alarm", 1}, {"AlarmSound", QVariant()}}},
        {"lunar in a leap month with a leap end",
         [](AppointmentInput &in) {
             in.lunar = true;
             in.day = QDate(2023, 4, 1);
             in.lunarDay = LunarDate{2023, 2, 11, true};
             in.time = QTime(20, 0);
             in.recurring = true;
             in.recurrenceClass = 3;
             in.recurrenceEnd = ReminderDay{QStringLiteral("2025-02-11"), true};
         },
         {{"DateClass", 1}, {"YangLDate", "2023-04-01 20:00:00"}, {"YinLDate", "2023-02-11 20:00:00"},
          {"IsRecurrence", 1}, {"RecurrenceEndDate", "2025-02-11 00:00:00"},
          {"LunarLeap", kLeapScheduleDate | kLeapScheduleEnd}}},
        {"an end day of an appointment that does not recur is not kept",
         [](AppointmentInput &in) { in.recurrenceEnd = ReminderDay{QStringLiteral("2024-05-01"), false}; },
         {{"IsRecurrence", 0}, {"RecurrenceEndDate", QVariant()}, {"LunarLeap", 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AppointmentInput in = appointment();
        c.change(in);
        // Id 0 asks for a new row, so every case adds its own row instead of overwriting the
        // previous one.
        const auto id = store().saveAppointment(0, in);
        ASSERT_TRUE(id);
        const QVariantMap got = row(QStringLiteral("SCHEDULES"), QStringLiteral("SId"), *id, c.expected.keys());
        // Values are compared as strings, so a null column reads as an empty string here. Null and
        // empty text cannot be told apart in these checks.
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(got.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    }
}

TEST_F(ReminderStoreTest, ChangingARowKeepsItsIdAndAuthorAndARowDeletedMeanwhileIsNotWritten)
{
    const qint64 id = *store().saveAppointment(0, appointment());
    AppointmentInput changed = appointment();
    changed.title = QStringLiteral("复诊");
    changed.classIndex = kClassShutdown;
    // Saving under a different author changes the row in place and returns the same id.
    EXPECT_EQ(ReminderStore(db(), QStringLiteral("李四")).saveAppointment(id, changed), id);
    const QVariantMap got = row(QStringLiteral("SCHEDULES"), QStringLiteral("SId"), id, {"Title", "AddMan"});
    EXPECT_EQ(got.value("Title").toString(), QStringLiteral("复诊"));
    // The author column keeps the name of whoever added the row; a later save does not change it.
    EXPECT_EQ(got.value("AddMan").toString(), QStringLiteral("张三"));
    EXPECT_EQ(count(QStringLiteral("SCHEDULES")), 1);

    // The three tables alike: a row gone before the save is not brought back.
    const qint64 toDoId = *store().saveToDo(0, toDo(QStringLiteral("交水费")));
    const qint64 noteId = *store().saveNote(0, note(QStringLiteral("便签")));
    // The rows are removed behind the store's back, so each save below targets an id that no
    // longer exists.
    db().exec(QStringLiteral("DELETE FROM SCHEDULES"));
    db().exec(QStringLiteral("DELETE FROM ToDoList"));
    db().exec(QStringLiteral("DELETE FROM Notes"));
    // A save for a missing id fails instead of inserting a new row with that content.
    EXPECT_FALSE(store().saveAppointment(id, changed));
    EXPECT_FALSE(store().saveToDo(toDoId, toDo(QStringLiteral("x"))));
    EXPECT_FALSE(store().saveNote(noteId, note(QStringLiteral("x"))));
    // No save may have recreated a row in any of the three tables.
    for (const char *table : {"SCHEDULES", "ToDoList", "Notes"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
}

TEST_F(ReminderStoreTest, TextsAreCutToTheirColumnsWithoutSplittingACharacterAndStoredAsTyped)
{
    struct Case
    {
        QString typed;
        int bytes;
        QString stored;
    };
    // Per the comment, each of these characters counts as 2 bytes against a column limit.
    const QString fifty = QString(50, QChar(0x4E2D)); // 100 bytes
    const QString quote = QStringLiteral("O'Brien\"); DROP TABLE SCHEDULES; --");
    // Cuts keep whole characters. 50 characters need 100 bytes and keep 49 (98 bytes). "a" plus 50
    // keeps "a" plus 48 (97 bytes), because one more character would need 99. The quoted text is
    // stored unchanged, quotes and semicolon included.
    const QList<Case> cases = {
        {fifty, ReminderStore::TitleBytes, QString(49, QChar(0x4E2D))},
        {QStringLiteral("a") + fifty, ReminderStore::TitleBytes, QStringLiteral("a") + QString(48, QChar(0x4E2D))},
        {quote, ReminderStore::TitleBytes, quote},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        AppointmentInput a = appointment();
        a.title = c.typed;
        // The 131 characters of the appointment note are cut to 125 by the column limit, so the
        // final "尾" is always lost.
        a.note = QString(130, QChar(0x6587)) + QStringLiteral("尾"); // 262 bytes
        const qint64 sid = *store().saveAppointment(0, a);
        const QVariantMap s = row(QStringLiteral("SCHEDULES"), QStringLiteral("SId"), sid, {"Title", "sNote"});
        EXPECT_EQ(s.value("Title").toString(), c.stored);
        EXPECT_EQ(s.value("sNote").toString(), QString(125, QChar(0x6587)));

        const qint64 tid =
            *store().saveToDo(0, toDo(c.typed, QStringLiteral("x") + QString(130, QChar(0x6587))));
        const QVariantMap t = row(QStringLiteral("ToDoList"), QStringLiteral("TKLId"), tid, {"Title", "Notes"});
        EXPECT_EQ(t.value("Title").toString(), c.stored);
        EXPECT_EQ(t.value("Notes").toString(), QStringLiteral("x") + QString(126, QChar(0x6587)));

        const qint64 nid = *store().saveNote(0, note(c.typed));
        EXPECT_EQ(row(QStringLiteral("Notes"), QStringLiteral("NId"), nid, {"Title"}).value("Title").toString(),
                  c.stored);
    }
    // Three cases leave three appointment rows, so the SCHEDULES table is still there and holds
    // one row per case.
    EXPECT_EQ(count(QStringLiteral("SCHEDULES")), 3);
}

// AlarmDate is written whenever both a day and a time are given, even with the alarm off. It is
// null when either is missing.
TEST_F(ReminderStoreTest, ToDoAlarmDayIsWrittenWhenTheBoxesHoldOneWhetherOrNotItRings)
{
    struct Case
    {
        const char *what;
        bool alarm;
        std::optional<ReminderDay> alarmDay;
        QTime time;
        QVariant alarmDate;
        int leap;
    };
    // A lunar case sets the leap flag on both the begin day and the alarm day, so both leap bits
    // are expected in LunarLeap.
    const QList<Case> cases = {
        {"rings", true, ReminderDay{QStringLiteral("2024-04-08")}, QTime(7, 15), "2024-04-08 07:15:00", 0},
        {"kept without ringing", false, ReminderDay{QStringLiteral("2024-04-10")}, QTime(8, 0),
         "2024-04-10 08:00:00", 0},
        {"lunar leap alarm", true, ReminderDay{QStringLiteral("2023-02-11"), true}, QTime(6, 0),
         "2023-02-11 06:00:00", kLeapToDoBegin | kLeapToDoAlarm},
        {"no day in the box", false, std::nullopt, QTime(8, 0), QVariant(), 0},
        {"no time in the box", true, ReminderDay{QStringLiteral("2024-04-08")}, QTime(), QVariant(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ToDoInput in;
        in.lunar = c.leap != 0;
        in.title = QStringLiteral("交水费");
        // The begin day's leap flag follows the case, so gregorian cases store LunarLeap 0.
        in.begin = {QStringLiteral("2024-04-08"), c.leap != 0};
        in.end = {QStringLiteral("2024-04-09")};
        in.completion = 40;
        in.priority = 4;
        in.alarm = c.alarm;
        in.alarmDay = c.alarmDay;
        in.alarmTime = c.time;
        in.soundAlarm = true;
        in.soundPath = QStringLiteral(" Normal.wav ");
        const qint64 id = *store().saveToDo(0, in);
        const QVariantMap got =
            row(QStringLiteral("ToDoList"), QStringLiteral("TKLId"), id,
                {"DateClass", "BeginDate", "EndDate", "Completion", "Priority", "Alarm", "AlarmDate", "SoundAlarm",
                 "SoundPath", "LunarLeap", "AddMan"});
        EXPECT_EQ(got.value("DateClass").toInt(), c.leap != 0 ? 1 : 0);
        EXPECT_EQ(got.value("BeginDate").toString(), QStringLiteral("2024-04-08 00:00:00"));
        EXPECT_EQ(got.value("EndDate").toString(), QStringLiteral("2024-04-09 00:00:00"));
        EXPECT_EQ(got.value("Completion").toInt(), 40);
        EXPECT_EQ(got.value("Priority").toInt(), 4);
        EXPECT_EQ(got.value("Alarm").toInt(), c.alarm ? 1 : 0);
        EXPECT_EQ(got.value("AlarmDate").toString(), c.alarmDate.toString());
        // The isNull check is needed because toString alone cannot tell a null AlarmDate from an
        // empty one.
        EXPECT_EQ(got.value("AlarmDate").isNull(), c.alarmDate.isNull());
        EXPECT_EQ(got.value("SoundPath").toString(), QStringLiteral("Normal.wav"));
        EXPECT_EQ(got.value("LunarLeap").toInt(), c.leap);
        EXPECT_EQ(got.value("AddMan").toString(), QStringLiteral("张三"));
    }
}

// The lock maps to bit 0 of Flag. Saving changes only that bit and leaves any other bits already
// in the column.
TEST_F(ReminderStoreTest, NoteLockIsBitZeroOfFlagAndTheOtherBitsStay)
{
    // The explicit length of 17 keeps the embedded zero byte and the tail, so the body must be
    // stored and read back as raw bytes, not as text.
    const QByteArray body = QByteArray("<p>\xE4\xB8\xAD</p>\0tail", 17);
    NoteInput first = note(QStringLiteral("便签"), true);
    first.lunar = true;
    first.created = {QStringLiteral("2023-02-11"), true};
    first.time = QTime(21, 5);
    first.body = body;
    const qint64 id = *store().saveNote(0, first);
    QVariantMap got = row(QStringLiteral("Notes"), QStringLiteral("NId"), id,
                          {"DateClass", "CreateDate", "LunarLeap", "Flag", "sNote", "AddMan"});
    EXPECT_EQ(got.value("DateClass").toInt(), 1);
    EXPECT_EQ(got.value("CreateDate").toString(), QStringLiteral("2023-02-11 21:05:00"));
    EXPECT_EQ(got.value("LunarLeap").toInt(), 1);
    EXPECT_EQ(got.value("Flag").toInt(), 1);
    EXPECT_EQ(got.value("sNote").toByteArray(), body);
    // noteBody returns the stored bytes for a known id and an empty array for an id with no row.
    EXPECT_EQ(store().noteBody(id), body);
    EXPECT_EQ(store().noteBody(id + 1), QByteArray());

    struct Case
    {
        int before;
        bool locked;
        int after;
    };
    // The pairs show the bit rule: 6 with the lock becomes 7, 7 unlocked becomes 6, 1 unlocked
    // becomes 0, and 0 stays 0.
    for (const Case &c : {Case{6, true, 7}, Case{7, false, 6}, Case{1, false, 0}, Case{0, false, 0}}) {
        SCOPED_TRACE(c.before);
        // Flag is set directly in SQL so that bits the store never writes are present before the
        // save.
        db().exec(QStringLiteral("UPDATE Notes SET Flag = ? WHERE NId = ?"), {c.before, id});
        ASSERT_EQ(store().saveNote(id, note(QStringLiteral("便签"), c.locked)), id);
        EXPECT_EQ(row(QStringLiteral("Notes"), QStringLiteral("NId"), id, {"Flag"}).value("Flag").toInt(), c.after);
    }
}

TEST_F(ReminderStoreTest, AlarmContentPlaysTheSoundOnlyWhereTheRecordAsksForIt)
{
    struct Case
    {
        const char *what;
        AgendaKind kind;
        int classIndex; // appointments
        bool soundAlarm; // to-do items
        const char *sound;
        const char *played;
    };
    // A sound is played only for an appointment of an ordinary class, or a to-do item with
    // SoundAlarm set. It is returned trimmed. Run-file and shutdown appointments return no sound,
    // even though AlarmSound holds text.
    const QList<Case> cases = {
        {"appointment with a sound", AgendaKind::Appointment, 3, false, " Cuckoo.wav ", "Cuckoo.wav"},
        {"appointment that runs a file", AgendaKind::Appointment, kClassRunFile, false, "/usr/bin/true", ""},
        {"appointment that shuts down", AgendaKind::Appointment, kClassShutdown, false, "Cuckoo.wav", ""},
        {"to-do item with its sound on", AgendaKind::ToDo, -1, true, "Normal.wav ", "Normal.wav"},
        {"to-do item with its sound off", AgendaKind::ToDo, -1, false, "Normal.wav", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        qint64 id = 0;
        if (c.kind == AgendaKind::Appointment) {
            // The rows are inserted with plain SQL, so alarmContent is tested on stored columns
            // alone, without saveAppointment shaping them.
            db().exec(QStringLiteral("INSERT INTO SCHEDULES (Title, sNote, SClass, AlarmSound) VALUES (?, ?, ?, ?)"),
                      {QStringLiteral("标题"), QStringLiteral("内容"), c.classIndex + 3, QString::fromUtf8(c.sound)});
        } else {
            db().exec(QStringLiteral("INSERT INTO ToDoList (Title, Notes, SoundAlarm, SoundPath) VALUES (?, ?, ?, ?)"),
                      {QStringLiteral("标题"), QStringLiteral("内容"), c.soundAlarm ? 1 : 0, QString::fromUtf8(c.sound)});
        }
        // Both branches insert exactly one row, so the last insert id names the row just written.
        id = db().lastInsertId();
        const auto content = store().alarmContent(c.kind, id);
        ASSERT_TRUE(content);
        EXPECT_EQ(content->title, QStringLiteral("标题"));
        EXPECT_EQ(content->text, QStringLiteral("内容"));
        // The class index is SClass minus 3 for appointments. To-do rows have no class, and -1 is
        // expected for them.
        EXPECT_EQ(content->classIndex, c.classIndex);
        EXPECT_EQ(content->sound, QString::fromUtf8(c.played));
        // An id with no row gives an empty result rather than default content.
        EXPECT_FALSE(store().alarmContent(c.kind, id + 100));
    }
}

} // namespace
