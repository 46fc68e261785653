/*
 * Drives a shown DesktopPage against a test database, with a fixed clock at 2024-04-08 10:00 and a
 * loaded AlarmScheduler registered as running. The tests check how the big MonthCalendar and the
 * three DesktopPanels swap views and follow dates, and how creating, editing and deleting records
 * keeps the scheduler's alarm entries and the calendar marks in step. Modal dialogs are answered
 * by ModalAnswers, which polls for the active modal widget, while message boxes, prompts and file
 * dialogs are answered by recorders. Further tests cover locked notes, a failing table, the
 * midnight roll-over, calendar file export and import, and holiday labels.
 */
#include "TestSupport.h"
#include "OrganiserTestSupport.h"
#include "core/security/Login.h"
#include "core/widgets/PasswordDialogs.h"
#include "core/calendar/ChineseCalendar.h"
#include "core/db/Database.h"
#include "core/platform/base/Clock.h"
#include "organiser/DesktopPage.h"
#include "organiser/MonthCalendar.h"
#include "organiser/ReminderEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Answers the next modal dialogs in turn with the queued steps.
class ModalAnswers : public QObject
{
public:
    // Steps are taken first in, first out, one for each new modal dialog. A step runs while that
    // dialog's exec() is still waiting.
    QList<std::function<void(QWidget *)>> steps;
    QStringList seen; // class names of the dialogs answered

    ModalAnswers()
    {
        // The timer keeps firing inside a modal dialog's own event loop, and that is how blocking
        // exec() calls get answered every 20 ms.
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // m_last stops a dialog that is still open while its step runs, for example during a
            // nested loop, from being handled a second time.
            if (!w || w == m_last)
                return;
            m_last = w;
            seen << QString::fromLatin1(w->metaObject()->className());
            if (!steps.isEmpty())
                steps.takeFirst()(w);
            else
                w->close();
            // Reset after the step, so a later dialog created at the same address is still
            // answered.
            m_last = nullptr;
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QWidget *m_last = nullptr;
};

class DesktopPageTest : public DbTest
{
protected:
    // The clock is installed before the scheduler that reads it, and admin is logged in so the
    // page loads admin's rows. TearDown unregisters the scheduler before destroying it and then
    // removes the clock, which is the reverse order.
    void SetUp() override
    {
        DbTest::SetUp();
        SetAppClock(&clock);
        CurrentLogin().SetUser(db().scalar(QStringLiteral("SELECT ID FROM Operator WHERE UserName = ?"), {QStringLiteral("admin")}).toString(), QStringLiteral("admin"), QString());
        scheduler = std::make_unique<AlarmScheduler>(db(), actions, clock);
        scheduler->load();
        SetRunningAlarmScheduler(scheduler.get());
    }
    void TearDown() override
    {
        SetRunningAlarmScheduler(nullptr);
        scheduler.reset();
        SetAppClock(nullptr);
        DbTest::TearDown();
    }
    // table and key are placed into the SQL text as they are, so only literal names from the tests
    // go in. The result is the largest id, which is the row inserted last.
    qint64 lastId(const char *table, const char *key)
    {
        return db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(key), QLatin1String(table)))
            .toLongLong();
    }
    QList<qint64> alarmIds(AgendaKind kind) const
    {
        QList<qint64> ids;
        for (const AlarmEntry &e : scheduler->entries())
            if (e.kind == kind)
                ids << e.id;
        return ids;
    }
    // The page's today. Tests that need another moment move it with clock.set.
    FixedClock clock{T("2024-04-08 10:00:00")};
    NoAlarmActions actions;
    std::unique_ptr<AlarmScheduler> scheduler;
};

} // namespace

TEST_F(DesktopPageTest, DayViewLoadsOn20240408)
{
    db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, Alarm, IsRecurrence, "
                             "SClass, AddMan) VALUES (1, '2024-04-08 08:00:00', '2024-02-30 08:00:00', '奶奶生日', 0, 0, "
                             "3, 'admin')"));
    db().exec(QStringLiteral("INSERT INTO ToDoList (Title, BeginDate, EndDate, Completion, AddMan) "
                             "VALUES ('交水费', '2024-04-01', '2024-04-10', 40, 'admin')"));
    db().exec(QStringLiteral("INSERT INTO Notes (Title, CreateDate, DateClass, Flag, AddMan) "
                             "VALUES ('清明扫墓', '2024-04-08 09:00:00', 0, 0, 'admin')"));
    DesktopPage page(db());
    page.resize(1000, 600);
    page.show();
    // The page opens on the clock's day, and the lunar-dated birthday marks it.
    EXPECT_EQ(page.calendar()->date(), QDate(2024, 4, 8));
    EXPECT_TRUE(page.calendar()->marks().marked(QDate(2024, 4, 8)));
    EXPECT_FALSE(page.panelRight()->isVisible());

    struct Case
    {
        DesktopPage::View view;
        DesktopListKind kind;
        const char *title;
        const char *prefix;
    };
    const Case cases[] = {
        {DesktopPage::AppointmentView, DesktopListKind::Appointments, "奶奶生日", "约会提醒["},
        {DesktopPage::ToDoView, DesktopListKind::ToDo, "交水费", "待办事项["},
        {DesktopPage::NoteView, DesktopListKind::Notes, "清明扫墓", "记事便签["},
    };
    // Each list view hides the big calendar and shows one panel holding that day's single row and
    // a caption that starts with the panel's name.
    for (const Case &c : cases) {
        page.showView(c.view);
        DesktopPanel *panel = page.panel(c.kind);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(page.calendar()->isVisible());
        ASSERT_EQ(panel->model()->rowCount(), 1) << c.title;
        EXPECT_EQ(panel->model()->row(0).title, QString::fromUtf8(c.title));
        EXPECT_TRUE(panel->caption()->text().startsWith(QString::fromUtf8(c.prefix)));
        // 还原 puts the big calendar back beside the panel, 全屏 takes it away.
        panel->winButton()->click();
        EXPECT_TRUE(page.calendar()->isVisible());
        EXPECT_FALSE(panel->sidePanel()->isVisible());
        panel->winButton()->click();
        EXPECT_FALSE(page.calendar()->isVisible());
    }
    // A day chosen in the big calendar reaches the small calendars; the lists
    // follow when their panel shows again.
    page.showView(DesktopPage::CalendarView);
    // A date set in the big calendar reaches the panels at once, but the to-do list reloads only
    // when its view is shown. On 2024-04-20 交水费, which ended on 04-10, is gone.
    page.calendar()->setDate(QDate(2024, 4, 20));
    EXPECT_EQ(page.panel(DesktopListKind::ToDo)->date(), QDate(2024, 4, 20));
    page.showView(DesktopPage::ToDoView);
    EXPECT_EQ(page.panel(DesktopListKind::ToDo)->model()->rowCount(), 0);
    EXPECT_EQ(page.panel(DesktopListKind::ToDo)->caption()->text(),
              QStringLiteral("待办事项[") + LongDateWithLunar(QDate(2024, 4, 20)) + QStringLiteral("]"));
}

TEST_F(DesktopPageTest, NewEditDeleteKeepAlarmsAndMarksRight)
{
    DesktopPage page(db());
    page.resize(1000, 600);
    page.show();
    DesktopPanel *appts = page.panel(DesktopListKind::Appointments);
    page.showView(DesktopPage::AppointmentView);

    ModalAnswers answers;
    // The step fills the editor through its named widgets and saves with the alarm on.
    answers.steps << [](QWidget *w) {
        auto *e = qobject_cast<ReminderEditor *>(w);
        ASSERT_TRUE(e);
        Named<QLineEdit>(e, "SC_Title")->setText(QStringLiteral("看牙"));
        Named<QLineEdit>(e, "SC_YangLTime")->setText(QStringLiteral("15:30"));
        Named<QCheckBox>(e, "SC_Alarm")->setChecked(true);
        Named<QPushButton>(e, "SC_Save")->click();
    };
    appts->newRecord();
    // newRecord returns only after the modal editor has saved, so the newest SId is this
    // appointment, and it is the only one the scheduler holds.
    const qint64 sid = lastId("SCHEDULES", "SId");
    ASSERT_GT(sid, 0);
    EXPECT_EQ(alarmIds(AgendaKind::Appointment), QList<qint64>{sid});
    EXPECT_TRUE(page.calendar()->marks().marked(QDate(2024, 4, 8)));
    ASSERT_EQ(appts->model()->rowCount(), 1);

    answers.steps << [](QWidget *w) {
        auto *e = qobject_cast<ReminderEditor *>(w);
        ASSERT_TRUE(e);
        Named<QCheckBox>(e, "SC_Alarm")->setChecked(false);
        Named<QPushButton>(e, "SC_Save")->click();
    };
    // Editing with the alarm turned off drops the entry from the scheduler. The day stays marked
    // because the appointment still exists.
    appts->editSelected();
    EXPECT_TRUE(alarmIds(AgendaKind::Appointment).isEmpty());
    EXPECT_TRUE(page.calendar()->marks().marked(QDate(2024, 4, 8)));

    answers.steps << [](QWidget *) {}; // nothing modal: the question goes to the recorder
    recorder.answers << MsgResult::Yes;
    // The delete question is answered Yes through the recorder. The row and the day's mark go
    // together.
    appts->deleteSelected();
    EXPECT_EQ(appts->model()->rowCount(), 0);
    EXPECT_FALSE(page.calendar()->marks().marked(QDate(2024, 4, 8)));
    EXPECT_EQ(recorder.last(), QStringLiteral("确定要删除[看牙]吗？"));

    // To-do items: the alarm entry comes and goes with the item.
    DesktopPanel *todos = page.panel(DesktopListKind::ToDo);
    page.showView(DesktopPage::ToDoView);
    // Clearing drops the empty step in case no dialog used it, so that the to-do editor gets the
    // right step.
    answers.steps.clear();
    answers.steps << [](QWidget *w) {
        auto *e = qobject_cast<ReminderEditor *>(w);
        ASSERT_TRUE(e);
        Named<QLineEdit>(e, "TD_Title")->setText(QStringLiteral("交电费"));
        Named<QCheckBox>(e, "TD_Alarm")->setChecked(true);
        Named<QPushButton>(e, "TD_Save")->click();
    };
    // To-do items take a start time, here 16:00 today.
    todos->newRecord(QDateTime(QDate(2024, 4, 8), QTime(16, 0)));
    const qint64 tid = lastId("ToDoList", "TKLId");
    ASSERT_EQ(todos->model()->rowCount(), 1);
    EXPECT_EQ(alarmIds(AgendaKind::ToDo), QList<qint64>{tid});
    recorder.answers << MsgResult::Yes;
    // Deleting the item removes its alarm entry together with the row.
    todos->deleteSelected();
    EXPECT_TRUE(alarmIds(AgendaKind::ToDo).isEmpty());
    EXPECT_EQ(todos->model()->rowCount(), 0);
}

TEST_F(DesktopPageTest, LockedNoteAsksForThePasswordOnDoubleClickAndPreview)
{
    db().exec(QStringLiteral("INSERT INTO Notes (Title, CreateDate, DateClass, Flag, sNote, AddMan) "
                             "VALUES ('密', '2024-04-08 09:00:00', 0, 1, 'secret', 'admin')"));
    DesktopPage page(db());
    page.resize(1000, 600);
    page.show();
    page.showView(DesktopPage::NoteView);
    DesktopPanel *notes = page.panel(DesktopListKind::Notes);
    ASSERT_EQ(notes->model()->rowCount(), 1);

    ModalAnswers answers;
    // Cancelling the password dialog stops the edit. The following preview asks again, so seen
    // grows to two and that dialog gets the default close, and the preview stays empty.
    answers.steps << [](QWidget *w) {
        auto *pw = qobject_cast<PasswordCheckDialog *>(w);
        ASSERT_TRUE(pw);
        pw->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    };
    notes->editSelected();
    EXPECT_EQ(answers.seen, QStringList{QStringLiteral("PasswordCheckDialog")});
    notes->previewSelected();
    EXPECT_EQ(answers.seen.size(), 2);
    EXPECT_TRUE(notes->preview()->toPlainText().isEmpty());

    answers.steps << [](QWidget *w) {
        auto *pw = qobject_cast<PasswordCheckDialog *>(w);
        ASSERT_TRUE(pw);
        pw->findChild<QPushButton *>(QStringLiteral("btnOk"))->click(); // the empty password of admin
    };
    notes->previewSelected();
    // Only after an accepted password does the preview show the note text.
    EXPECT_EQ(notes->preview()->toPlainText(), QStringLiteral("secret"));
}

TEST_F(DesktopPageTest, ALoadErrorLeavesTheOtherPanelsWorking)
{
    db().exec(QStringLiteral("INSERT INTO Notes (Title, CreateDate, DateClass, Flag, AddMan) "
                             "VALUES ('留言', '2024-04-08 09:00:00', 0, 0, 'admin')"));
    DesktopPage page(db());
    // The table is renamed after the page is built, so only the to-do load fails. The failure is
    // reported through the recorder and that panel stays empty, while notes still load.
    db().exec(QStringLiteral("ALTER TABLE ToDoList RENAME TO ToDoListGone"));
    page.showView(DesktopPage::ToDoView);
    EXPECT_EQ(recorder.last(), QStringLiteral("读取数据失败！"));
    EXPECT_EQ(page.panel(DesktopListKind::ToDo)->model()->rowCount(), 0);
    page.showView(DesktopPage::NoteView);
    EXPECT_EQ(page.panel(DesktopListKind::Notes)->model()->rowCount(), 1);
}

TEST_F(DesktopPageTest, MidnightReloadsThePanelShowingToday)
{
    // Ten seconds before midnight. The appointment is for tomorrow, so the list for today starts
    // empty.
    clock.set(T("2024-04-08 23:59:50"));
    db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, Alarm, IsRecurrence, "
                             "SClass, AddMan) VALUES (0, '2024-04-09 08:00:00', '2024-04-09 08:00:00', '体检', 0, 0, "
                             "3, 'admin')"));
    DesktopPage page(db());
    page.resize(1000, 600);
    page.show();
    page.showView(DesktopPage::AppointmentView);
    DesktopPanel *panel = page.panel(DesktopListKind::Appointments);
    auto *todayLink = panel->findChild<QToolButton *>(QStringLiteral("btnToday"));
    ASSERT_NE(todayLink, nullptr);
    EXPECT_EQ(panel->model()->rowCount(), 0);

    // The same tick that moves the big calendar's today.
    clock.set(T("2024-04-09 00:00:05"));
    // When the clock has crossed midnight, checkDay moves today. The panel that showed today
    // follows to 04-09, reloads its row, and updates its caption and its today button.
    page.calendar()->checkDay();
    EXPECT_EQ(panel->date(), QDate(2024, 4, 9));
    ASSERT_EQ(panel->model()->rowCount(), 1);
    EXPECT_EQ(panel->model()->row(0).title, QStringLiteral("体检"));
    EXPECT_TRUE(panel->caption()->text().contains(QStringLiteral("2024年04月09日")));
    EXPECT_TRUE(todayLink->text().contains(QStringLiteral("2024年04月09日")));
}

// 导出日历 writes a file of the chosen member's records; 导入日历 shows the
// counts first and reads the file into the member's appointments, which ring
// and are marked at once.
TEST_F(DesktopPageTest, CalendarFilesThroughTheCalendarMenu)
{
    // A weekly appointment of admin and a one-off of another member, both with alarms. Only the
    // first belongs in admin's file.
    db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, Alarm, IsRecurrence, "
                             "RecurrenceClass, SClass, AddMan) VALUES (0, '2024-04-08 18:00:00', '2024-02-30 18:00:00', "
                             "'上课', 1, 1, 1, 6, 'admin')"));
    db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, Alarm, IsRecurrence, "
                             "SClass, AddMan) VALUES (0, '2024-04-09 18:00:00', '2024-03-01 18:00:00', '别人的', 1, 0, "
                             "6, '爸爸')"));
    DesktopPage page(db());
    page.resize(1000, 600);
    page.show();
    PromptRecorder prompts;
    FileDialogRecorder files;
    const QString ics = dataPath(QStringLiteral("mine.ics"));
    files.answers << ics;
    prompts.answers << QStringLiteral("2");
    recorder.answers << MsgResult::Yes; // only admin's
    page.calendarMenu()->findChild<QAction *>(QStringLiteral("mpExportIcs"))->trigger();
    // Only 上课 is written. The other member's event stays out of the file.
    EXPECT_TRUE(recorder.last().startsWith(QStringLiteral("已导出 1 个日程"))) << recorder.last().toStdString();
    QFile f(ics);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("SUMMARY:上课"));
    EXPECT_FALSE(text.contains("别人的"));

    // Read back as a new event (another UID) on today, at 20:00.
    QByteArray copy = text;
    // A new UID makes the import see a new event rather than an update of the exported one. The
    // time moves to 20:00 and the title to 晚课.
    copy.replace("SCHEDULES-1@hearthbook", "phone-1");
    copy.replace("T180000", "T200000");
    copy.replace("上课", "晚课");
    QFile g(dataPath(QStringLiteral("phone.ics")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(copy);
    g.close();
    files.answers << g.fileName();
    recorder.clear();
    recorder.answers << MsgResult::Yes;
    page.calendarMenu()->findChild<QAction *>(QStringLiteral("mpImportIcs"))->trigger();
    ASSERT_FALSE(recorder.messages.isEmpty());
    // The first message is the summary question, and answering Yes adds one row owned by admin.
    EXPECT_EQ(recorder.messages.first().text,
              QStringLiteral("导入到“admin”的约会提醒：\n新增 1 个，更新 0 个，跳过 0 个。\n现在导入吗？"));
    const qint64 id = lastId("SCHEDULES", "SId");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Title || '|' || AddMan FROM SCHEDULES WHERE SId = ?"), {id}).toString(),
              QStringLiteral("晚课|admin"));
    EXPECT_TRUE(alarmIds(AgendaKind::Appointment).contains(id));
    // 2024-04-15 is the Monday one week on, so both the weekly 上课 and the imported copy, which
    // keeps the weekly rule, fall on it.
    EXPECT_EQ(page.calendar()->marks().on(QDate(2024, 4, 15)).size(), 2);

    // A broken file: told, nothing added.
    QFile bad(dataPath(QStringLiteral("bad.ics")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // replace changes copy in place before it is written, adding BYHOUR=3 to the rule. The import
    // reports that part and adds nothing, so the largest SId stays the same.
    bad.write(copy.replace("RRULE:FREQ=WEEKLY", "RRULE:FREQ=WEEKLY;BYHOUR=3"));
    bad.close();
    files.answers << bad.fileName();
    recorder.clear();
    page.calendarMenu()->findChild<QAction *>(QStringLiteral("mpImportIcs"))->trigger();
    EXPECT_TRUE(recorder.last().contains(QStringLiteral("BYHOUR=3"))) << recorder.last().toStdString();
    EXPECT_EQ(lastId("SCHEDULES", "SId"), id);
}

// The panels' captions carry 休 or 班 beside the date.
TEST_F(DesktopPageTest, CaptionsAndHintsNameTheHoliday)
{
    // 2025-10-06 is a day off, 2025-10-11 a working day in its place and 2025-10-12 neither, so
    // only the first two get a mark after the date.
    EXPECT_EQ(DesktopPanelShortCaption(DesktopListKind::ToDo, QDate(2025, 10, 6)), QStringLiteral("待办事项[2025年10月06日 休]"));
    EXPECT_EQ(DesktopPanelShortCaption(DesktopListKind::ToDo, QDate(2025, 10, 11)), QStringLiteral("待办事项[2025年10月11日 班]"));
    EXPECT_EQ(DesktopPanelShortCaption(DesktopListKind::ToDo, QDate(2025, 10, 12)), QStringLiteral("待办事项[2025年10月12日]"));
    EXPECT_TRUE(DesktopPanelCaption(DesktopListKind::Appointments, false, QDate(2025, 10, 1)).endsWith(QStringLiteral(" 休]")));
    // An empty DayFestivals is passed, so the 假日 line comes from the date alone.
    const QString hint = CalendarDayHint(QDate(2025, 10, 6), DayFestivals(), {});
    EXPECT_TRUE(hint.contains(QStringLiteral("\n假日= 中秋节 放假（休）"))) << hint.toStdString();
    EXPECT_TRUE(CalendarDayHint(QDate(2025, 9, 28), DayFestivals(), {}).contains(QStringLiteral("假日= 国庆节 调休上班（班）")));
    EXPECT_FALSE(CalendarDayHint(QDate(2025, 9, 27), DayFestivals(), {}).contains(QStringLiteral("假日")));
}
