#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Database;
class DatabaseLock;
class Settings;

// How many automatic copies stay: the newest copy of each of the newest
// `daily` days, `weekly` weeks (Monday to Sunday) and `monthly` months that
// have one. A copy kept by any of the three stays.
struct Thinning
{
    int daily = 7;
    int weekly = 4;
    int monthly = 12;
};

// One copy in the backup folder.
struct BackupCopy
{
    QString path;
    QDateTime date;     // of the copy: from its name, else the file's time
    bool automatic = false;
    qint64 size = 0;
    qint64 gifts = -1;  // received and given; -1 when the copy does not open
    qint64 records = -1; // incomes and expenses; -1 likewise
};

// The day's automatic backup of the book and the thinning of older automatic
// copies. Automatic copies are named "sysdb-auto-yyyy-MM-dd.dat", one a day;
// every other file in the folder is the family's and is never removed.
namespace AutoBackup {

QString CopyName(const QDate &day);
// The day of an automatic copy's name; invalid for any other name.
QDate DayOfName(const QString &fileName);

// The settings' switch and numbers (a number that is not one counts as its
// default).
bool Enabled(const Settings &settings);
Thinning Rule(const Settings &settings);

// The days of copies that stay under the rule, of the days given.
QList<QDate> KeptDays(const QList<QDate> &days, const Thinning &rule);

struct Outcome
{
    bool ok = true;
    bool wrote = false;      // a copy was written
    QString error;           // why it failed; empty when it did not
    QStringList kept;        // file names of the automatic copies that stay
    QStringList removed;     // and of those removed
};

// Removes the automatic copies in folder that the rule does not keep.
Outcome Thin(const QString &folder, const Thinning &rule);

// Writes the day's checked copy of db into folder (replacing the day's
// earlier one) unless force is false and the day has one already, then
// thins the automatic copies. Never throws.
Outcome Run(Database &db, DatabaseLock &lock, const QString &folder, const QDate &today, const Thinning &rule,
            bool force);

// The copies in folder, automatic and by hand, newest first; the counts are
// read with key.
QList<BackupCopy> List(const QString &folder, const QString &key);

} // namespace AutoBackup
