// Settings written in the system dialogs reach the running program at once:
// the desktop calendar's day hints, the alarm scheduler's time announcements
// and the input method that name fields switch to.
#include "MdiHost.h"

#include "core/platform/InputMethod.h"
#include "core/platform/SoundPlayer.h"
#include "core/platform/base/Clock.h"
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"
#include "core/platform/InputMethodPolicy.h"
#include "organiser/AlarmWindow.h"
#include "organiser/MonthCalendar.h"
#include "organiser/SpeakTime.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

class RunningSettingsTest : public MdiHostTest
{
protected:
    void SetUp() override
    {
        SetAppClock(&clock);
        SetAppSound(&sound);
        MdiHostTest::SetUp();
        main->findChild<QToolButton *>(QStringLiteral("tabDesktop"))->click();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        MdiHostTest::TearDown();
        SetAppSound(nullptr);
        SetAppClock(nullptr);
    }
    // Runs act on the modal dialog the next command opens, then closes it if
    // act left it open; false until one came.
    std::shared_ptr<bool> onModal(std::function<void(QDialog *)> act)
    {
        auto opened = std::make_shared<bool>(false);
        auto *timer = new QTimer(main);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [opened, act, timer] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            timer->stop();
            timer->deleteLater();
            *opened = true;
            act(dlg);
            if (dlg->isVisible())
                dlg->reject();
        });
        timer->start();
        return opened;
    }
    // The recordings played so far, by name.
    QStringList played() const
    {
        QStringList names;
        for (const QString &file : sound.played)
            names << QFileInfo(file).completeBaseName();
        return names;
    }

    FixedClock clock{QDateTime(QDate(2024, 4, 8), QTime(10, 14, 50))};
    RecordingSoundPlayer sound;
};

} // namespace

TEST_F(RunningSettingsTest, LunarHintsAndQuarterAnnouncementsFollowTheSystemParameters)
{
    auto *calendar = main->findChild<MonthCalendar *>();
    auto *alarms = main->findChild<OrganiserAlarms *>();
    ASSERT_TRUE(calendar && alarms);
    ASSERT_TRUE(calendar->isVisible());
    ASSERT_TRUE(QFileInfo::exists(QDir(ResourceFolder()).filePath(QStringLiteral("wave/VoiceTime/TIMENOW.wav"))));
    // An announcement left over from another test would swallow this one.
    ASSERT_TRUE(QTest::qWaitFor([] { return !AppTimeAnnouncer().isSpeaking(); }, 15000));
    const QPoint today = calendar->cellRect(QDate(2024, 4, 8)).center();

    // Off, as a new qorn.ini has them.
    EXPECT_TRUE(calendar->hintAt(today).isEmpty());
    clock.set(QDateTime(QDate(2024, 4, 8), QTime(10, 15)));
    alarms->scheduler().tick();
    EXPECT_TRUE(sound.played.isEmpty());

    const auto shown = onModal([](QDialog *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("设置系统参数"));
        dlg->findChild<QCheckBox *>(QStringLiteral("cbRLHint"))->click();
        dlg->findChild<QCheckBox *>(QStringLiteral("cbSd"))->click();
        dlg->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    run("N74");
    ASSERT_TRUE(*shown);

    // No restart: the calendar on the desktop hints at once ...
    EXPECT_TRUE(calendar->hintAt(today).startsWith(QStringLiteral("公元= 2024年04月08日 星期一")))
        << calendar->hintAt(today).toStdString();
    // ... and the running scheduler speaks the time at the next quarter hour.
    clock.set(QDateTime(QDate(2024, 4, 8), QTime(11, 15)));
    alarms->scheduler().tick();
    ASSERT_FALSE(sound.played.isEmpty());
    EXPECT_EQ(played().first(), QStringLiteral("TIMENOW"));

    // Unticked again, the hints go as well.
    const auto again = onModal([](QDialog *dlg) {
        dlg->findChild<QCheckBox *>(QStringLiteral("cbRLHint"))->click();
        dlg->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    run("N74");
    ASSERT_TRUE(*again);
    EXPECT_TRUE(calendar->hintAt(today).isEmpty());
}

TEST_F(RunningSettingsTest, NameFieldsSwitchToTheInputMethodJustChosen)
{
    FakeInputMethod im;
    im.names = {QStringLiteral("pinyin"), QStringLiteral("rime")};
    SetAppInputMethod(&im);
    QLineEdit name(main);
    SetImeOnEnter(&name, true);
    const auto enter = [&] {
        im.activated.clear();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&name, &in);
        return im.activated;
    };
    EXPECT_TRUE(enter().isEmpty()) << "none chosen yet";

    const auto shown = onModal([](QDialog *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("设置系统默认输入法"));
        auto *box = dlg->findChild<QComboBox *>(QStringLiteral("cbIme"));
        box->setCurrentIndex(box->findText(QStringLiteral("rime")));
        dlg->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
    });
    run("N16");
    ASSERT_TRUE(*shown);
    EXPECT_EQ(recorder.last(), QStringLiteral("保存成功！"));
    EXPECT_EQ(enter(), QStringList{QStringLiteral("rime")});
    SetAppInputMethod(nullptr);
}
