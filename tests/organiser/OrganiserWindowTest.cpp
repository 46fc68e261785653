// The organiser as the user meets it: the desktop page of the real main
// window, its panels' buttons, the record editor and the alarm windows.
#include "MdiHost.h"
#include "OrganiserTestSupport.h"

#include "app/HelpWindow.h"
#include "core/security/Login.h"
#include "app/MainCommands.h"
#include "core/text/Gbk.h"
#include "core/platform/base/Clock.h"
#include "organiser/AlarmWindow.h"
#include "organiser/base/AlarmPlacement.h"
#include "organiser/DateBox.h"
#include "organiser/DesktopPage.h"
#include "organiser/ReminderEditor.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Reads UTF-8 text, for the Chinese strings in this file.
QString U(const char *s)
{
    return QString::fromUtf8(s);
}

class OrganiserWindowTest : public MdiHostTest
{
protected:
    void SetUp() override
    {
        // Set before the host's SetUp builds the main window, so everything it creates reads the
        // fixed time.
        SetAppClock(&clock);
        MdiHostTest::SetUp();
        CurrentLogin().SetUser(
            db().scalar(QStringLiteral("SELECT ID FROM Operator WHERE UserName = ?"), {QStringLiteral("admin")}).toString(),
            QStringLiteral("admin"), QString());
        // Clicking the desktop tab puts a DesktopPage in the main window; SetUp stops if none
        // appears.
        main->findChild<QToolButton *>(QStringLiteral("tabDesktop"))->click();
        page = main->findChild<DesktopPage *>();
        ASSERT_TRUE(page);
    }
    void TearDown() override
    {
        // Alarm windows are top-level, outside the main window, so they are closed here before the
        // host goes down.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<AlarmWindow *>(w))
                w->close();
        MdiHostTest::TearDown();
        // Cleared last, after everything that could read it is gone.
        SetAppClock(nullptr);
    }
    // Runs act on the editor that the next call opens, then closes the editor
    // if act left it open; false when no editor came.
    struct EditorRun
    {
        bool opened = false;
    };
    // The editor opens modally, so the click that opens it returns only when the editor closes.
    // The timer's polls run inside that modal loop, find the editor as the active modal widget and
    // run act on it. The shared run state lets the caller read opened after the click.
    std::shared_ptr<EditorRun> onEditor(std::function<void(ReminderEditor *)> act)
    {
        auto run = std::make_shared<EditorRun>();
        // Parented to the main window, so it is destroyed with it if no editor comes.
        auto *timer = new QTimer(main);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [run, act, timer] {
            auto *e = qobject_cast<ReminderEditor *>(QApplication::activeModalWidget());
            if (!e)
                return;
            // Stopped and deleted on the first hit, so act runs once.
            timer->stop();
            timer->deleteLater();
            run->opened = true;
            act(e);
            // reject ends the modal loop so the opening click can return even when act did not
            // save.
            if (e->isVisible())
                e->reject();
        });
        timer->start();
        return run;
    }
    QToolButton *button(const char *name) { return page->findChild<QToolButton *>(QString::fromLatin1(name)); }
    QList<AlarmWindow *> alarmWindows()
    {
        QList<AlarmWindow *> list;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<AlarmWindow *>(w); h && h->isVisible())
                list << h;
        return list;
    }

    // 2024-09-20, a Friday, is where every test's clock starts.
    FixedClock clock{T("2024-09-20 10:00:00")};
    DesktopPage *page = nullptr;
};

} // namespace

TEST_F(OrganiserWindowTest, TitleFieldsStopAtTheColumnsLimitAsTheUserTypes)
{
    // 60 Chinese characters typed; the column holds 98 bytes, 49 of them.
    const QString typed = QString(60, QChar(0x6C34)); // 水
    struct Case
    {
        DesktopPage::View view;
        const char *newButton;
        const char *table;
        std::function<QLineEdit *(ReminderEditor *)> title;
        std::function<QPushButton *(ReminderEditor *)> save;
    };
    const Case cases[] = {
        {DesktopPage::AppointmentView, "SC_New", "SCHEDULES", [](ReminderEditor *e) { return Named<QLineEdit>(e, "SC_Title"); },
         [](ReminderEditor *e) { return Named<QPushButton>(e, "SC_Save"); }},
        {DesktopPage::ToDoView, "TD_New", "ToDoList", [](ReminderEditor *e) { return Named<QLineEdit>(e, "TD_Title"); },
         [](ReminderEditor *e) { return Named<QPushButton>(e, "TD_Save"); }},
        {DesktopPage::NoteView, "NO_New", "Notes", [](ReminderEditor *e) { return Named<QLineEdit>(e, "NO_Title"); },
         [](ReminderEditor *e) { return Named<QPushButton>(e, "NO_Save"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        page->showView(c.view);
        QString shown;
        auto run = onEditor([&](ReminderEditor *e) {
            QLineEdit *title = c.title(e);
            title->setFocus();
            title->selectAll();
            // Clears the field first, so the typing starts from empty.
            QTest::keyClick(title, Qt::Key_Backspace);
            // Each character arrives as an input method hands it over.
            for (QChar ch : typed) {
                // Key 0 with only text, as an input method hands over a committed character. Each
                // 水 takes 2 of the 98 bytes, so the 50th is turned away.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(title, &press);
            }
            shown = title->text();
            // A paste into the middle of a full field changes nothing.
            title->setCursorPosition(10);
            // Inserting three characters at position 10 into a full field must leave it unchanged.
            title->insert(QStringLiteral("加一段"));
            EXPECT_EQ(title->text(), shown);
            c.save(e)->click();
        });
        button(c.newButton)->click();
        ASSERT_TRUE(run->opened);
        // 49 characters of 2 bytes each fill the 98-byte column exactly.
        EXPECT_EQ(shown, typed.left(49));
        EXPECT_EQ(GbkLength(shown), 98);
        // The saved title is exactly what the field showed.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT Title FROM %1").arg(QLatin1String(c.table))).toString(), shown);
    }
}

TEST_F(OrganiserWindowTest, ARecurringAppointmentEndingBeforeItStartsIsRefused)
{
    page->showView(DesktopPage::AppointmentView);
    struct Case
    {
        int calendar; // 0 阳历, 1 农历
        const char *end;
        bool refused;
    };
    // The appointment is on 2024-09-20, lunar 2024-08-18.
    const Case cases[] = {
        {0, "2024-09-19", true},
        {1, "2024-08-17", true},
        {0, "2024-09-20", false},
        {1, "2025-08-18", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end);
        // Each case starts with no messages and an empty table, so the count below belongs to this
        // case alone.
        recorder.clear();
        db().exec(QStringLiteral("DELETE FROM SCHEDULES"));
        bool stillOpen = false;
        auto run = onEditor([&](ReminderEditor *e) {
            Named<QLineEdit>(e, "SC_Title")->setText(U("浇花"));
            // Index 0 is Gregorian and 1 is lunar, matching calendar.
            Named<QComboBox>(e, "SC_DateClass")->setCurrentIndex(c.calendar);
            Named<QCheckBox>(e, "SC_IsRecurrence")->setChecked(true);
            Named<QCheckBox>(e, "SC_cbRecurrenceEndDate")->setChecked(true);
            Named<DateBox>(e, "SC_RecurrenceEndDate")->setText(QString::fromLatin1(c.end));
            Named<QPushButton>(e, "SC_Save")->click();
            // Read straight after Save: a refused save leaves the editor open, and onEditor then
            // rejects it.
            stillOpen = e->isVisible();
        });
        button("SC_New")->click();
        ASSERT_TRUE(run->opened);
        const qint64 stored = db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCHEDULES")).toLongLong();
        if (c.refused) {
            // The refusal shows this message and stores nothing.
            EXPECT_EQ(recorder.last(), U("循环的结束日期不能早于开始日期！"));
            EXPECT_TRUE(stillOpen);
            EXPECT_EQ(stored, 0);
        } else {
            EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.last().toStdString();
            EXPECT_EQ(stored, 1);
        }
    }
}

TEST_F(OrganiserWindowTest, NewInAPanelShowingAnotherDayDatesTheRecordOnThatDay)
{
    // A Wednesday five days after the clock's date.
    const QDate other(2024, 9, 25);
    struct Case
    {
        DesktopPage::View view;
        DesktopListKind kind;
        const char *newButton;
        const char *table;
        const char *dateColumn;
        std::function<DateBox *(ReminderEditor *)> date;
        std::function<QPushButton *(ReminderEditor *)> save;
    };
    const Case cases[] = {
        {DesktopPage::AppointmentView, DesktopListKind::Appointments, "SC_New", "SCHEDULES", "YangLDate",
         [](ReminderEditor *e) { return Named<DateBox>(e, "SC_YangLDate"); }, [](ReminderEditor *e) { return Named<QPushButton>(e, "SC_Save"); }},
        {DesktopPage::ToDoView, DesktopListKind::ToDo, "TD_New", "ToDoList", "BeginDate",
         [](ReminderEditor *e) { return Named<DateBox>(e, "TD_BeginDate"); }, [](ReminderEditor *e) { return Named<QPushButton>(e, "TD_Save"); }},
        {DesktopPage::NoteView, DesktopListKind::Notes, "NO_New", "Notes", "CreateDate",
         [](ReminderEditor *e) { return Named<DateBox>(e, "NO_CreateDate"); }, [](ReminderEditor *e) { return Named<QPushButton>(e, "NO_Save"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        page->showView(c.view);
        DesktopPanel *panel = page->panel(c.kind);
        // The day is chosen in the panel's own calendar, as the user clicks it.
        auto *calendar = panel->findChild<QCalendarWidget *>();
        calendar->setSelectedDate(other);
        // setSelectedDate alone does not emit clicked, so the signal is sent by hand to reach the
        // panel as a user's click would.
        emit calendar->clicked(other);
        ASSERT_EQ(panel->date(), other);
        QString offered;
        auto run = onEditor([&](ReminderEditor *e) {
            offered = c.date(e)->text();
            c.save(e)->click();
        });
        button(c.newButton)->click();
        ASSERT_TRUE(run->opened);
        // The editor offers the panel's day, not the clock's 2024-09-20.
        EXPECT_EQ(offered, QStringLiteral("2024-09-25"));
        // The first 10 characters of the date column, its date part, must be that day.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT substr(%1, 1, 10) FROM %2")
                                  .arg(QLatin1String(c.dateColumn), QLatin1String(c.table)))
                      .toString(),
                  QStringLiteral("2024-09-25"));
        // ... and stays in the list of that day.
        ASSERT_EQ(panel->model()->rowCount(), 1);
        // Saving keeps the panel on the chosen day rather than moving it back to today.
        EXPECT_EQ(panel->date(), other);
    }
}

TEST_F(OrganiserWindowTest, AlarmsOneMinuteApartOpenWindowsThatDoNotCoverEachOther)
{
    // Three alarmed one-off appointments at 10:01, 10:02 and 10:03; they are Gregorian, so
    // YinLDate repeats the Gregorian text.
    for (const char *at : {"2024-09-20 10:01:00", "2024-09-20 10:02:00", "2024-09-20 10:03:00"})
        db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, Alarm, IsRecurrence, "
                                 "SClass, AddMan) VALUES (0, ?, ?, '吃药', 1, 0, 6, 'admin')"),
                  {QString::fromLatin1(at), QString::fromLatin1(at)});
    auto *alarms = main->findChild<OrganiserAlarms *>();
    ASSERT_TRUE(alarms);
    // Loaded after the inserts so the scheduler holds all three.
    alarms->scheduler().load();
    QList<QPoint> spots;
    for (int minute = 1; minute <= 3; ++minute) {
        // Each minute's tick must open exactly one more window, so minute 2 expects two open.
        clock.set(QDateTime(QDate(2024, 9, 20), QTime(10, minute, 0)));
        alarms->scheduler().tick();
        // Lets the new window show before the windows are counted.
        QApplication::processEvents();
        const QList<AlarmWindow *> open = alarmWindows();
        ASSERT_EQ(open.size(), minute);
        // The newest window is the one not seen before.
        for (AlarmWindow *w : open)
            if (!spots.contains(w->frameGeometry().topLeft())) {
                spots << w->frameGeometry().topLeft();
                break;
            }
        ASSERT_EQ(spots.size(), minute) << "a window opened on top of another";
    }
    // Each window is placed kAlarmWindowStep right and down from the one before.
    EXPECT_EQ(spots[1] - spots[0], QPoint(kAlarmWindowStep, kAlarmWindowStep));
    EXPECT_EQ(spots[2] - spots[1], QPoint(kAlarmWindowStep, kAlarmWindowStep));
}

TEST_F(OrganiserWindowTest, F1OnTheDesktopAndInTheEditorOpensTheOrganisersPage)
{
    // After run("N7") the active sub-window must hold a HelpWindow on organiser.html.
    run("N7");
    auto *help = qobject_cast<HelpWindow *>(main->mdiArea()->activeSubWindow()->widget());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->currentPage(), QStringLiteral("organiser.html"));
    help->close();

    // Over the modal editor the guide opens as a window of the editor.
    page->showView(DesktopPage::AppointmentView);
    QString shown;
    bool usable = false;
    auto run = onEditor([&](ReminderEditor *e) {
        // F1 is pressed in the editor's title field.
        QTest::keyClick(Named<QLineEdit>(e, "SC_Title"), Qt::Key_F1);
        // The help window is looked for among the editor's children, so it must belong to the
        // editor.
        if (auto *h = e->findChild<HelpWindow *>()) {
            shown = h->currentPage();
            // It must be a visible window of its own, since the modal editor blocks input to
            // windows outside it.
            usable = h->isWindow() && h->isVisible();
        }
    });
    button("SC_New")->click();
    ASSERT_TRUE(run->opened);
    EXPECT_EQ(shown, QStringLiteral("organiser.html"));
    EXPECT_TRUE(usable);
}

// 每个工作日 in the editor: stored as the next recurrence kind for an
// appointment and as the to-do alarm's repeat, read back when the record is
// opened again, and the alarm follows it (2024-09-20 is a Friday; the Saturday
// 2024-09-14 before 中秋 and Sunday 2024-09-29 before 国庆 are worked).
TEST_F(OrganiserWindowTest, EveryWorkingDayIsStoredAndReadBack)
{
    page->showView(DesktopPage::AppointmentView);
    auto run = onEditor([&](ReminderEditor *e) {
        Named<QLineEdit>(e, "SC_Title")->setText(U("打卡"));
        Named<QCheckBox>(e, "SC_IsRecurrence")->setChecked(true);
        auto *kind = Named<QComboBox>(e, "SC_RecurrenceClass");
        // Index 4 of the appointment's recurrence kinds is 每个工作日, and it is stored as
        // RecurrenceClass 4.
        ASSERT_EQ(kind->itemText(4), U("每个工作日"));
        kind->setCurrentIndex(4);
        Named<QPushButton>(e, "SC_Save")->click();
    });
    button("SC_New")->click();
    ASSERT_TRUE(run->opened);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT RecurrenceClass FROM SCHEDULES WHERE Title = ?"), {U("打卡")}).toInt(), 4);

    page->showView(DesktopPage::ToDoView);
    run = onEditor([&](ReminderEditor *e) {
        Named<QLineEdit>(e, "TD_Title")->setText(U("吃药"));
        Named<QCheckBox>(e, "TD_Alarm")->setChecked(true);
        auto *repeat = Named<QComboBox>(e, "TD_AlarmRecurrence");
        // For the to-do's alarm repeat, the same choice is index 1 but is stored as 5.
        ASSERT_EQ(repeat->itemText(1), U("每个工作日"));
        repeat->setCurrentIndex(1);
        Named<QPushButton>(e, "TD_Save")->click();
    });
    button("TD_New")->click();
    ASSERT_TRUE(run->opened);
    const qint64 todo = db().scalar(QStringLiteral("SELECT TKLId FROM ToDoList WHERE Title = ?"), {U("吃药")}).toLongLong();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT AlarmRecurrence FROM ToDoList WHERE TKLId = ?"), {todo}).toInt(), 5);
    // The rule is rebuilt from the stored row. Monday 09-16 (中秋) is off, Sunday 09-29 is worked,
    // Monday 10-07 falls within 国庆, and Tuesday 10-08 is the first working day after.
    const auto rule = LoadAgendaRecord(db(), AgendaKind::ToDo, todo)->rule;
    EXPECT_FALSE(rule.occursOn(QDate(2024, 9, 16))); // 中秋
    EXPECT_TRUE(rule.occursOn(QDate(2024, 9, 29)));
    EXPECT_FALSE(rule.occursOn(QDate(2024, 10, 7)));
    EXPECT_TRUE(rule.occursOn(QDate(2024, 10, 8)));

    // Opened again, the choice is shown.
    ReminderEditor again(ReminderEditor::Purpose::Change, DesktopListKind::ToDo, todo, QDateTime());
    EXPECT_EQ(Named<QComboBox>(again, "TD_AlarmRecurrence")->currentIndex(), 1);
}
