/*
 * Turns a time of day into recording names and plays them one at a time through the shared sound
 * player. speak fills the pending list and calls playNext, which plays the first recording that
 * exists and arms a single-shot timer for its length plus the pause. Each timeout calls playNext
 * again until the list is empty; then the speaking flag drops, finished is emitted, and new
 * requests are accepted again.
 */
#include "organiser/SpeakTime.h"

#include "core/settings/AppPaths.h"
#include "core/platform/SoundPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

namespace {

QString twoDigits(int n)
{
    // Pads to two digits, so hour 7 gives "07" and the recording name T07.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Waits tuned to the first recordings, used when a recording's length cannot
// be read.
int fallbackWaitMs(const QString &name)
{
    // Names absent from the table, such as MIN, give 0, so that recording waits only the pause.
    static const QHash<QString, int> waits = {
        {QStringLiteral("TIMENOW"), 1970}, {QStringLiteral("AM0"), 922}, {QStringLiteral("AM1"), 984},
        {QStringLiteral("PM"), 828},       {QStringLiteral("EM"), 750},  {QStringLiteral("POINT"), 375},
        {QStringLiteral("T00"), 391},      {QStringLiteral("T01"), 312}, {QStringLiteral("T02"), 375},
        {QStringLiteral("T03"), 766},      {QStringLiteral("T04"), 766}, {QStringLiteral("T05"), 922},
        {QStringLiteral("T06"), 547},      {QStringLiteral("T07"), 688}, {QStringLiteral("T08"), 469},
        {QStringLiteral("T09"), 531},      {QStringLiteral("T10"), 688}, {QStringLiteral("T11"), 844},
        {QStringLiteral("T12"), 688},      {QStringLiteral("T20"), 921}, {QStringLiteral("T30"), 1000},
        {QStringLiteral("T40"), 985},      {QStringLiteral("T50"), 1141},
    };
    return waits.value(name, 0);
}

} // namespace

QStringList SpokenTimeFiles(const QTime &time)
{
    const int h = time.hour();
    const int tens = time.minute() / 10;
    const int units = time.minute() % 10;

    QStringList files{QStringLiteral("TIMENOW")};
    // Hours 0 to 12 keep their own number under AM0 (0 to 5) or AM1 (6 to 12). Hours 13 to 23 use
    // the twelve-hour number, so 14:05 gives TIMENOW, PM, T02, POINT, T00, T05, MIN.
    if (h <= 5)
        files << QStringLiteral("AM0") << QStringLiteral("T") + twoDigits(h);
    else if (h <= 12)
        files << QStringLiteral("AM1") << QStringLiteral("T") + twoDigits(h);
    else if (h <= 18)
        files << QStringLiteral("PM") << QStringLiteral("T") + twoDigits(h - 12);
    else
        files << QStringLiteral("EM") << QStringLiteral("T") + twoDigits(h - 12);
    files << QStringLiteral("POINT");
    // The tens recording is added for any non-zero minute, even below ten, where it is T00. A
    // units digit of 0 adds nothing, so 20 minutes gives just T20.
    if (time.minute() != 0)
        files << QStringLiteral("T") + QString::number(tens) + QLatin1Char('0');
    if (units != 0)
        files << QStringLiteral("T0") + QString::number(units);
    if (time.minute() != 0)
        files << QStringLiteral("MIN");
    return files;
}

TimeAnnouncer::TimeAnnouncer(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TimeAnnouncer::playNext);
}

bool TimeAnnouncer::speak(const QTime &time)
{
    if (m_speaking || !time.isValid())
        return false;
    // Set before playNext: if no recording exists, playNext clears it and emits finished before
    // speak returns true.
    m_speaking = true;
    m_pending = SpokenTimeFiles(time);
    playNext();
    return true;
}

void TimeAnnouncer::playNext()
{
    while (!m_pending.isEmpty()) {
        const QString name = m_pending.takeFirst();
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".wav"));
        if (!QFileInfo::exists(path))
            continue;
        SoundPlayer &sound = AppSound();
        sound.play(path);
        int wait = sound.durationMs(path);
        if (wait <= 0)
            wait = fallbackWaitMs(name);
        // Also after the last recording, so that a new request does not cut it off.
        m_timer.start(wait + m_pauseMs);
        return;
    }
    m_speaking = false;
    emit finished();
}

TimeAnnouncer &AppTimeAnnouncer()
{
    static QPointer<TimeAnnouncer> announcer;
    if (!announcer)
        announcer = new TimeAnnouncer(QDir(ResourceFolder()).filePath(QStringLiteral("wave/VoiceTime")),
                                      QCoreApplication::instance());
    return *announcer;
}

bool SpeakTime(const QDateTime &moment)
{
    return AppTimeAnnouncer().speak(moment.time());
}
