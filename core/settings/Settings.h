#pragma once

#include <QString>
#include <QVariant>

// qorn.ini in the data folder: the machine's settings, read and written by
// section and key.
class IniFile
{
public:
    explicit IniFile(const QString &path);
    QString path() const { return m_path; }
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInt(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInt(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    bool contains(const QString &section, const QString &key) const;

private:
    QString m_path;
};

// qorn.ini of the current data folder.
IniFile AppSettings();

// Keys with built-in defaults that an administrator may change in qorn.ini.
QString DatabaseKey();  // HEARTHBOOK_DB_KEY, else [Database] Password
QString PasswordKey();  // [Security] PasswordKey
QString CommonKey();    // [Security] CommonKey
