/*
 * Tests the spoken clock. SpokenTimeFiles turns a time into the list of recording names to play,
 * and TimeAnnouncer plays them one after another from a folder through the app's SoundPlayer. For
 * its lifetime, FakeSound is the app's player: it logs each played base name with the elapsed
 * milliseconds and reports lengths from a table, 5 ms by default. AnnouncerTest creates empty .wav
 * files for all 24 names in a temporary folder and starts the fake's timer. The tests check play
 * order, that speak() returns before the sequence ends, that missing files are skipped, and that
 * the waits follow the reported lengths.
 */
#include "core/platform/SoundPlayer.h"
#include "organiser/SpeakTime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Lets gtest print a failing QStringList as space-joined names.
static void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QLatin1Char(' ')).toStdString();
}

namespace {

// Writes down what is played, with when; lengths come from a table.
class FakeSound : public SoundPlayer
{
public:
    FakeSound() { SetAppSound(this); }
    ~FakeSound() override { SetAppSound(nullptr); }
    void play(const QString &file) override
    {
        played << QFileInfo(file).completeBaseName();
        at << clock.elapsed();
    }
    void stop() override {}
    int durationMs(const QString &file) const override
    {
        // Names missing from the table report 5 ms, so waits stay short unless a test sets
        // lengths.
        return lengths.value(QFileInfo(file).completeBaseName(), 5);
    }

    QStringList played;
    QList<qint64> at;
    QHash<QString, int> lengths;
    QElapsedTimer clock;
};

QStringList split(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

TEST(SpokenTime, FileSequences)
{
    // In these rows the hour is spoken as a 12-hour number after a period word: AM0 for hours 0 to
    // 5, AM1 for 6 to 12, PM for 13 to 18, EM for 19 to 23. Minutes 1 to 9 say T00 then the digit,
    // round tens say the ten alone, and other minutes say the ten then the unit. Zero minutes end
    // at POINT with no MIN. Seconds are dropped, so 05:59:59 speaks 05:59.
    const std::pair<QTime, const char *> cases[] = {
        {QTime(10, 30), "TIMENOW AM1 T10 POINT T30 MIN"},
        {QTime(14, 5), "TIMENOW PM T02 POINT T00 T05 MIN"},
        {QTime(9, 0), "TIMENOW AM1 T09 POINT"},
        {QTime(0, 0), "TIMENOW AM0 T00 POINT"},
        {QTime(12, 45), "TIMENOW AM1 T12 POINT T40 T05 MIN"},
        {QTime(23, 10), "TIMENOW EM T11 POINT T10 MIN"},
        {QTime(5, 59, 59), "TIMENOW AM0 T05 POINT T50 T09 MIN"},
        {QTime(6, 1), "TIMENOW AM1 T06 POINT T00 T01 MIN"},
        {QTime(13, 0), "TIMENOW PM T01 POINT"},
        {QTime(18, 20), "TIMENOW PM T06 POINT T20 MIN"},
        {QTime(19, 0), "TIMENOW EM T07 POINT"},
    };
    for (const auto &[time, files] : cases)
        EXPECT_EQ(SpokenTimeFiles(time), split(files)) << time.toString().toStdString();
}

class AnnouncerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &name : split("TIMENOW AM0 AM1 PM EM POINT MIN T00 T01 T02 T03 T04 T05 T06 T07 "
                                          "T08 T09 T10 T11 T12 T20 T30 T40 T50")) {
            QFile f(dir.filePath(name + QStringLiteral(".wav")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        sound.clock.start();
    }

    // Speaks and waits for the end of the announcement.
    void speakAndWait(TimeAnnouncer &announcer, const QTime &time)
    {
        // The spy is created before speak() because an announcement with nothing to play can emit
        // finished during the call; in that case the wait is skipped.
        QSignalSpy done(&announcer, &TimeAnnouncer::finished);
        ASSERT_TRUE(announcer.speak(time));
        if (done.isEmpty()) {
            ASSERT_TRUE(done.wait(10000));
        }
    }

    QTemporaryDir dir;
    FakeSound sound;
};

TEST_F(AnnouncerTest, PlaysTheSequenceWithoutBlockingAndIgnoresASecondRequest)
{
    TimeAnnouncer announcer(dir.path());
    announcer.setPauseMs(1);
    QSignalSpy done(&announcer, &TimeAnnouncer::finished);
    ASSERT_TRUE(announcer.speak(QTime(12, 45)));
    // Only the first recording has started when speak() returns.
    EXPECT_EQ(sound.played, split("TIMENOW"));
    EXPECT_TRUE(announcer.isSpeaking());
    // A second request made while speaking is refused, not queued, so the played list ends with
    // the first sequence only.
    EXPECT_FALSE(announcer.speak(QTime(9, 0)));
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(sound.played, split("TIMENOW AM1 T12 POINT T40 T05 MIN"));
    EXPECT_FALSE(announcer.isSpeaking());

    // Free again afterwards.
    sound.played.clear();
    speakAndWait(announcer, QTime(0, 0));
    EXPECT_EQ(sound.played, split("TIMENOW AM0 T00 POINT"));
}

TEST_F(AnnouncerTest, MissingRecordingsAreSkipped)
{
    // Without POINT and T00 the 14:05 sequence loses just those two names and keeps the rest in
    // order.
    QFile::remove(dir.filePath(QStringLiteral("POINT.wav")));
    QFile::remove(dir.filePath(QStringLiteral("T00.wav")));
    TimeAnnouncer announcer(dir.path());
    announcer.setPauseMs(1);
    speakAndWait(announcer, QTime(14, 5));
    EXPECT_EQ(sound.played, split("TIMENOW PM T02 T05 MIN"));

    // No folder at all: silent, and over at once.
    sound.played.clear();
    TimeAnnouncer nowhere(dir.filePath(QStringLiteral("missing")));
    QSignalSpy done(&nowhere, &TimeAnnouncer::finished);
    // A missing folder still counts as accepted, and finished is emitted before speak() returns.
    EXPECT_TRUE(nowhere.speak(QTime(10, 30)));
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(nowhere.isSpeaking());
    EXPECT_TRUE(sound.played.isEmpty());
}

// Each recording waits for the one before to finish: its length as read, or
// the tuned wait when the length is unknown (POINT, 375 ms).
TEST_F(AnnouncerTest, WaitsFollowRecordingLengths)
{
    // POINT reports 0, an unknown length, so the wait after it is the 375 ms fallback. A zero
    // pause leaves only the lengths between plays.
    sound.lengths = {{QStringLiteral("TIMENOW"), 150}, {QStringLiteral("AM1"), 60},
                     {QStringLiteral("POINT"), 0}};
    TimeAnnouncer announcer(dir.path());
    announcer.setPauseMs(0);
    speakAndWait(announcer, QTime(10, 30));
    ASSERT_EQ(sound.played, split("TIMENOW AM1 T10 POINT T30 MIN"));
    // at[3] is POINT and at[4] is T30, so the last check measures the fallback wait.
    EXPECT_GE(sound.at[1] - sound.at[0], 150);
    EXPECT_GE(sound.at[2] - sound.at[1], 60);
    EXPECT_GE(sound.at[4] - sound.at[3], 375);
}

} // namespace

namespace {

// Every recording an announcement can ask for ships, with a readable length.
TEST(SpokenTime, ShippedRecordingsCoverEveryTime)
{
    // The path is relative to this source file's own folder.
    const QDir folder(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(
        QStringLiteral("../../resources/wave/VoiceTime")));
    QSet<QString> names;
    for (int minute = 0; minute < 24 * 60; ++minute)
        for (const QString &name : SpokenTimeFiles(QTime(minute / 60, minute % 60)))
            names.insert(name);
    // All 1440 minutes of the day use 24 distinct names, the same set AnnouncerTest writes.
    EXPECT_EQ(names.size(), 24);
    for (const QString &name : names)
        EXPECT_GT(WavDurationMs(folder.filePath(name + QStringLiteral(".wav"))), 100) << name.toStdString();
}

} // namespace
