#pragma once

#include <QChar>
#include <QString>

// The program's own sounds, played through the sound seam (SoundPlayer.h).

// Alarm sounds by name: a name with ".wav" is a recording (a bare name is looked
// up in the program folder's wave/); ".mp3" and ".mid" are played by the media
// player. Anything else, or a missing file, is ignored.
void PlayAlarmSound(const QString &name);
void StopAlarmSound();
// Echo of a typed digit or decimal point from wave/ ("0".."9", "点"); other
// characters are silent.
void SpeakKey(QChar key);
// Folder of the recordings: the program folder's wave/.
QString WaveFolder();
