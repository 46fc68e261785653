/*
 * Saves PNG pictures of the organiser's windows, for a person to look at, into the folder
 * HB_SCREENSHOT_DIR names; each test skips when that variable is empty. The first test fills the
 * reminder editor for appointments, to-dos and notes, opens an alarm hint and a shutdown
 * countdown, and checks that each fits within 800x600. The others fill the database and picture
 * the desktop page in its views and sizes, and October 2025 with its holidays. Tests that need a
 * fixed time set the app clock and clear it while the clock still exists.
 */
#include "TestSupport.h"
#include "OrganiserTestSupport.h"
#include "core/platform/base/Clock.h"
#include "organiser/AlarmWindow.h"
#include "organiser/DateBox.h"
#include "organiser/DesktopPage.h"
#include "organiser/MonthCalendar.h"
#include "core/security/Login.h"
#include "organiser/ReminderEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

// Saves pictures of the reminder editor's three pages and of the alarm window to
// look at; runs only when HB_SCREENSHOT_DIR names a folder.
TEST_F(DbTest, OrganiserWindowsScreenshot)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    // mkpath also succeeds when the folder already exists.
    QDir().mkpath(out);
    // Shows the widget, lets it lay out for 200 ms, checks that its frame fits 800x600 and saves a
    // grab named after the case.
    auto save = [&](QWidget *w, const QString &name) {
        w->show();
        QTest::qWait(200);
        EXPECT_LE(w->frameGeometry().width(), 800) << name.toStdString();
        EXPECT_LE(w->frameGeometry().height(), 600) << name.toStdString();
        w->grab().save(QDir(out).filePath(name + QStringLiteral(".png")));
    };

    {
        // A new appointment starting 2024-04-08 14:30.
        ReminderEditor e(ReminderEditor::Purpose::New, DesktopListKind::Appointments, 0, QDateTime(QDate(2024, 4, 8), QTime(14, 30)));
        Named<QLineEdit>(e, "SC_Title")->setText(QStringLiteral("奶奶生日"));
        Named<QPlainTextEdit>(e, "SC_sNote")->setPlainText(QStringLiteral("订蛋糕，全家吃饭"));
        // Index 1 is the lunar (农历) calendar, as the window tests' DateClass cases use it.
        Named<QComboBox>(e, "SC_DateClass")->setCurrentIndex(1);
        Named<QCheckBox>(e, "SC_Alarm")->setChecked(true);
        Named<QCheckBox>(e, "SC_cbAlarmSound")->setChecked(true);
        Named<QCheckBox>(e, "SC_IsRecurrence")->setChecked(true);
        Named<QComboBox>(e, "SC_RecurrenceClass")->setCurrentIndex(3);
        save(&e, QStringLiteral("editor-appointment"));
    }
    {
        ReminderEditor e(ReminderEditor::Purpose::New, DesktopListKind::Appointments, 0, QDateTime(QDate(2023, 4, 1), QTime(20, 0)));
        Named<QComboBox>(e, "SC_SClass")->setCurrentIndex(11);
        Named<QLineEdit>(e, "redRunFile")->setText(QStringLiteral("/usr/bin/gnome-calculator"));
        Named<QComboBox>(e, "SC_DateClass")->setCurrentIndex(1);
        save(&e, QStringLiteral("editor-appointment-runfile-leap"));
    }
    {
        ReminderEditor e(ReminderEditor::Purpose::New, DesktopListKind::ToDo, 0, QDateTime(QDate(2024, 4, 8), QTime(9, 5)));
        Named<QLineEdit>(e, "TD_Title")->setText(QStringLiteral("交水费"));
        Named<QCheckBox>(e, "TD_Alarm")->setChecked(true);
        Named<QCheckBox>(e, "TD_SoundAlarm")->setChecked(true);
        // The to-do's completion bar is set to 40.
        Named<CompletionBar>(e, "TD_Completion")->setValue(40);
        save(&e, QStringLiteral("editor-todo"));
    }
    {
        ReminderEditor e(ReminderEditor::Purpose::New, DesktopListKind::Notes, 0, QDateTime(QDate(2024, 4, 8), QTime(10, 0)));
        Named<QLineEdit>(e, "NO_Title")->setText(QStringLiteral("菜谱"));
        Named<QTextEdit>(e, "NO_sNote")->setHtml(QStringLiteral("<p><b>红烧肉</b>：五花肉一斤，冰糖，老抽。</p><p>小火慢炖一小时。</p>"));
        // A 64x40 solid picture is written to the test's data folder and inserted into the note's
        // text.
        const QString png = dataPath(QStringLiteral("dish.png"));
        QImage img(64, 40, QImage::Format_RGB32);
        img.fill(QColor(200, 90, 60));
        img.save(png);
        e.insertPicture(png);
        save(&e, QStringLiteral("editor-note"));
    }
    // The alarm window below is opened for record 1 of this table.
    db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, sNote, Alarm, SClass) "
                             "VALUES (0, '2024-04-08 14:30:00', '2024-02-30 14:30:00', '开家长会', '三楼会议室，带成绩单', 1, 8)"));
    // Actions that do nothing, so the scheduler built for the window rings nothing.
    NoAlarmActions actions;
    FixedClock clock(QDateTime(QDate(2024, 4, 8), QTime(14, 30)));
    // The app clock stands at the appointment's own minute.
    SetAppClock(&clock);
    AlarmScheduler scheduler(db(), actions, clock);
    // Created on the heap and deleted once its picture is saved.
    auto *hint = new AlarmWindow(scheduler, AgendaKind::Appointment, 1, clock.now());
    save(hint, QStringLiteral("alarm-hint"));
    delete hint;
    // A countdown from 30.
    auto *countdown = new ShutdownCountdown(30);
    save(countdown, QStringLiteral("shutdown-countdown"));
    delete countdown;
    // Cleared while clock is still alive.
    SetAppClock(nullptr);
}

// Pictures of the desktop page in each view at 1280x800 and 800x600.
TEST_F(DbTest, DesktopPageScreenshot)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    FixedClock clock(QDateTime(QDate(2024, 4, 8), QTime(9, 30)));
    SetAppClock(&clock);
    // Logs in as admin, reading its ID from Operator; every row below is added by 'admin'.
    CurrentLogin().SetUser(db().scalar(QStringLiteral("SELECT ID FROM Operator WHERE UserName = 'admin'")).toString(),
                           QStringLiteral("admin"), QString());
    // Three appointments: a lunar recurring birthday, a one-off meeting on the same day, and a
    // recurring rent reminder a week later.
    db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, sNote, Alarm, IsRecurrence, "
                             "RecurrenceClass, SClass, AddMan) VALUES (1, '2024-04-08 08:00:00', '2024-02-30 08:00:00', "
                             "'奶奶生日', '订蛋糕', 1, 1, 3, 3, 'admin'), (0, '2024-04-08 14:30:00', '2024-02-30 14:30:00', "
                             "'开家长会', '三楼会议室', 0, 0, 0, 8, 'admin'), (0, '2024-04-15 19:00:00', '2024-03-07 19:00:00', "
                             "'交房租', '', 1, 1, 2, 12, 'admin')"));
    db().exec(QStringLiteral("INSERT INTO ToDoList (Title, Notes, BeginDate, EndDate, Completion, Complete, AddMan) VALUES "
                             "('交水费', '网上缴费', '2024-04-01', '2024-04-10', 100, 1, 'admin'), "
                             "('换季衣服', '收冬衣', '2024-04-05', '2024-04-20', 40, 0, 'admin')"));
    db().exec(QStringLiteral("INSERT INTO Notes (Title, CreateDate, DateClass, Flag, sNote, AddMan) VALUES "
                             "('清明扫墓', '2024-04-08 09:00:00', 0, 0, '带鲜花', 'admin'), "
                             "('银行卡', '2024-04-08 09:10:00', 0, 1, '', 'admin')"));
    // A fresh page for each size.
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        DesktopPage page(db());
        page.resize(size);
        page.show();
        // Labels for the file names, in the order of the View values 0 to 3 cast below.
        const char *views[] = {"calendar", "appointments", "todo", "notes"};
        for (int v = 0; v < 4; ++v) {
            page.showView(DesktopPage::View(v));
            QTest::qWait(150);
            page.grab().save(QDir(out).filePath(QStringLiteral("desktop-%1-%2x%3.png")
                                                    .arg(QLatin1String(views[v]))
                                                    .arg(size.width())
                                                    .arg(size.height())));
        }
        page.showView(DesktopPage::AppointmentView);
        // Clicks the appointments panel's win button and saves the result as the docked picture.
        page.panel(DesktopListKind::Appointments)->winButton()->click();
        QTest::qWait(150);
        page.grab().save(
            QDir(out).filePath(QStringLiteral("desktop-docked-%1x%2.png").arg(size.width()).arg(size.height())));
    }
    SetAppClock(nullptr);
}

// The desktop page in October 2025 (国庆 and 中秋 off, two weekend days worked)
// filling the screen: the big calendar, then the appointments panel with its
// small calendar; runs only when HB_SCREENSHOT_DIR names a folder.
TEST_F(DbTest, HolidayBadgesScreenshot)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    // 2025-10-09 is the first working day after the 国庆 break.
    FixedClock clock(QDateTime(QDate(2025, 10, 9), QTime(9, 0)));
    SetAppClock(&clock);
    // RecurrenceClass 4 is the 每个工作日 kind, as the window tests store it.
    db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, Alarm, IsRecurrence, "
                             "RecurrenceClass, SClass, AddMan) VALUES (0, '2025-09-26 08:30:00', '2025-08-05 08:30:00', "
                             "'上班打卡', 1, 1, 4, 8, 'admin')"));
    // Files are named after the primary screen's size, since the page is maximized.
    const QString size = QStringLiteral("%1x%2").arg(QGuiApplication::primaryScreen()->size().width())
                             .arg(QGuiApplication::primaryScreen()->size().height());
    {
        DesktopPage page(db());
        page.setWindowTitle(QStringLiteral("桌面"));
        // 600 ms lets the maximized window settle before the first grab.
        page.showMaximized();
        QTest::qWait(600);
        // 10-06 is 中秋, inside the break.
        page.calendar()->setDate(QDate(2025, 10, 6));
        QTest::qWait(200);
        page.grab().save(QDir(out).filePath(size + QStringLiteral("-calendar-2025-10.png")));
        // Saturday 10-11 is a worked day, shown in the appointments view with its small calendar.
        page.calendar()->setDate(QDate(2025, 10, 11));
        page.showView(DesktopPage::AppointmentView);
        QTest::qWait(400);
        page.grab().save(QDir(out).filePath(size + QStringLiteral("-panel-2025-10-11.png")));
    }
    SetAppClock(nullptr);
}
