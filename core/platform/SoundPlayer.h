#pragma once

#include <QString>

// Sound output. The real player sits on Qt Multimedia; tests install a recorder.
// A machine without a sound device plays nothing and reports no error.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Stops whatever is playing, then starts the file without waiting for it.
    virtual void play(const QString &file) = 0;
    virtual void stop() = 0;
    // Length of a recording in milliseconds; 0 when it cannot be read.
    virtual int durationMs(const QString &file) const = 0;
};

SoundPlayer &AppSound();
void SetAppSound(SoundPlayer *player); // nullptr restores the default player

// Length of a WAV file from its header, in milliseconds; 0 when unreadable.
int WavDurationMs(const QString &file);
