#include "TestSupport.h"
#include "OrganiserTestSupport.h"
#include "core/platform/base/Clock.h"
#include "core/platform/Power.h"
#include "core/platform/Shell.h"
#include "core/platform/SoundPlayer.h"
#include "organiser/AlarmWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Only visible top-level widgets of type W count, so a window that has been hidden drops out of
// the result even if it has not been deleted yet.
template <class W>
QList<W *> openWindows()
{
    QList<W *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *x = qobject_cast<W *>(w); x && x->isVisible())
            found << x;
    return found;
}

class AlarmHintTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetAppClock(&clock);
        SetAppSound(&sound);
        SetAppPower(&power);
        SetAppShell(&shell);
        // The scheduler reads the database and calls the window actions. Those actions are given
        // the scheduler back, which is how a button on a hint reaches snoozes() and dismissal.
        scheduler = std::make_unique<AlarmScheduler>(db(), actions, clock);
        actions.setScheduler(scheduler.get());
        // A file has to exist at this path. Its content is not a recording, so the tests check
        // only which path was handed to the player.
        wave = dataPath(QStringLiteral("ring.wav"));
        QFile f(wave);
        f.open(QIODevice::WriteOnly);
        f.write("not really a recording");
    }
    void TearDown() override
    {
        // Deletes every alarm and countdown window a test left behind, shown or not, so the next
        // test's openWindows starts empty.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<AlarmWindow *>(w) || qobject_cast<ShutdownCountdown *>(w))
                delete w;
        SetAppShell(nullptr);
        SetAppPower(nullptr);
        SetAppSound(nullptr);
        SetAppClock(nullptr);
        DbTest::TearDown();
    }
    // SClass is stored as classIndex + 3; for example, class 3 is saved as 6. Title 开会 and note 三楼
    // are what the first test expects on the window. The new SId is returned.
    qint64 appointment(const char *when, int classIndex, const QString &sound = {})
    {
        db().exec(QStringLiteral("INSERT INTO SCHEDULES (DateClass, YangLDate, YinLDate, Title, sNote, Alarm, "
                                 "AlarmSound, SClass) VALUES (0, ?, ?, '开会', '三楼', 1, ?, ?)"),
                  {QString::fromLatin1(when), QString::fromLatin1(when), sound, classIndex + 3});
        return db().lastInsertId();
    }

    // All tests start at 14:00 on Monday 2024-04-08, which is the 星期一 in the expected time label.
    FixedClock clock{T("2024-04-08 14:00:00")};
    RecordingSoundPlayer sound;
    FakePower power;
    FakeShell shell;
    AlarmWindowActions actions;
    std::unique_ptr<AlarmScheduler> scheduler;
    QString wave;
};

} // namespace

TEST_F(AlarmHintTest, TheWindowShowsTheRecordPlaysItsSoundAndSnoozes)
{
    const qint64 id = appointment("2024-04-08 14:30:00", 3, wave);
    scheduler->load();
    // Five seconds past the 14:30 alarm, one tick is enough to open its window.
    clock.set(T("2024-04-08 14:30:05"));
    scheduler->tick();
    const auto hints = openWindows<AlarmWindow>();
    ASSERT_EQ(hints.size(), 1);
    AlarmWindow *hint = hints.first();
    EXPECT_EQ(hint->windowTitle(), QStringLiteral("约会提醒"));
    EXPECT_TRUE(hint->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Named<QLabel>(hint, "LabelTitle")->text(), QStringLiteral("开会"));
    EXPECT_EQ(Named<QPlainTextEdit>(hint, "Memo1")->toPlainText(), QStringLiteral("三楼"));
    EXPECT_EQ(Named<QLabel>(hint, "LabelTime")->text(), QStringLiteral("2024年04月08日 (星期一) 14:30"));
    EXPECT_FALSE(Named<QLabel>(hint, "Image1")->pixmap().isNull());
    EXPECT_EQ(sound.played, QStringList{wave}); // not audio: the player stays silent, the window shows
    EXPECT_EQ(Named<QComboBox>(hint, "SC_AlarmSound")->currentText(), QStringLiteral("5分钟"));
    // The button is clicked at 14:32 with the default 5分钟 snooze, yet the snooze is set for 14:35.
    // That is five minutes from the 14:30 ring time, not from the click.
    clock.set(T("2024-04-08 14:32:00"));
    Named<QPushButton>(hint, "RzBitBtn1")->click();
    ASSERT_EQ(scheduler->snoozes().size(), 1);
    EXPECT_EQ(scheduler->snoozes().first().at, T("2024-04-08 14:35:00"));
    EXPECT_EQ(scheduler->snoozes().first().id, id);
    EXPECT_GE(sound.stops, 1);
    EXPECT_TRUE(openWindows<AlarmWindow>().isEmpty());

    // The snooze rings at 14:35 and opens a new window. The second button then drops the snooze
    // from the scheduler's list.
    clock.set(T("2024-04-08 14:35:00"));
    scheduler->tick();
    ASSERT_EQ(openWindows<AlarmWindow>().size(), 1);
    Named<QPushButton>(openWindows<AlarmWindow>().first(), "RzBitBtn2")->click();
    EXPECT_TRUE(scheduler->snoozes().isEmpty());
}

TEST_F(AlarmHintTest, ToDoSoundOnlyWithItsBoxAndDeletedRecordsShowNothing)
{
    db().exec(QStringLiteral("INSERT INTO ToDoList (Title, Notes, AlarmDate, Alarm, SoundAlarm, SoundPath) "
                             "VALUES ('a', 'x', '2024-04-08 14:10:00', 1, 0, ?), ('b', 'y', '2024-04-08 14:10:00', 1, 1, ?)"),
              {wave, wave});
    AlarmWindow silent(*scheduler, AgendaKind::ToDo, 1, T("2024-04-08 14:10:00"));
    EXPECT_EQ(silent.windowTitle(), QStringLiteral("待办事项"));
    EXPECT_TRUE(sound.played.isEmpty());
    AlarmWindow loud(*scheduler, AgendaKind::ToDo, 2, T("2024-04-08 14:10:00"));
    EXPECT_EQ(sound.played, QStringList{wave});
    // There is no appointment 99, so the window shows an empty title and no image, and the play
    // count stays at one.
    AlarmWindow gone(*scheduler, AgendaKind::Appointment, 99, T("2024-04-08 14:10:00"));
    EXPECT_TRUE(Named<QLabel>(gone, "LabelTitle")->text().isEmpty());
    EXPECT_TRUE(Named<QLabel>(gone, "Image1")->pixmap().isNull());
    EXPECT_EQ(sound.played.size(), 1);
}

TEST_F(AlarmHintTest, ProgramsStartAsOneProgramWithoutAShell)
{
    // The name holds spaces, a semicolon, $(...) and quotes. The exact path must come back as the
    // program, with no arguments split from it.
    const QString odd = dataPath(QStringLiteral("my tool; $(rm -rf x) 'q'.sh"));
    QFile f(odd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The stored path has a space on each side. The started program is the path without them.
    appointment("2024-04-08 14:10:00", kClassRunFile, QStringLiteral(" ") + odd + QStringLiteral(" "));
    // This program does not exist. It starts nothing, and its message goes to recorder instead of
    // opening a window.
    appointment("2024-04-08 14:11:00", kClassRunFile, dataPath(QStringLiteral("missing program")));
    scheduler->load();
    clock.set(T("2024-04-08 14:12:00"));
    scheduler->tick();
    ASSERT_EQ(shell.started.size(), 1);
    EXPECT_EQ(shell.started.first().program, odd);
    EXPECT_TRUE(shell.started.first().arguments.isEmpty());
    EXPECT_EQ(recorder.last(), QStringLiteral("执行文件不存在：") + dataPath(QStringLiteral("missing program")));
    EXPECT_TRUE(openWindows<AlarmWindow>().isEmpty());
}

TEST_F(AlarmHintTest, ShutdownCountsDownAndCanBeCancelled)
{
    // Two shutdown appointments. The 14:20 one is deleted before it rings, to show that the record
    // is read again at ring time.
    appointment("2024-04-08 14:10:00", kClassShutdown);
    const qint64 deleted = appointment("2024-04-08 14:20:00", kClassShutdown);
    scheduler->load();
    clock.set(T("2024-04-08 14:10:00"));
    scheduler->tick();
    auto countdowns = openWindows<ShutdownCountdown>();
    ASSERT_EQ(countdowns.size(), 1);
    ShutdownCountdown *c = countdowns.first();
    // The countdown starts at 30, so power is called on the thirtieth countDown() and not before.
    EXPECT_EQ(c->remaining(), 30);
    for (int i = 0; i < 29; ++i)
        c->countDown();
    EXPECT_EQ(power.calls, 0);
    c->countDown();
    EXPECT_EQ(power.calls, 1);
    EXPECT_TRUE(openWindows<ShutdownCountdown>().isEmpty());

    // Ticking past 14:20 after the row is gone opens no countdown.
    db().exec(QStringLiteral("DELETE FROM SCHEDULES WHERE SId = ?"), {deleted});
    clock.set(T("2024-04-08 14:25:00"));
    scheduler->tick();
    EXPECT_TRUE(openWindows<ShutdownCountdown>().isEmpty());

    // A countdown of 3 is cancelled first, so the three countDown() calls that would have ended it
    // leave power.calls at 1.
    auto *cancelled = new ShutdownCountdown(3);
    cancelled->show();
    cancelled->btnCancel->click();
    cancelled->countDown();
    cancelled->countDown();
    cancelled->countDown();
    EXPECT_EQ(power.calls, 1);
}
