/*
 * Tests the spoken-key and alarm-sound helpers against a temporary program folder. The fixture
 * points HB_PROGRAM_DIR at that folder, creates its wave/ subfolder and installs a
 * RecordingSoundPlayer. Each test then checks which file paths were handed to the player, and in
 * what order, instead of hearing any sound. TearDown clears the player and puts the variable back.
 */
#include "core/platform/ProgramSounds.h"
#include "core/platform/SoundPlayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder of its own with a wave/ folder, and a recorder for sound.
class ProgramSounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The earlier value is kept so TearDown can restore it for the tests that run afterwards.
        m_oldProgram = qgetenv("HB_PROGRAM_DIR");
        qputenv("HB_PROGRAM_DIR", dir.path().toLocal8Bit());
        QDir(dir.path()).mkpath(QStringLiteral("wave"));
        SetAppSound(&sound);
    }
    void TearDown() override
    {
        // The player is cleared before the fixture's RecordingSoundPlayer is destroyed, so no
        // later call reaches it.
        SetAppSound(nullptr);
        qputenv("HB_PROGRAM_DIR", m_oldProgram);
    }
    QString touch(const QString &relative)
    {
        const QString path = QDir(dir.path()).filePath(relative);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("RIFF");
        return path;
    }
    QString wave(const QString &name) const { return QDir(dir.path()).filePath(QStringLiteral("wave/") + name); }

    QTemporaryDir dir;
    RecordingSoundPlayer sound;

private:
    QByteArray m_oldProgram;
};

} // namespace

TEST_F(ProgramSounds, SpeakKeyEchoesDigitsAndThePoint)
{
    for (const char *n : {"1.wav", "2.wav", "5.wav", "点.wav"})
        touch(QStringLiteral("wave/") + QString::fromUtf8(n));
    // From "12.5a-", digits map to wave/<digit>.wav and the point to 点.wav, while "a" and "-" are
    // ignored. That gives 1, 2, 点, 5 in order.
    for (QChar c : QStringLiteral("12.5a-"))
        SpeakKey(c);
    SpeakKey(QLatin1Char('7')); // no recording: skipped
    EXPECT_EQ(sound.played,
              (QStringList{wave("1.wav"), wave("2.wav"), wave("点.wav"), wave("5.wav")}));
}

TEST_F(ProgramSounds, PlayAlarmSoundChoosesByName)
{
    touch(QStringLiteral("wave/bell.wav"));
    // The extension's case does not matter: .WAV and .Mid still count as known kinds.
    const QString own = touch(QStringLiteral("own.WAV"));
    const QString mp3 = touch(QStringLiteral("song.mp3"));
    const QString mid = touch(QStringLiteral("tune.Mid"));

    PlayAlarmSound(QStringLiteral("bell.wav"));             // bare name: wave/ of the program folder
    PlayAlarmSound(own);                                    // a path is used as given
    PlayAlarmSound(mp3);
    PlayAlarmSound(mid);
    PlayAlarmSound(QStringLiteral("missing.wav"));          // no file: nothing
    PlayAlarmSound(dir.path() + QStringLiteral("/x.mp3"));  // no file: nothing
    PlayAlarmSound(QStringLiteral("bell"));                 // no known kind: nothing
    EXPECT_EQ(sound.played, (QStringList{wave("bell.wav"), own, mp3, mid}));

    // One StopAlarmSound call reaches the player's stop exactly once.
    StopAlarmSound();
    EXPECT_EQ(sound.stops, 1);
}
