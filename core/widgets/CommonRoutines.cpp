/*
 * Small helpers shared by the windows: selecting a combo item by text, switching the input method
 * off or on (also on each entry into a field, through an event filter), building SQL match
 * conditions, playing sounds from the wave folder, cutting text to a GBK byte count, and giving
 * path and system names. Sounds and the input method go through the program-wide AppSound and
 * AppInputMethod objects.
 */
#include "core/widgets/CommonRoutines.h"

#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"
#include "core/text/Gbk.h"
#include "core/platform/InputMethod.h"
#include "core/platform/Power.h"
#include "core/platform/SoundPlayer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMimeDatabase>
#include <QSysInfo>

void SelectComboItem(QComboBox *combo, const QString &text)
{
    if (!combo)
        return;
    // An empty text, or one not in the list, leaves index -1, which clears the selection. The
    // first equal item wins.
    int index = -1;
    if (!text.isEmpty()) {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i) == text) {
                index = i;
                break;
            }
    }
    combo->setCurrentIndex(index);
}

void SwitchImeOff(QWidget *window)
{
    // A null widget only skips the hints; the input method is still switched off.
    if (window)
        window->setInputMethodHints(window->inputMethodHints() | Qt::ImhPreferNumbers
                                    | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
    InputMethod &im = AppInputMethod();
    if (im.active())
        im.switchOff();
}

void ActivateIme(const QString &name)
{
    if (name.isEmpty())
        return;
    AppInputMethod().activate(name);
}

namespace {

class ImeOnEnter : public QObject
{
public:
    // The filter is parented to the field, so it is deleted with it.
    ImeOnEnter(QWidget *field, bool preferred) : QObject(field), m_field(field), m_preferred(preferred) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (m_preferred)
                ActivateIme(AppConfig().text(Settings::InputMethodName));
            else
                SwitchImeOff(m_field);
        }
        // The event is never eaten: the field still gets its FocusIn.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_field;
    bool m_preferred;
};

} // namespace

void SetImeOnEnter(QWidget *field, bool preferred)
{
    field->installEventFilter(new ImeOnEnter(field, preferred));
}

SqlCondition MatchCondition(bool exact, const QString &value)
{
    const QString v = value.trimmed();
    if (exact)
        return {QStringLiteral(" = ?"), {v}};
    // A contains-match: "  ab " gives Like ? with %ab%.
    return {QStringLiteral(" Like ?"), {QLatin1Char('%') + v + QLatin1Char('%')}};
}

SqlCondition MatchCondition(const QAbstractButton *exactButton, const QString &value)
{
    // A null button gives a contains-match.
    return MatchCondition(exactButton && exactButton->isChecked(), value);
}

QString WaveFolder()
{
    return QDir(ResourceFolder()).filePath(QStringLiteral("wave"));
}

void PlayWaveFile(const QString &path)
{
    if (QFileInfo::exists(path))
        AppSound().play(path);
}

void PlayAlarmSound(const QString &name)
{
    const QString upper = name.toUpper();
    // Extensions are found anywhere in the name and in any case. A .wav name with no slash or
    // backslash is looked up in the wave folder, so ring.wav plays from there. Other names are
    // played as given, and a file that is not there plays nothing.
    if (upper.contains(QLatin1String(".WAV"))) {
        const bool isPath = name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/'));
        PlayWaveFile(isPath ? name : QDir(WaveFolder()).filePath(name));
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
    // Only ASCII digits have a sound file. Full-width and other digits are silent, as is every key
    // but the point.
    if (key.isDigit() && key.unicode() < 128)
        base = key;
    else if (key == QLatin1Char('.'))
        base = QStringLiteral("点");
    else
        return;
    PlayWaveFile(QDir(WaveFolder()).filePath(base + QStringLiteral(".wav")));
}

bool RegisterComServer(const QString &file, bool)
{
    // True just when the file exists; nothing else is done.
    return QFileInfo::exists(file);
}

void ShutdownComputer()
{
    AppPower().powerOff();
}

QString FileTypeName(const QString &file)
{
    const QString comment = QMimeDatabase().mimeTypeForFile(file).comment();
    return comment.isEmpty() ? QStringLiteral("未知类型") : comment;
}

int TextPixelWidth(const QString &text, const QFont &font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

QString LeftBytes(const QString &text, int n)
{
    // When the whole text fits, it is returned without the per-character walk.
    if (GbkLength(text) <= n)
        return text;
    QString out;
    int bytes = 0;
    for (int i = 0; i < text.size();) {
        // A surrogate pair is measured and copied as one character, so it is never split.
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, len);
        const int chBytes = GbkLength(ch);
        // Stops at the first character that would go over n, so a two-byte character is never cut
        // in half. For "a张b" with n 3: a makes 1 byte, 张 makes 3, and b would make 4, so the
        // result is a张.
        if (bytes + chBytes > n)
            break;
        out += ch;
        bytes += chBytes;
        i += len;
    }
    return out;
}

QString IncludeBackslash(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    if (folder.endsWith(QLatin1Char(':')) || folder.endsWith(QLatin1Char('\\'))
        || folder.endsWith(QLatin1Char('/')))
        return folder;
    // A lone drive letter becomes its root: "c" gives c:\.
    if (folder.size() == 1 && folder.at(0).toUpper() >= QLatin1Char('A')
        && folder.at(0).toUpper() <= QLatin1Char('Z'))
        return folder + QStringLiteral(":\\");
    // A forward slash is added only when the path has one and no backslash: "a/b" gives a/b/,
    // while "a\b", "ab" or a mixed path get a backslash.
    const bool unixStyle = folder.contains(QLatin1Char('/')) && !folder.contains(QLatin1Char('\\'));
    return folder + (unixStyle ? QLatin1Char('/') : QLatin1Char('\\'));
}

QString SystemFolder()
{
    return QStringLiteral("/usr/bin");
}

QString OsPlatformName()
{
    return QSysInfo::prettyProductName();
}

QString LocalComputerName()
{
    return QSysInfo::machineHostName();
}
