#pragma once

#include <QString>
#include <QVariantList>

class QAbstractButton;
class QComboBox;
class QFont;
class QWidget;

// Selects the first item whose text equals text exactly (case-sensitive);
// nothing (index -1) for an empty text or when no item matches.
void SelectComboItem(QComboBox *combo, const QString &text);

// Amount and number fields: plain keyboard input. Turns a composing input method
// off and tells the widget's input method that digits are expected.
void SwitchImeOff(QWidget *window);
// Name fields: switches to the named input method. Nothing for an empty name or
// when no input method framework runs; an unknown name leaves the current one.
void ActivateIme(const QString &name);

// The input-method policy of a field: entering it switches to the preferred
// input method (names, notes, addresses) or switches input methods off
// (telephone numbers, e-mail, birthdays).
void SetImeOnEnter(QWidget *field, bool preferred);

// A condition for one column, to follow the column name: the text with "?"
// placeholders and the values to bind, in order.
struct SqlCondition
{
    QString text;
    QVariantList values;
};

// Exact: " = ?" with the trimmed value. Otherwise " Like ?" with "%value%".
SqlCondition MatchCondition(bool exact, const QString &value);
SqlCondition MatchCondition(const QAbstractButton *exactButton, const QString &value);

// Alarm sounds by name: a name with ".wav" is a recording (a bare name is looked
// up in the program folder's wave/); ".mp3" and ".mid" are played by the media
// player. Anything else, or a missing file, is ignored.
void PlayAlarmSound(const QString &name);
void StopAlarmSound();
// Plays a recording, purging the one playing; a missing file is skipped.
void PlayWaveFile(const QString &path);
// Echo of a typed digit or decimal point from wave/ ("0".."9", "点"); other
// characters are silent.
void SpeakKey(QChar key);
// Folder of the recordings: the program folder's wave/.
QString WaveFolder();

// There is nothing to register on this platform: false for a missing file,
// true otherwise.
bool RegisterComServer(const QString &file, bool unregister = false);

// Asks the system to power the computer off.
void ShutdownComputer();

// The desktop's description of a file's type; "未知类型" when there is none.
QString FileTypeName(const QString &file);

// Width in pixels of the text drawn in the font.
int TextPixelWidth(const QString &text, const QFont &font);

// Cuts the text to at most n bytes in the Chinese code page without splitting a
// character; a text of n bytes or fewer comes back unchanged.
QString LeftBytes(const QString &text, int n);

// A folder text with its closing separator: empty stays empty; a text ending in
// ":", "\" or "/" stays as it is; a drive letter gets ":\"; a path written with
// "/" gets "/", any other text "\".
QString IncludeBackslash(const QString &folder);

// The system's program folder.
QString SystemFolder();
// Name of the operating system, e.g. "Debian GNU/Linux 12 (bookworm)".
QString OsPlatformName();
// The computer's host name.
QString LocalComputerName();
