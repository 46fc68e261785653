#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

// The spoken time: recordings of wave/VoiceTime/ played one after the other
// ("现在时间是", the part of the day, the hour, "点", the minutes, "分").

// Speaks the time of day of moment with the program's announcer. Returns at
// once; the recordings follow on the event loop. A request while an
// announcement is under way adds nothing and returns false.
bool SpeakTime(const QDateTime &moment);

// The recordings (names without ".wav") that speak a time of day, in order:
// 10:30 gives TIMENOW, AM1, T10, POINT, T30, MIN.
QStringList SpokenTimeFiles(const QTime &time);

// Plays the recordings of a time from a folder through AppSound(). Each waits
// for the previous one: its length as the player reads it, plus a short
// pause. A missing recording is skipped.
class TimeAnnouncer : public QObject
{
    Q_OBJECT
public:
    explicit TimeAnnouncer(const QString &folder, QObject *parent = nullptr);

    bool speak(const QTime &time); // false while speaking
    bool isSpeaking() const { return m_speaking; }
    void setPauseMs(int ms) { m_pauseMs = ms; }

signals:
    void finished();

private:
    void playNext();

    QString m_folder;
    QStringList m_pending;
    QTimer m_timer;
    bool m_speaking = false;
    int m_pauseMs = 120;
};

// The program's announcer, over wave/VoiceTime/ of the program folder.
TimeAnnouncer &AppTimeAnnouncer();
