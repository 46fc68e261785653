/*
 * Names, lists, writes and thins the automatic backup copies. Run writes the day's copy through
 * BackupService, then Thin reads days back from file names. KeptDays picks the survivors, and Thin
 * deletes the rest; only names that AutoName matches are ever candidates. List reports every .dat
 * file with a date and, when it opens with the key, its row counts.
 */
#include "core/db/AutoBackup.h"

#include "core/db/BackupService.h"
#include "core/db/Database.h"
#include "core/settings/PrivateFiles.h"
#include "core/settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QRegularExpression AutoName(QStringLiteral("^sysdb-auto-(\\d{4}-\\d{2}-\\d{2})\\.dat$"));
// The name the backup command offers: sysdb2024-05-01@14-03-59.Dat.
const QRegularExpression OfferedName(QStringLiteral("^sysdb(\\d{4}-\\d{2}-\\d{2}@\\d{2}-\\d{2}-\\d{2})\\.dat$"),
                                     QRegularExpression::CaseInsensitiveOption);

// A setting that is not a whole number, or is negative, counts as its registered default.
int Number(const Settings &settings, Settings::Key key)
{
    bool ok = false;
    const int n = settings.text(key).trimmed().toInt(&ok);
    if (ok && n >= 0)
        return n;
    return QString::fromUtf8(Settings::entry(key).defaultValue).toInt();
}

// The newest day of each period, newest period first, at most count of them.
template <typename PeriodOf>
void KeepNewestOfPeriods(const QList<QDate> &newestFirst, int count, PeriodOf periodOf, QList<QDate> *kept)
{
    // Keeps the first, and so newest, day of each period. Days whose period is already seen are
    // skipped, and the walk ends once count periods are seen, so a count of 0 keeps nothing. With
    // Wednesday and Monday of one week and a Friday of the week before, weekly keeps Wednesday and
    // Friday.
    QList<qint64> seen;
    for (const QDate &day : newestFirst) {
        const qint64 period = periodOf(day);
        if (seen.contains(period))
            continue;
        if (seen.size() >= count)
            return;
        seen << period;
        // The three passes share kept, so a day chosen by more than one rule appears once.
        if (!kept->contains(day))
            kept->append(day);
    }
}

// Sums the row counts of the tables present; a missing table adds nothing.
qint64 CountOr(Database &db, const QStringList &tables)
{
    qint64 n = 0;
    for (const QString &t : tables) {
        if (!db.hasTable(t))
            continue;
        // Names from the fixed list of the caller.
        n += db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)).toLongLong();
    }
    return n;
}

} // namespace

namespace AutoBackup {

QString CopyName(const QDate &day)
{
    return QStringLiteral("sysdb-auto-") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".dat");
}

QDate DayOfName(const QString &fileName)
{
    const QRegularExpressionMatch m = AutoName.match(fileName);
    if (!m.hasMatch())
        return {};
    return QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
}

bool Enabled(const Settings &settings)
{
    return settings.isOn(Settings::AutoBackupOn);
}

Thinning Rule(const Settings &settings)
{
    return {Number(settings, Settings::AutoBackupDaily), Number(settings, Settings::AutoBackupWeekly),
            Number(settings, Settings::AutoBackupMonthly)};
}

QList<QDate> KeptDays(const QList<QDate> &days, const Thinning &rule)
{
    QList<QDate> newestFirst = days;
    // Sorting newest first puts equal days side by side, so unique removes duplicates before the
    // periods are counted.
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
    newestFirst.erase(std::unique(newestFirst.begin(), newestFirst.end()), newestFirst.end());
    QList<QDate> kept;
    KeepNewestOfPeriods(newestFirst, rule.daily, [](const QDate &d) { return d.toJulianDay(); }, &kept);
    // A week by its Monday.
    KeepNewestOfPeriods(newestFirst, rule.weekly,
                        [](const QDate &d) { return d.addDays(1 - d.dayOfWeek()).toJulianDay(); }, &kept);
    // year · 12 + month gives each month its own number across years.
    KeepNewestOfPeriods(newestFirst, rule.monthly, [](const QDate &d) { return qint64(d.year()) * 12 + d.month(); },
                        &kept);
    // Each pass appends in its own order, so the union is sorted again newest first.
    std::sort(kept.begin(), kept.end(), std::greater<>());
    return kept;
}

Outcome Run(Database &db, DatabaseLock &lock, const QString &folder, const QDate &today, const Thinning &rule,
            bool force)
{
    Outcome out;
    // A folder that cannot be made private still serves when it already exists as a folder.
    if (!MakePrivateFolder(folder) && !QFileInfo(folder).isDir()) {
        out.ok = false;
        out.error = QStringLiteral("不能建立备份文件夹 %1").arg(folder);
        return out;
    }
    const QString target = QDir(folder).filePath(CopyName(today));
    // Without force, an existing copy of the day is left as it is and only thinning runs.
    if (force || !QFileInfo::exists(target)) {
        BackupService service(db, lock);
        const BackupOutcome b = service.backup(target);
        if (!b.ok) {
            out.ok = false;
            // The bare reason is preferred; the message repeats the headline in front of it.
            out.error = b.reason.isEmpty() ? b.message : b.reason;
        } else {
            out.wrote = true;
        }
    }
    // Thinning goes on after a failed copy too: what stays is decided by the
    // copies there are.
    const Outcome thinned = Thin(folder, rule);
    out.kept = thinned.kept;
    out.removed = thinned.removed;
    return out;
}

Outcome Thin(const QString &folder, const Thinning &rule)
{
    Outcome out;
    QMap<QDate, QString> copies;
    // The map is keyed and ordered by day, and since a name is built from its day, each day has
    // one file.
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        const QDate day = DayOfName(name);
        if (day.isValid())
            copies.insert(day, name);
    }
    const QList<QDate> kept = KeptDays(copies.keys(), rule);
    for (auto it = copies.constBegin(); it != copies.constEnd(); ++it) {
        if (kept.contains(it.key())) {
            out.kept << it.value();
        } else if (QFile::remove(QDir(folder).filePath(it.value()))) {
            out.removed << it.value();
        }
    }
    return out;
}

QList<BackupCopy> List(const QString &folder, const QString &key)
{
    QList<BackupCopy> copies;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        // The case-insensitive test admits both automatic names and the offered .Dat names.
        if (info.suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) != 0)
            continue;
        BackupCopy c;
        c.path = info.absoluteFilePath();
        c.size = info.size();
        const QDate day = DayOfName(info.fileName());
        c.automatic = day.isValid();
        c.date = info.lastModified();
        if (!c.automatic) {
            const QRegularExpressionMatch m = OfferedName.match(info.fileName());
            // A name that does not parse leaves the file's modification time as the date.
            const QDateTime named = m.hasMatch()
                                        ? QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd@HH-mm-ss"))
                                        : QDateTime();
            if (named.isValid())
                c.date = named;
        } else if (c.date.date() != day) {
            c.date = QDateTime(day, QTime(0, 0));
        }
        // A copy that does not open, or lacks the tables, keeps the counts it has, -1 when it did
        // not open.
        try {
            Database d;
            d.open(c.path, key, Database::Journal::AsFound);
            c.gifts = CountOr(d, {QStringLiteral("InMoney"), QStringLiteral("OutMoney")});
            c.records = CountOr(d, {QStringLiteral("InMoneyAccount"), QStringLiteral("OutMoneyAccount")});
        } catch (const DbError &) {
        }
        copies << c;
    }
    // The sort is stable, so copies with equal dates keep the name order of the listing.
    std::stable_sort(copies.begin(), copies.end(),
                     [](const BackupCopy &a, const BackupCopy &b) { return a.date > b.date; });
    return copies;
}

} // namespace AutoBackup
