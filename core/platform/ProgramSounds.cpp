/*
 * Maps alarm names and typed keys to sound files and hands them to the player AppSound() returns.
 * Recordings are looked up in the resource folder's wave/, and a file that does not exist plays
 * nothing.
 */
#include "core/platform/ProgramSounds.h"

#include "core/platform/SoundPlayer.h"
#include "core/settings/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Plays a recording, purging the one playing; a missing file is skipped.
void playWaveFile(const QString &path)
{
    // The existence check comes before play(), so a missing file never reaches whichever player is
    // installed, recorder included.
    if (QFileInfo::exists(path))
        AppSound().play(path);
}

} // namespace

QString WaveFolder()
{
    return QDir(ResourceFolder()).filePath(QStringLiteral("wave"));
}

void PlayAlarmSound(const QString &name)
{
    const QString upper = name.toUpper();
    // The extension may sit anywhere in the upper-cased name, so "bell.WAV" counts. A name with a
    // slash or backslash is used as a path; a bare "bell.wav" becomes WaveFolder()/bell.wav.
    if (upper.contains(QLatin1String(".WAV"))) {
        const bool isPath = name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/'));
        playWaveFile(isPath ? name : QDir(WaveFolder()).filePath(name));
    } else if (upper.contains(QLatin1String(".MP3")) || upper.contains(QLatin1String(".MID"))) {
        if (QFileInfo::exists(name))
            AppSound().play(name);
    }
}

void StopAlarmSound()
{
    AppSound().stop();
}

void SpeakKey(QChar key)
{
    QString base;
    // Only ASCII 0-9 and the point map to a file: '7' plays wave/7.wav, '.' plays wave/点.wav.
    if (key.isDigit() && key.unicode() < 128)
        base = key;
    else if (key == QLatin1Char('.'))
        base = QStringLiteral("点");
    else
        return;
    playWaveFile(QDir(WaveFolder()).filePath(base + QStringLiteral(".wav")));
}
