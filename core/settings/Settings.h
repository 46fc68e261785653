#pragma once

#include <QList>
#include <QObject>
#include <QString>

// qorn.ini in the data folder: the machine's settings. Every key the program
// reads or writes is a row of the table in Settings.cpp, with its section, its
// type and the value it has while the file does not hold it; nothing outside
// this folder names a section or a key. Writing a value through a Settings
// object emits changed(key), so what shows or uses a setting can follow at once.
//
// The file is a plain INI file; the names and the way values are written are
// those older versions wrote, so an existing qorn.ini keeps working.
class Settings : public QObject
{
    Q_OBJECT
public:
    enum Key {
        DatabasePassword,  // [Database] Password: key of sysdb.dll
        LegacyPasswordKey, // [Security] PasswordKey: passwords of older databases
        TextCipherKey,     // [Security] CommonKey: the text cipher
        LastLoginName,     // [Log] LName: the name last used at login
        InputMethodName,   // [Imm] ImmName: what name fields switch to; empty: none
        BackupFolder,      // [Back] BackDir: folder of the last backup
        AnnounceHour,      // [PlayTime] Zd
        AnnounceHalfHour,  // [PlayTime] Bd
        AnnounceQuarter,   // [PlayTime] Sd
        LunarHints,        // [SysSet] RLHint: day hints of the desktop calendar
        AutoRun,           // [SysSet] AutoRun: start with the desktop session
        OfficeProgram,     // [Debts] OfficeProgram: converts attached documents
        GiftReturnFigures, // [Gifts] ReturnFigures: customary amounts, commas between
        AutoBackupOn,      // [AutoBack] On: a checked backup once a day
        AutoBackupDaily,   // [AutoBack] Daily: automatic copies kept, one a day
        AutoBackupWeekly,  // [AutoBack] Weekly: ... one a week, for that many weeks
        AutoBackupMonthly, // [AutoBack] Monthly: ... one a month, for that many months
    };
    Q_ENUM(Key)

    enum class Type {
        Text,   // the value as written
        Switch, // on when the value reads as the number 1; written as 1 or 0
    };

    struct Entry
    {
        Key key;
        const char *section;
        const char *name;
        Type type;
        const char *defaultValue; // UTF-8; what a missing key reads as
    };
    // Every key, in the order of Key.
    static const QList<Entry> &table();
    static const Entry &entry(Key key);

    // qorn.ini of the data folder, looked up at every access (the folder is
    // chosen at start-up, and tests give each case a folder of its own).
    explicit Settings(QObject *parent = nullptr);
    // A file of its own.
    explicit Settings(const QString &path, QObject *parent = nullptr);

    QString path() const;
    bool contains(Key key) const;
    // A Text key's value; the default while the file does not hold it.
    QString text(Key key) const;
    // A Switch key's state.
    bool isOn(Key key) const;

    // Write the value, then emit changed(key). The file is created readable by
    // its owner only, and one that was wider is narrowed: it holds keys.
    void setText(Key key, const QString &value);
    void setOn(Key key, bool on);

signals:
    void changed(Settings::Key key);

private:
    void write(Key key, const QString &value);

    QString m_path; // empty: the data folder's qorn.ini
};

// The settings of the running program: the one object whose changed() the
// windows listen to.
Settings &AppConfig();

// Keys with built-in defaults that an administrator may change in qorn.ini.
QString DatabaseKey();  // HEARTHBOOK_DB_KEY, else [Database] Password
QString PasswordKey();  // [Security] PasswordKey
QString CommonKey();    // [Security] CommonKey
