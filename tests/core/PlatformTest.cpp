/*
 * Tests the platform wrappers and the main window's rule helpers without real side effects.
 * Commands go to a FakeShell installed with SetAppShell, which records each started program. The
 * same FakeShell answers path lookups from its onPath list, so ChooseCalculator and
 * ChooseTextEditor can be given chosen names. Sound and input-method calls run against what the
 * test machine lacks. Layout, upgrade-button and tray-animation helpers are checked against worked
 * numbers.
 */
#include "app/MainWindowRules.h"
#include "core/platform/InputMethod.h"
#include "core/platform/Shell.h"
#include "core/platform/SoundPlayer.h"

#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Platform, StartCommandLineSplitsArgumentsWithoutAShell)
{
    FakeShell shell;
    SetAppShell(&shell);
    // "0;" keeps its semicolon and "rm" becomes a plain argument, which shows the line is split on
    // spaces and quotes only, with no shell to run a second command.
    EXPECT_TRUE(StartCommandLine(QStringLiteral("mplayer \"my song.mp3\" -loop 0; rm x"), QStringLiteral("/tmp")));
    ASSERT_EQ(shell.started.size(), 1);
    EXPECT_EQ(shell.started[0].program, QStringLiteral("mplayer"));
    EXPECT_EQ(shell.started[0].arguments,
              (QStringList{QStringLiteral("my song.mp3"), QStringLiteral("-loop"), QStringLiteral("0;"),
                           QStringLiteral("rm"), QStringLiteral("x")}));
    EXPECT_EQ(shell.started[0].workingFolder, QStringLiteral("/tmp"));

    // A line of only spaces starts nothing and returns false, so the count of started commands
    // stays at one.
    EXPECT_FALSE(StartCommandLine(QStringLiteral("   ")));
    EXPECT_EQ(shell.started.size(), 1);
    // Resets the application shell so later tests do not reach this FakeShell once it goes out of
    // scope.
    SetAppShell(nullptr);
}

TEST(Platform, WithoutAnInputMethodFrameworkNothingHappens)
{
    // The test machine runs neither fcitx5 nor IBus.
    InputMethod &im = AppInputMethod();
    EXPECT_TRUE(im.installed().isEmpty());
    EXPECT_FALSE(im.active());
    // With no framework present, activate reports failure, and switchOff still has to return
    // without trouble.
    EXPECT_FALSE(im.activate(QStringLiteral("拼音")));
    im.switchOff();
}

TEST(Platform, DefaultSoundPlayerIsSilentWithoutADevice)
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has an audio output; tests make no sound";
    // The file holds only a four-byte RIFF tag, not a playable wave. Both play calls, the second
    // on a file that does not exist, need only return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.wav"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
    f.close();
    AppSound().play(path);
    AppSound().play(dir.filePath(QStringLiteral("missing.mp3")));
    AppSound().stop();
}

TEST(Platform, FileTypeNameDescribesAFile)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("note.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello\n");
    f.close();

    EXPECT_FALSE(FileTypeName(text).isEmpty());
    // The name has to come from the file itself, not be the unknown-type text.
    EXPECT_NE(FileTypeName(text), QStringLiteral("未知类型"));
}

TEST(MainRules, LayoutArithmetic)
{
    // Centring 200x100 in 500x301 gives a left of (500-200)/2 = 150, and a top of 101 for a
    // leftover of 201 pixels, so the spare pixel of an odd leftover goes above.
    EXPECT_EQ(CentredIn(QSize(500, 301), QSize(200, 100)), QRect(150, 101, 200, 100));
    // A window larger than the area gets a negative offset, here (100-200)/2 = -50.
    EXPECT_EQ(CentredIn(QSize(100, 100), QSize(200, 50)).topLeft(), QPoint(-50, 25));

    // 601 does not divide by three, so the coverage check shows the remainder pixel is given to
    // some slice rather than dropped.
    const QRect area(0, 0, 1000, 601);
    for (bool sideBySide : {true, false}) {
        const QList<QRect> r = TileRects(area, 3, sideBySide);
        ASSERT_EQ(r.size(), 3);
        int covered = 0;
        for (int i = 0; i < 3; ++i) {
            covered += sideBySide ? r[i].width() : r[i].height();
            if (i > 0) { // slices touch without gap or overlap
                EXPECT_EQ(sideBySide ? r[i].left() : r[i].top(),
                          sideBySide ? r[i - 1].right() + 1 : r[i - 1].bottom() + 1);
            }
            EXPECT_EQ(sideBySide ? r[i].height() : r[i].width(), sideBySide ? 601 : 1000);
        }
        EXPECT_EQ(covered, sideBySide ? 1000 : 601);
    }
    // Zero windows give no rectangles.
    EXPECT_TRUE(TileRects(area, 0, true).isEmpty());
}

TEST(MainRules, UpgradeButtonAndTrayAnimation)
{
    // The button is hidden only when both versions are equal, unless the third argument is true,
    // which shows it anyway.
    EXPECT_FALSE(UpgradeButtonVisible(QStringLiteral("V7.1"), QStringLiteral("V7.1")));
    EXPECT_TRUE(UpgradeButtonVisible(QStringLiteral("V7.1"), QStringLiteral("V2.11")));
    EXPECT_TRUE(UpgradeButtonVisible(QStringLiteral("V7.1"), QStringLiteral("V7.1"), true));

    // next returns the day it is given, then frames 32 to 35, and then the day again, a cycle of
    // five. The day passed in changes from 17 to 18 at the sixth call, and the next day frame
    // shows 18.
    TrayAnimation a;
    QList<int> seen;
    for (int i = 0; i < 11; ++i)
        seen << a.next(i < 5 ? 17 : 18); // the day may change under way
    EXPECT_EQ(seen, (QList<int>{17, 32, 33, 34, 35, 18, 32, 33, 34, 35, 18}));
}

TEST(MainRules, CalculatorEditorAndHelpChoices)
{
    QTemporaryDir dir;
    FakeShell shell;
    // With nothing on the path and no numdeck file, no calculator program is chosen.
    EXPECT_TRUE(ChooseCalculator(dir.path(), shell).program.isEmpty());

    shell.onPath = {QStringLiteral("kcalc"), QStringLiteral("xcalc"), QStringLiteral("mousepad")};
    // When kcalc and xcalc are both found, kcalc is chosen. The FakeShell resolves found names
    // under /usr/bin.
    EXPECT_EQ(ChooseCalculator(dir.path(), shell).program, QStringLiteral("/usr/bin/kcalc"));
    EXPECT_EQ(ChooseTextEditor(shell).program, QStringLiteral("/usr/bin/mousepad"));

    // numdeck beside the programs wins, started in the program folder; a file
    // that is not executable does not count.
    QFile numdeck(QDir(dir.path()).filePath(QStringLiteral("numdeck")));
    ASSERT_TRUE(numdeck.open(QIODevice::WriteOnly));
    numdeck.close();
    // numdeck exists but is not executable yet, so kcalc is still chosen.
    EXPECT_EQ(ChooseCalculator(dir.path(), shell).program, QStringLiteral("/usr/bin/kcalc"));
    numdeck.setPermissions(numdeck.permissions() | QFile::ExeOwner);
    const Launch l = ChooseCalculator(dir.path(), shell);
    EXPECT_EQ(l.program, QFileInfo(numdeck).absoluteFilePath());
    EXPECT_EQ(l.workingFolder, dir.path());

    // The help page is help/index.html under the given folder.
    EXPECT_EQ(HelpFile(QStringLiteral("/opt/hb")), QStringLiteral("/opt/hb/help/index.html"));
}
