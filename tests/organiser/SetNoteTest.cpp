#include "TestSupport.h"
#include "OrganiserTestSupport.h"
#include "core/platform/base/Clock.h"
#include "organiser/base/AgendaStore.h"
#include "organiser/base/AlarmScheduler.h"
#include "organiser/DateBox.h"
#include "organiser/ReminderEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <QTextFragment>
#include <QTest>

namespace {

class SetNoteTest : public DbTest
{
protected:
    // The base setup runs first so the database exists before the clock is installed; TearDown
    // undoes the two steps in reverse order.
    void SetUp() override
    {
        DbTest::SetUp();
        SetAppClock(&clock);
    }
    void TearDown() override
    {
        SetAppClock(nullptr);
        DbTest::TearDown();
    }
    // Runs a single-value query with bound parameters; each caller converts the QVariant to the
    // type it compares.
    QVariant field(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params); }
    int count(const char *table)
    {
        // The table name is pasted into the SQL text rather than bound, since placeholders cannot
        // name a table; callers pass only fixed literals.
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
    }

    // A Monday at 14:00. The token, end-date and lunar expectations below all count days and times
    // from this point.
    FixedClock clock{T("2024-04-08 14:00:00")};
};

// The images of a note's document with their sizes.
QList<QSize> pictures(QTextEdit *editor)
{
    QList<QSize> sizes;
    // Walks every fragment of every block. A fragment whose image name has no registered resource
    // yields a null QImage, so its size is invalid and cannot match a real size.
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                const QVariant res = editor->document()->resource(QTextDocument::ImageResource, QUrl(f.name()));
                sizes << res.value<QImage>().size();
            }
    return sizes;
}

} // namespace

TEST_F(SetNoteTest, LunarSwitchKeepsThe30thAndLeapMonthsThroughSaveAndLoad)
{
    struct Row
    {
        QDate gregorian;
        const char *lunar;
        bool leap;
    };
    // Each row pairs a Gregorian day with the lunar text the date box must show after the switch,
    // and whether that lunar month is a leap month. In these rows 2024-04-08 falls on the 30th of
    // the second month, and 2023-04-01 falls in a leap second month.
    const QList<Row> rows = {{QDate(2024, 4, 8), "2024-02-30", false},
                             {QDate(2025, 3, 28), "2025-02-29", false},
                             {QDate(2023, 4, 1), "2023-02-11", true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.lunar);
        ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind::Appointments, 0, QDateTime(row.gregorian, QTime(14, 30)));
        // Index 1 selects the lunar calendar here, and the same DateBox then shows lunar text and
        // a leap flag.
        Named<QComboBox>(editor, "SC_DateClass")->setCurrentIndex(1);
        EXPECT_EQ(Named<DateBox>(editor, "SC_YangLDate")->text(), QString::fromLatin1(row.lunar));
        EXPECT_EQ(Named<DateBox>(editor, "SC_YangLDate")->leap(), row.leap);
        editor.saveAppointment();
        ASSERT_EQ(editor.result(), QDialog::Accepted) << recorder.last().toStdString();
        const qint64 id = editor.savedId();
        // Both columns keep the time of day, so the lunar text and the Gregorian date each gain "
        // 14:30:00" when stored.
        EXPECT_EQ(field(QStringLiteral("SELECT YinLDate FROM SCHEDULES WHERE SId = ?"), {id}).toString(),
                  QString::fromLatin1(row.lunar) + QStringLiteral(" 14:30:00"));
        EXPECT_EQ(field(QStringLiteral("SELECT YangLDate FROM SCHEDULES WHERE SId = ?"), {id}).toString(),
                  row.gregorian.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 14:30:00"));

        // Reopening by id with an invalid start time makes the editor take everything from the
        // stored row.
        ReminderEditor again(ReminderEditor::Purpose::Change, DesktopListKind::Appointments, id, {});
        EXPECT_EQ(Named<QComboBox>(again, "SC_DateClass")->currentIndex(), 1);
        EXPECT_EQ(Named<DateBox>(again, "SC_YangLDate")->text(), QString::fromLatin1(row.lunar));
        EXPECT_EQ(Named<DateBox>(again, "SC_YangLDate")->leap(), row.leap);
        // Switching back to index 0 must map the lunar date, leap flag included, back to the
        // original Gregorian day.
        Named<QComboBox>(again, "SC_DateClass")->setCurrentIndex(0);
        EXPECT_EQ(Named<DateBox>(again, "SC_YangLDate")->gregorian(), row.gregorian);
    }
}

TEST_F(SetNoteTest, AnImpossibleLunarDateIsRefused)
{
    ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind::Appointments, 0, {});
    Named<QComboBox>(editor, "SC_DateClass")->setCurrentIndex(1);
    // Each bad text must be refused with the date-time message before anything is written, so the
    // table is still empty after both attempts.
    for (const char *bad : {"2025-02-30", "2024-13-01"}) {
        Named<DateBox>(editor, "SC_YangLDate")->setText(QString::fromLatin1(bad));
        editor.saveAppointment();
        EXPECT_EQ(recorder.last(), QStringLiteral("日期时间未能输入正确！")) << bad;
    }
    EXPECT_EQ(count("SCHEDULES"), 0);
}

TEST_F(SetNoteTest, AppointmentTokensFollowTheClassAndTheRecurrenceRule)
{
    struct Row
    {
        const char *name;
        QDate day;
        int classIndex;
        bool alarm;
        QString runFile;
        int recurrence; // -1 none
        QDate end;      // invalid: no end date
        // Whether the save must hand out a scheduling token.
        bool token;
        // The Alarm column expected after the save, which can be 1 even when the alarm box is left
        // unticked.
        int storedAlarm;
    };
    const QDate today(2024, 4, 8); // a Monday
    // In these rows a token exists only when something fires today at 14:30: a ticked alarm, the
    // run-file class with a path, or the shutdown class. A weekly rule counts only on the same
    // weekday (7 days back, not 3), and a daily rule counts only while its end date is not past.
    // Tomorrow never gets one. The run-file-with-path and shutdown rows store Alarm 1 without the
    // box ticked.
    const QList<Row> rows = {
        {"today with alarm", today, 3, true, {}, -1, {}, true, 1},
        {"today without alarm", today, 3, false, {}, -1, {}, false, 0},
        {"run file without path", today, kClassRunFile, false, {}, -1, {}, false, 0},
        {"run file with path", today, kClassRunFile, false, QStringLiteral("/usr/bin/true"), -1, {}, true, 1},
        {"shutdown", today, kClassShutdown, false, {}, -1, {}, true, 1},
        {"weekly from last week", today.addDays(-7), 3, true, {}, 1, {}, true, 1},
        {"weekly on another weekday", today.addDays(-3), 3, true, {}, 1, {}, false, 1},
        {"daily ended yesterday", today.addDays(-7), 3, true, {}, 0, today.addDays(-1), false, 1},
        {"daily to next week", today.addDays(-7), 3, true, {}, 0, today.addDays(7), true, 1},
        {"tomorrow", today.addDays(1), 3, true, {}, -1, {}, false, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind::Appointments, 0, QDateTime(row.day, QTime(14, 30)));
        Named<QComboBox>(editor, "SC_SClass")->setCurrentIndex(row.classIndex);
        Named<QCheckBox>(editor, "SC_Alarm")->setChecked(row.alarm);
        Named<QLineEdit>(editor, "redRunFile")->setText(row.runFile);
        Named<QCheckBox>(editor, "SC_IsRecurrence")->setChecked(row.recurrence >= 0);
        if (row.recurrence >= 0)
            Named<QComboBox>(editor, "SC_RecurrenceClass")->setCurrentIndex(row.recurrence);
        Named<QCheckBox>(editor, "SC_cbRecurrenceEndDate")->setChecked(row.end.isValid());
        if (row.end.isValid())
            Named<DateBox>(editor, "SC_RecurrenceEndDate")->setGregorian(row.end);
        editor.saveAppointment();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
        const qint64 id = editor.savedId();
        // Token format is id#class#time; for example, SId 5 in class 3 gives "5#3#14:30". An empty
        // QString is expected when no token is due.
        EXPECT_EQ(editor.token(), row.token ? QStringLiteral("%1#%2#14:30").arg(id).arg(row.classIndex) : QString());
        EXPECT_EQ(field(QStringLiteral("SELECT Alarm FROM SCHEDULES WHERE SId = ?"), {id}).toInt(), row.storedAlarm);
    }
}

TEST_F(SetNoteTest, AHiddenEndDateOfAOneOffIsStoredAsNull)
{
    ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind::Appointments, 0, T("2024-04-01 09:00:00"));
    Named<QCheckBox>(editor, "SC_Alarm")->setChecked(true);
    Named<QCheckBox>(editor, "SC_IsRecurrence")->setChecked(true);
    Named<QCheckBox>(editor, "SC_cbRecurrenceEndDate")->setChecked(true);
    Named<DateBox>(editor, "SC_RecurrenceEndDate")->setGregorian(QDate(2024, 4, 30));
    Named<QCheckBox>(editor, "SC_IsRecurrence")->setChecked(false); // the rows hide, the tick stays
    editor.saveAppointment();
    EXPECT_TRUE(editor.token().isEmpty());
    // The end-date tick stays on but hidden, and the save must ignore it. The column is NULL, and
    // the token is empty because the one-off lies a week before the fixed today.
    EXPECT_TRUE(field(QStringLiteral("SELECT RecurrenceEndDate IS NULL FROM SCHEDULES")).toBool());
    // AlarmsOn for the fixed today must find nothing from this record.
    EXPECT_TRUE(AlarmsOn(db(), QDate(2024, 4, 8)).isEmpty());
}

TEST_F(SetNoteTest, SavingUpdatesTheRunningAlarmListAndADeletedRecordIsNotRecreated)
{
    NoAlarmActions actions;
    AlarmScheduler scheduler(db(), actions, clock);
    scheduler.load();
    // With a running scheduler registered, a save must update its entries at once. Adding the
    // 15:00 alarm gives one entry, and moving the record to tomorrow must drop it again.
    SetRunningAlarmScheduler(&scheduler);
    ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind::Appointments, 0, T("2024-04-08 15:00:00"));
    Named<QCheckBox>(editor, "SC_Alarm")->setChecked(true);
    editor.saveAppointment();
    ASSERT_EQ(scheduler.entries().size(), 1);
    const qint64 id = editor.savedId();

    ReminderEditor moved(ReminderEditor::Purpose::Change, DesktopListKind::Appointments, id, {});
    Named<DateBox>(moved, "SC_YangLDate")->setGregorian(QDate(2024, 4, 9));
    moved.saveAppointment();
    EXPECT_TRUE(moved.token().isEmpty());
    EXPECT_TRUE(scheduler.entries().isEmpty());
    // Unregistered before the stale part, so later saves no longer reach a scheduler that is about
    // to go out of scope.
    SetRunningAlarmScheduler(nullptr);

    // The editor loads the row before it is deleted underneath it. Saving must then show the
    // deleted-record message, stay unaccepted, and not insert the row again.
    ReminderEditor stale(ReminderEditor::Purpose::Change, DesktopListKind::Appointments, id, {});
    db().exec(QStringLiteral("DELETE FROM SCHEDULES WHERE SId = ?"), {id});
    stale.saveAppointment();
    EXPECT_EQ(recorder.last(), QStringLiteral("该记录已被删除，无法保存！"));
    EXPECT_NE(stale.result(), QDialog::Accepted);
    EXPECT_EQ(count("SCHEDULES"), 0);
}

TEST_F(SetNoteTest, ToDoTokenSoundAndLunarAlarmDay)
{
    ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind::ToDo, 0, T("2024-04-08 09:05:00"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("新待办事项 - 待办事项"));
    // A new to-do started at 09:05 on 2024-04-08 expects an end date one day later and a
    // completion of 1.
    EXPECT_EQ(Named<DateBox>(editor, "TD_EndDate")->text(), QStringLiteral("2024-04-09"));
    EXPECT_EQ(Named<CompletionBar>(editor, "TD_Completion")->value(), 1);
    Named<QCheckBox>(editor, "TD_Alarm")->setChecked(true);
    Named<QCheckBox>(editor, "TD_SoundAlarm")->setChecked(true);
    // Ticking the sound alarm fills in the default sound file. Unticking it later keeps the path,
    // and SoundAlarm is stored as 0.
    EXPECT_EQ(Named<QComboBox>(editor, "TD_SoundPath")->currentText(), QStringLiteral("DefaultAlarm.wav"));
    Named<QCheckBox>(editor, "TD_SoundAlarm")->setChecked(false);
    // Clicking complete raises the bar to 100, which is stored as Completion.
    Named<QCheckBox>(editor, "TD_Complete")->click();
    EXPECT_EQ(Named<CompletionBar>(editor, "TD_Completion")->value(), 100);
    editor.saveToDo();
    const qint64 id = editor.savedId();
    // To-do tokens carry no class part, only id#time.
    EXPECT_EQ(editor.token(), QStringLiteral("%1#09:05").arg(id));
    EXPECT_EQ(field(QStringLiteral("SELECT SoundPath || '|' || SoundAlarm || '|' || Completion FROM ToDoList")).toString(),
              QStringLiteral("DefaultAlarm.wav|0|100"));

    // Lunar: the alarm day 2-30 is today's Gregorian day; with the alarm off no
    // token, and the alarm date is stored all the same.
    ReminderEditor lunar(ReminderEditor::Purpose::Change, DesktopListKind::ToDo, id, {});
    Named<QComboBox>(lunar, "TD_DateClass")->setCurrentIndex(1);
    // Switching to lunar shows the stored alarm day 2024-04-08 as 2024-02-30, the same conversion
    // as the first row of the lunar test.
    EXPECT_EQ(Named<DateBox>(lunar, "TD_AlarmDate")->text(), QStringLiteral("2024-02-30"));
    Named<QLineEdit>(lunar, "TD_AlarmTime")->setText(QStringLiteral("10:00"));
    lunar.saveToDo();
    EXPECT_EQ(lunar.token(), QStringLiteral("%1#10:00").arg(id));
    ReminderEditor off(ReminderEditor::Purpose::Change, DesktopListKind::ToDo, id, {});
    Named<QCheckBox>(off, "TD_Alarm")->setChecked(false);
    off.saveToDo();
    EXPECT_TRUE(off.token().isEmpty());
    // The last save, made with the alarm off, still writes the lunar date with the 10:00 time.
    EXPECT_EQ(field(QStringLiteral("SELECT AlarmDate FROM ToDoList")).toString(), QStringLiteral("2024-02-30 10:00:00"));
}

TEST_F(SetNoteTest, TitlesAreCutByGbkBytesKeepingWholeCharacters)
{
    struct Row
    {
        QString typed;
        QString stored;
    };
    // Each of these characters takes two bytes in GBK, so thirty of them are 60 bytes and fit
    // unchanged.
    const QString thirty = QString(30, QChar(0x4E2D));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\x82"); // 4 bytes in GB18030
    // The rows fit a 98-byte limit. 60 characters (120 bytes) keep 49 (98 bytes). "a" plus 49
    // characters (99 bytes) keeps 48 (97), because one more would make 99. 47 characters plus the
    // 4-byte emoji make 98, and the "x" would make 99. A character is never split across the cut.
    const QList<Row> rows = {
        {thirty, thirty},
        {QString(60, QChar(0x4E2D)), QString(49, QChar(0x4E2D))},
        {QStringLiteral("a") + QString(49, QChar(0x4E2D)), QStringLiteral("a") + QString(48, QChar(0x4E2D))},
        {QString(47, QChar(0x4E2D)) + emoji + QStringLiteral("xy"), QString(47, QChar(0x4E2D)) + emoji},
    };
    for (const Row &row : rows) {
        ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind::Appointments, 0, {});
        Named<QLineEdit>(editor, "SC_Title")->setText(row.typed);
        editor.saveAppointment();
        EXPECT_EQ(field(QStringLiteral("SELECT Title FROM SCHEDULES WHERE SId = ?"), {editor.savedId()}).toString(),
                  row.stored);
    }
}

TEST_F(SetNoteTest, ANoteWithAPictureIsSavedAndReloaded)
{
    // A real 12x7 PNG that must load. big.bmp is 102401 bytes of filler, one byte past 102400 (100
    // KiB), and corrupt.jpg is 2000 bytes that are no image.
    const QString png = dataPath(QStringLiteral("dot.png"));
    QImage image(12, 7, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    const QString big = dataPath(QStringLiteral("big.bmp"));
    const QString corrupt = dataPath(QStringLiteral("corrupt.jpg"));
    for (const auto &[path, bytes] : {std::pair{big, 102401}, std::pair{corrupt, 2000}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }

    ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind::Notes, 0, T("2024-04-08 10:00:00"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("新记事便签 - 记事便签"));
    Named<QTextEdit>(editor, "NO_sNote")->setPlainText(QStringLiteral("买菜"));
    // Each bad file is refused with its own message, and neither leaves an image in the document.
    EXPECT_FALSE(editor.insertPicture(big));
    EXPECT_EQ(recorder.last(), QStringLiteral("图片大小超出100K，请把图片处理到小于100K后。再添加..."));
    EXPECT_FALSE(editor.insertPicture(corrupt));
    EXPECT_EQ(recorder.last(), QStringLiteral("图片无法读取！"));
    EXPECT_TRUE(pictures(Named<QTextEdit>(editor, "NO_sNote")).isEmpty());
    EXPECT_TRUE(editor.insertPicture(png));
    // The NO_JM tick is stored as Flag 1, and unticking it after the reload stores 0.
    Named<QCheckBox>(editor, "NO_JM")->setChecked(true);
    editor.saveNote();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    // Notes get no token even when saved.
    EXPECT_TRUE(editor.token().isEmpty());
    EXPECT_EQ(field(QStringLiteral("SELECT Flag FROM Notes")).toInt(), 1);

    ReminderEditor again(ReminderEditor::Purpose::Change, DesktopListKind::Notes, editor.savedId(), {});
    EXPECT_TRUE(Named<QCheckBox>(again, "NO_JM")->isChecked());
    EXPECT_TRUE(Named<QTextEdit>(again, "NO_sNote")->toPlainText().contains(QStringLiteral("买菜")));
    // After the reload, the picture must come back from the stored note at its original 12x7 size.
    EXPECT_EQ(pictures(Named<QTextEdit>(again, "NO_sNote")), QList<QSize>{QSize(12, 7)});
    Named<QCheckBox>(again, "NO_JM")->setChecked(false);
    again.saveNote();
    EXPECT_EQ(field(QStringLiteral("SELECT Flag FROM Notes")).toInt(), 0);
}

TEST_F(SetNoteTest, EachKindOpensOnItsOwnPageWithItsChecks)
{
    struct Row
    {
        int kind;
        const char *caption;
        const char *title;
        const char *dateMessage;
    };
    // kind is cast to DesktopListKind, so 0, 1 and 2 must be appointments, to-dos and notes in
    // that order. The same number is the index of the tab expected to be visible.
    const QList<Row> rows = {{0, "新约会提醒 - 约会提醒", "SC_Title", "日期时间未能输入正确！"},
                             {1, "新待办事项 - 待办事项", "TD_Title", "提醒日期未能输入正确！"},
                             {2, "新记事便签 - 记事便签", "NO_Title", "记事日期未能输入正确！"}};
    for (const Row &row : rows) {
        ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind(row.kind), 0, {});
        EXPECT_EQ(editor.windowTitle(), QString::fromUtf8(row.caption));
        // Only the kind's own page is visible among the first three tabs.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Named<QTabWidget>(editor, "AdvOfficePager1")->isTabVisible(i), i == row.kind);
        auto *title = editor.findChild<QLineEdit *>(QString::fromLatin1(row.title));
        ASSERT_TRUE(title);
        auto save = [&] {
            if (row.kind == 0)
                editor.saveAppointment();
            else if (row.kind == 1)
                editor.saveToDo();
            else
                editor.saveNote();
        };
        // A title of spaces counts as empty and stops the save before the date checks.
        title->setText(QStringLiteral("  "));
        save();
        EXPECT_EQ(recorder.last(), QStringLiteral("请输入标题！"));
        title->setText(QStringLiteral("x"));
        // Every date box gets 2024-02-31, a day February never has. For the to-do the alarm is
        // ticked as well, which the test needs in order to reach its date message.
        for (DateBox *box : editor.findChildren<DateBox *>())
            box->setText(QStringLiteral("2024-02-31"));
        if (row.kind == 1)
            Named<QCheckBox>(editor, "TD_Alarm")->setChecked(true);
        save();
        EXPECT_EQ(recorder.last(), QString::fromUtf8(row.dateMessage));
    }
    // No kind stored anything after both refused saves.
    EXPECT_EQ(count("SCHEDULES") + count("ToDoList") + count("Notes"), 0);
}

TEST(FontSizeTest, NamesAndNumbers)
{
    // The named sizes map to fixed point values, and digit strings map to their own number. The
    // item list has 36 entries, counted as 16 + 8 + 8 + 4.
    for (const auto &[item, points] : {std::pair{"五号", 10}, std::pair{"初号", 42}, std::pair{"八号", 4},
                                       std::pair{"14", 14}, std::pair{"100", 100}})
        EXPECT_EQ(FontSizePoints(QString::fromUtf8(item)), points) << item;
    EXPECT_EQ(FontSizeItems().size(), 16 + 8 + 8 + 4);
}

TEST_F(SetNoteTest, ClassAndBoxRulesShowTheRightRows)
{
    struct Row
    {
        int classIndex;
        bool allDay;
        bool alarmShown, alarmEnabled, soundShown, runShown;
    };
    // Class 3 shows the alarm with its sound row, and all-day then disables the alarm and hides
    // the sound. The run-file class hides the alarm and sound but shows the run-file line.
    // Shutdown hides all three but leaves the alarm box enabled.
    const QList<Row> rows = {
        {3, false, true, true, true, false},
        {3, true, true, false, false, false},
        {kClassRunFile, false, false, true, false, true},
        {kClassShutdown, false, false, true, false, false},
    };
    for (const Row &row : rows) {
        // The trace number is classIndex * 10 + allDay; for example, class 3 with all-day gives
        // 31.
        SCOPED_TRACE(row.classIndex * 10 + row.allDay);
        ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind::Appointments, 0, {});
        Named<QCheckBox>(editor, "SC_Alarm")->setChecked(true);
        Named<QComboBox>(editor, "SC_SClass")->setCurrentIndex(row.classIndex);
        Named<QCheckBox>(editor, "SC_AllDayEvent")->setChecked(row.allDay);
        EXPECT_EQ(!Named<QCheckBox>(editor, "SC_Alarm")->isHidden(), row.alarmShown);
        EXPECT_EQ(Named<QCheckBox>(editor, "SC_Alarm")->isEnabled(), row.alarmEnabled);
        EXPECT_EQ(!Named<QComboBox>(editor, "SC_AlarmSound")->isHidden(), row.soundShown);
        EXPECT_EQ(!Named<QLineEdit>(editor, "redRunFile")->isHidden(), row.runShown);
        // Any row that hides the alarm or makes it all-day must also clear the tick set just
        // before.
        if (!row.alarmShown || row.allDay) {
            EXPECT_FALSE(Named<QCheckBox>(editor, "SC_Alarm")->isChecked());
        }
    }
}

TEST_F(SetNoteTest, TheCompletionBarFollowsThePointer)
{
    ReminderEditor editor(ReminderEditor::Purpose::New, DesktopListKind::ToDo, 0, {});
    // Shown so that the bar has real geometry for mapping mouse positions.
    editor.show();
    QProgressBar *bar = Named<CompletionBar>(editor, "TD_Completion");
    // With a width of 200, a press at x 100 gives 50 and a drag to x 150 gives 75, i.e. x * 100 /
    // width.
    bar->resize(200, bar->height());
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_EQ(bar->value(), 50);
    // The buttons argument says the left button is still held during the move, which the bar needs
    // in order to keep following the pointer.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 5), bar->mapToGlobal(QPointF(150, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(bar->value(), 75);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(150, 5));
    // A right press at x 2 gives 2 * 100 / 200 = 1, so the right button moves the bar the same
    // way.
    QTest::mousePress(bar, Qt::RightButton, {}, QPoint(2, 5));
    EXPECT_EQ(bar->value(), 1);
    // Ticking complete and then unticking it leaves 90, not the 1 set just before.
    Named<QCheckBox>(editor, "TD_Complete")->click();
    Named<QCheckBox>(editor, "TD_Complete")->click();
    EXPECT_EQ(bar->value(), 90);
}
