#pragma once

#include <QString>
#include <QStringList>

// Sound output. The real player sits on Qt Multimedia; tests install a recorder.
// A machine without a sound device plays nothing and reports no error.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Stops whatever is playing, then starts the file without waiting for it;
    // a missing file is skipped and leaves the current sound playing.
    virtual void play(const QString &file) = 0;
    virtual void stop() = 0;
    // Length of a recording in milliseconds; 0 when it cannot be read.
    virtual int durationMs(const QString &file) const = 0;
};

SoundPlayer &AppSound();
void SetAppSound(SoundPlayer *player); // nullptr restores the default player

// Length of a WAV file from its header, in milliseconds; 0 when unreadable.
int WavDurationMs(const QString &file);

// A player that writes down what it was asked to play; for tests.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    void play(const QString &file) override;
    void stop() override;
    int durationMs(const QString &file) const override;

    QStringList played;
    int stops = 0;
};
