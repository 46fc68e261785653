#include "core/db/BackupService.h"

#include "core/db/DatabaseLock.h"
#include "core/db/BookKey.h"
#include "core/settings/PrivateFiles.h"
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "core/platform/base/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BackupService::RenameFn g_rename;

const QString BackupFailed = QStringLiteral("数据备份失败！");
const QString BackupDone = QStringLiteral("数据已经成功备份！");
const QString RestoreFailed = QStringLiteral("数据恢复失败！");
const QString RestoreDone = QStringLiteral("数据已经成功恢复！");
const QString InitFailed = QStringLiteral("初始化失败！");
const QString InitDone = QStringLiteral("初始化成功！");
const QString PasswordFailed = QStringLiteral("数据库密码没有改变！");
const QString PasswordSet = QStringLiteral("数据库密码已经设置！");
const QString PasswordRemoved = QStringLiteral("数据库密码已经取消！");
const QString PageSizeFailed = QStringLiteral("数据库页面大小没有转换！");
const QString HeldElsewhere =
    QStringLiteral("另一个正在运行的本程序正在使用这个数据库，请先退出它，再进行此操作。");

// Companion files SQLite keeps beside a database.
const QStringList Companions = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

void RemoveWithCompanions(const QString &path)
{
    QFile::remove(path);
    for (const QString &c : Companions)
        QFile::remove(path + c);
}

bool RenameOver(const QString &from, const QString &to)
{
    if (g_rename)
        return g_rename(from, to);
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Makes a finished file and its folder entry durable.
void SyncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The same file on disk (also through another name or a hard link).
bool SameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool IsLiveFileOrCompanion(const QString &path, const QString &live)
{
    if (SameFile(path, live) || SameFile(path, DatabaseLock::lockPathFor(live)))
        return true;
    for (const QString &c : Companions)
        if (SameFile(path, live + c))
            return true;
    return false;
}

QString Failure(const QString &headline, const QString &reason)
{
    return headline + QLatin1Char('\n') + reason;
}

BackupOutcome Refused(BackupOutcome &out, const QString &headline, const QString &reason)
{
    out.ok = false;
    out.reason = reason;
    out.message = Failure(headline, reason);
    return out;
}

// The lock taken for this program alone for one replacing step, and given back.
struct ExclusiveHold
{
    ExclusiveHold(DatabaseLock &l, const QString &databasePath) : lock(l), taken(l.takeExclusive(databasePath)) {}
    ~ExclusiveHold()
    {
        if (taken)
            lock.endExclusive();
    }
    DatabaseLock &lock;
    bool taken;
};

// Every table of the live database is in the copy with the same columns.
QString SchemaDifference(Database &live, Database &copy)
{
    for (const QString &table : live.tables()) {
        if (!copy.hasTable(table))
            return QStringLiteral("副本缺少数据表 %1").arg(table);
        if (copy.columns(table) != live.columns(table))
            return QStringLiteral("副本中数据表 %1 的列不同").arg(table);
    }
    return {};
}

// What a failed write into the data folder is reported with.
QString WriteFailure(int error)
{
    if (IsDiskFullErrno(error))
        return QStringLiteral("写入失败：") + DiskFullMessage + QStringLiteral("。");
    return QStringLiteral("写入失败：%1。").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Copies the bytes of a regular file into a new private file; the reason on
// failure, with nothing left at to.
QString CopyBytes(const QString &from, const QString &to)
{
    // Opened without waiting for a writer (a named pipe would block here) and
    // read only when it is a plain file.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return QStringLiteral("不能读取所选文件：%1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return QStringLiteral("所选的 %1 不是普通文件。").arg(from);
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return QStringLiteral("不能在数据文件夹中写入文件：%1（%2）")
            .arg(to, QString::fromLocal8Bit(std::strerror(error)));
    }
    auto failed = [&](const QString &why) {
        ::close(in);
        ::close(out);
        ::unlink(QFile::encodeName(to).constData());
        return why;
    };
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(QStringLiteral("不能读取所选文件：%1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return failed(WriteFailure(errno));
            }
            done += w;
        }
    }
    if (::fsync(out) != 0)
        return failed(WriteFailure(errno));
    ::close(in);
    if (::close(out) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(to).constData());
        return WriteFailure(error);
    }
    return {};
}

struct LinkClear
{
    QString table;
    QString column;
};

// The links that point into a table from the other side of the gift pairs.
QVector<LinkClear> LinksOf(const QString &emptied)
{
    static const QVector<QPair<QString, LinkClear>> links = {
        {QStringLiteral("InMoney"), {QStringLiteral("InMoneyAccount"), QStringLiteral("LSInID")}},
        {QStringLiteral("InMoneyAccount"), {QStringLiteral("InMoney"), QStringLiteral("SZInID")}},
        {QStringLiteral("OutMoney"), {QStringLiteral("OutMoneyAccount"), QStringLiteral("LSOutID")}},
        {QStringLiteral("OutMoneyAccount"), {QStringLiteral("OutMoney"), QStringLiteral("SZOutID")}},
    };
    QVector<LinkClear> out;
    for (const auto &l : links)
        if (l.first == emptied)
            out << l.second;
    return out;
}

// The time of the last backup the book records; invalid when it records
// none or cannot tell.
QDateTime LastBackupTime(Database &db)
{
    try {
        const QString text = db.scalar(QStringLiteral("SELECT LastBackTime FROM sysinfo LIMIT 1")).toString().trimmed();
        const QDateTime at = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (at.isValid())
            return at;
        return QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    } catch (const DbError &) {
        return {};
    }
}

// The copy written under a part name, checked and renamed; see WriteCheckedCopy.
QString CheckedCopy(Database &db, const QString &target, bool (*rename)(const QString &, const QString &))
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QString temp = PartFilePath(folder, info.fileName());
    try {
        db.exportTo(temp, db.key());
    } catch (const DbError &e) {
        RemoveWithCompanions(temp);
        return QStringLiteral("不能写入 %1（%2）。").arg(folder, e.text());
    }
    QString problem = BackupService::CandidateProblem(temp, db.key());
    if (problem.isEmpty()) {
        try {
            Database copy;
            copy.open(temp, db.key(), Database::Journal::AsFound);
            problem = SchemaDifference(db, copy);
        } catch (const DbError &e) {
            problem = e.text();
        }
    }
    if (!problem.isEmpty()) {
        RemoveWithCompanions(temp);
        return QStringLiteral("副本校验失败：%1").arg(problem);
    }
    SyncFile(temp);
    if (!rename(temp, info.absoluteFilePath())) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        RemoveWithCompanions(temp);
        return QStringLiteral("不能写入 %1（%2）。").arg(info.absoluteFilePath(), why);
    }
    RemoveWithCompanions(temp);
    SyncFile(folder);
    return {};
}

bool PlainRename(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

QString WriteCheckedCopy(Database &db, const QString &target)
{
    RemoveLeftoverParts(QFileInfo(target).absolutePath());
    return CheckedCopy(db, target, PlainRename);
}

const QVector<InitTable> &InitTables()
{
    static const QVector<InitTable> tables = {
        {QStringLiteral("清收礼数据"), QStringLiteral("InMoney"), QStringLiteral("初始化收礼数据失败！")},
        {QStringLiteral("清送礼数据"), QStringLiteral("OutMoney"), QStringLiteral("初始化送礼数据失败！")},
        {QStringLiteral("清收入数据"), QStringLiteral("InMoneyAccount"), QStringLiteral("初始化收入数据失败！")},
        {QStringLiteral("清支出数据"), QStringLiteral("OutMoneyAccount"), QStringLiteral("初始化支出数据失败！")},
        {QStringLiteral("清我的日记本"), QStringLiteral("Notepad"), QStringLiteral("初始化我的日记本失败！")},
        {QStringLiteral("清待办事项"), QStringLiteral("ToDoList"), QStringLiteral("初始化待办事项失败！")},
        {QStringLiteral("清便签记事"), QStringLiteral("Notes"), QStringLiteral("初始化便签记事失败！")},
        {QStringLiteral("清约会提醒"), QStringLiteral("SCHEDULES"), QStringLiteral("初始化约会提醒失败！")},
    };
    return tables;
}

BackupService::BackupService(Database &db, DatabaseLock &lock)
    : m_db(db), m_lock(lock)
{
}

void BackupService::SetRenameForTest(RenameFn rename)
{
    g_rename = std::move(rename);
}

QString BackupService::OfferedBackupName(const QDateTime &at)
{
    return QStringLiteral("sysdb") + at.toString(QStringLiteral("yyyy-MM-dd@HH-mm-ss")) + QStringLiteral(".Dat");
}

QString BackupService::SafetyCopyName(const QDateTime &at)
{
    return QStringLiteral("AutoBackUpsysdb") + at.toString(QStringLiteral("yyyy-MM-dd@HH-mm-ss")) +
           QStringLiteral(".dat");
}

QString BackupService::DefaultBackupFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Hearthbook备份"));
}

QString BackupService::BackupFolderOr(const QString &remembered)
{
    const QString folder = remembered.trimmed();
    return folder.isEmpty() ? DefaultBackupFolder() : folder;
}

BackupReminder BackupService::ReminderAt(Database &db, const QDate &today)
{
    QVariant last;
    try {
        last = db.scalar(QStringLiteral("SELECT LastBackTime FROM sysinfo LIMIT 1"));
    } catch (const DbError &) {
        // A database from before the column: no backup was ever recorded.
        return BackupReminder::Never;
    }
    const QDate day = QDate::fromString(last.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return BackupReminder::Never;
    return today >= day.addDays(7) ? BackupReminder::Overdue : BackupReminder::None;
}

QString BackupService::RestoreRefusedWhileHeld()
{
    return Failure(RestoreFailed, HeldElsewhere);
}

QString BackupService::livePath() const
{
    return QFileInfo(m_db.path()).absoluteFilePath();
}

QString BackupService::CandidateProblem(const QString &path, const QString &key)
{
    Database db;
    try {
        db.open(path, key, Database::Journal::AsFound);
    } catch (const DbError &e) {
        return QStringLiteral("所选文件不是本系统的数据库，或密码不同（%1）。").arg(e.text());
    }
    try {
        const QStringList check = db.integrityCheck();
        if (check != QStringList{QStringLiteral("ok")})
            return QStringLiteral("所选文件已损坏（%1）。").arg(check.mid(0, 3).join(QStringLiteral("; ")));
        const QStringList problems = StartCheckProblems(db);
        if (!problems.isEmpty())
            return QStringLiteral("所选文件不是完整的本系统数据库（%1）。").arg(problems.join(QStringLiteral("; ")));
    } catch (const DbError &e) {
        return QStringLiteral("所选文件已损坏（%1）。").arg(e.text());
    }
    return {};
}

QString BackupService::takeSafetyCopy(QString *reason)
{
    const QString folder = QFileInfo(livePath()).absolutePath();
    const QDateTime now = AppClock().now();
    QString path = QDir(folder).filePath(SafetyCopyName(now));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(SafetyCopyName(now).replace(QStringLiteral(".dat"),
                                                                  QStringLiteral("-%1.dat").arg(n)));
    const QString problem = CheckedCopy(m_db, path, PlainRename);
    if (!problem.isEmpty()) {
        *reason = QStringLiteral("不能建立安全备份 %1（%2）").arg(path, problem);
        return {};
    }
    return path;
}

BackupOutcome BackupService::backup(const QString &target, Settings *settings)
{
    BackupOutcome out;
    auto fail = [&](const QString &reason) { return Refused(out, BackupFailed, reason); };
    if (target.trimmed().isEmpty())
        return fail(QStringLiteral("没有给出备份文件名。"));
    const QFileInfo info(target);
    if (info.isDir())
        return fail(QStringLiteral("%1 是文件夹，不是文件。").arg(target));
    if (IsLiveFileOrCompanion(target, livePath()))
        return fail(QStringLiteral("不能备份到正在使用的数据库文件本身。"));
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("备份文件夹 %1 不存在。").arg(folder));

    // The copy is written beside the target under a name of its own, checked,
    // and only then takes the target's name: a failure leaves no partial file.
    RemoveLeftoverParts(folder);
    RemoveLeftoverParts(QFileInfo(livePath()).absolutePath());
    const QString problem = CheckedCopy(m_db, target, RenameOver);
    if (!problem.isEmpty())
        return fail(problem);

    if (settings)
        settings->setText(Settings::BackupFolder, folder);
    try {
        m_db.exec(QStringLiteral("UPDATE sysinfo SET LastBackTime = ?"), {AppClock().now()});
    } catch (const DbError &e) {
        return fail(QStringLiteral("备份文件已写好，但不能记录备份时间（%1）。").arg(e.text()));
    }
    out.ok = true;
    out.message = BackupDone;
    return out;
}

// Closes the connection and renames the checked copy temp over the live file
// (its companions gone first). On a refusal the copy is removed and the live
// file, untouched, opened again with its key; the reason names the action.
// On success the connection stays closed for the caller to open.
QString BackupService::swapIn(const QString &temp, const QString &action)
{
    const QString live = livePath();
    const QString key = m_db.key();
    try {
        m_db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const DbError &) {
    }
    m_db.close();
    auto reopen = [&] {
        RemoveWithCompanions(temp);
        try {
            m_db.open(live, key);
        } catch (const DbError &) {
        }
    };
    // With the last connection closed SQLite has folded the log into the file
    // and removed it; a log still there belongs to a connection outside this
    // program, and swapping the file under it would lose its writes.
    if (QFileInfo::exists(live + QStringLiteral("-wal"))) {
        reopen();
        return QStringLiteral("数据库正被其他程序使用，请关闭它后再%1。").arg(action);
    }
    for (const QString &c : Companions)
        QFile::remove(live + c);
    if (!RenameOver(temp, live)) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        reopen();
        return QStringLiteral("不能替换数据库文件（%1），原数据库未改动。").arg(why);
    }
    SyncFile(QFileInfo(live).absolutePath());
    for (const QString &c : Companions)
        QFile::remove(temp + c);
    return {};
}

BackupOutcome BackupService::restore(const QString &source, const QString &sourcePassword)
{
    BackupOutcome out;
    auto fail = [&](const QString &reason) { return Refused(out, RestoreFailed, reason); };
    const QString live = livePath();
    const QFileInfo info(source);
    if (source.trimmed().isEmpty())
        return fail(QStringLiteral("没有选择备份文件。"));
    if (info.isDir())
        return fail(QStringLiteral("%1 是文件夹，不是备份文件。").arg(source));
    if (!info.exists())
        return fail(QStringLiteral("文件 %1 不存在。").arg(source));
    // A named pipe or a device would block the copy or never end it.
    if (!info.isFile())
        return fail(QStringLiteral("所选的 %1 不是普通文件。").arg(source));
    if (IsLiveFileOrCompanion(source, live))
        return fail(QStringLiteral("所选文件就是正在使用的数据库本身。"));
    ExclusiveHold hold(m_lock, live);
    if (!hold.taken)
        return fail(HeldElsewhere);

    // The file that is checked is the file that is swapped in: a private copy
    // in the data folder, so the rename stays on one file system.
    const QString folder = QFileInfo(live).absolutePath();
    RemoveLeftoverParts(folder);
    const QString temp = PartFilePath(folder, QFileInfo(live).fileName());
    const QString copyProblem = CopyBytes(source, temp);
    if (!copyProblem.isEmpty())
        return fail(copyProblem);
    // A backup under another key than the book's is written under the book's.
    QString sourceKey = m_db.key();
    const QByteArray sourceSalt = BookKey::FileSalt(temp);
    if (!BookKey::IsPasswordSalt(sourceSalt)) {
        sourceKey = DatabaseKey();
    } else if (!m_db.key().endsWith(QString::fromLatin1(sourceSalt.toHex()) + QLatin1Char('\''))) {
        out.needsPassword = true;
        if (sourcePassword.isEmpty()) {
            RemoveWithCompanions(temp);
            return fail(QStringLiteral("所选备份设有另外的数据库密码，请输入它的密码。"));
        }
        sourceKey = BookKey::Derive(sourcePassword, sourceSalt);
        try {
            Database probe;
            probe.open(temp, sourceKey, Database::Journal::AsFound);
        } catch (const DbError &) {
            RemoveWithCompanions(temp);
            return fail(BookKey::WrongPassword + QStringLiteral("：所选备份不能用这个密码打开。"));
        }
        out.needsPassword = false;
    }
    if (sourceKey != m_db.key()) {
        const QString problem = CandidateProblem(temp, sourceKey);
        if (!problem.isEmpty()) {
            RemoveWithCompanions(temp);
            return fail(problem);
        }
        const QString rekeyed = PartFilePath(folder, QFileInfo(live).fileName());
        try {
            Database from;
            from.open(temp, sourceKey, Database::Journal::AsFound);
            from.exportTo(rekeyed, m_db.key());
        } catch (const DbError &e) {
            RemoveWithCompanions(temp);
            RemoveWithCompanions(rekeyed);
            return fail(QStringLiteral("不能写入 %1（%2）。").arg(folder, e.text()));
        }
        RemoveWithCompanions(temp);
        if (!PlainRename(rekeyed, temp)) {
            RemoveWithCompanions(rekeyed);
            return fail(QStringLiteral("不能写入 %1。").arg(folder));
        }
    }
    const QString problem = CandidateProblem(temp, m_db.key());
    if (!problem.isEmpty()) {
        RemoveWithCompanions(temp);
        return fail(problem);
    }

    QString reason;
    out.safetyCopy = takeSafetyCopy(&reason);
    if (out.safetyCopy.isEmpty()) {
        RemoveWithCompanions(temp);
        return fail(reason);
    }

    const QString key = m_db.key();
    // A backup records its time only after the copy is written, so the copy
    // never knows of itself: the book it replaces keeps the later time.
    const QDateTime lastBackup = LastBackupTime(m_db);
    if (const QString reason = swapIn(temp, QStringLiteral("恢复")); !reason.isEmpty())
        return fail(reason);
    try {
        m_db.open(live, key);
    } catch (const DbError &e) {
        return fail(QStringLiteral("恢复后不能打开数据库（%1），恢复前的数据库保存在 %2。").arg(e.text(), out.safetyCopy));
    }
    if (lastBackup.isValid() && !(LastBackupTime(m_db) >= lastBackup)) {
        try {
            m_db.exec(QStringLiteral("UPDATE sysinfo SET LastBackTime = ?"), {lastBackup});
        } catch (const DbError &) {
            // The restore stands; the exit reminder may ask once too often.
        }
    }
    out.ok = true;
    out.message = RestoreDone;
    return out;
}

BackupOutcome BackupService::changePassword(const QString &newPassword)
{
    BackupOutcome out;
    auto fail = [&](const QString &reason) { return Refused(out, PasswordFailed, reason); };
    const QString live = livePath();
    ExclusiveHold hold(m_lock, live);
    if (!hold.taken)
        return fail(HeldElsewhere);
    const QString folder = QFileInfo(live).absolutePath();
    RemoveLeftoverParts(folder);

    // The copy under the new key, beside the book so that the rename stays on
    // one file system.
    const QString temp = PartFilePath(folder, QFileInfo(live).fileName());
    QString newKey;
    for (int attempt = 0; attempt < 4; ++attempt) {
        newKey = BookKey::NewKey(newPassword);
        if (newKey.isEmpty())
            return fail(QStringLiteral("不能由密码生成密钥（内存不足）。"));
        try {
            m_db.exportTo(temp, newKey);
        } catch (const DbError &e) {
            RemoveWithCompanions(temp);
            return fail(QStringLiteral("不能写入 %1（%2）。").arg(folder, e.text()));
        }
        // A book without a password must never look like one with: the
        // engine chose its salt at random.
        if (!newPassword.isEmpty() || !BookKey::HasPassword(temp))
            break;
        RemoveWithCompanions(temp);
    }
    if (!QFileInfo::exists(temp))
        return fail(QStringLiteral("不能写入 %1。").arg(folder));

    // The copy opens with the key the new password gives from the copy's own
    // salt, passes the checks and holds every row of the book.
    if (!newPassword.isEmpty() && !newKey.endsWith(QString::fromLatin1(BookKey::FileSalt(temp).toHex()) + QLatin1Char('\''))) {
        RemoveWithCompanions(temp);
        return fail(QStringLiteral("副本校验失败：副本的密钥参数不对"));
    }
    if (const QString reason = installRewrite(temp, newKey, m_db.pageSize(), QStringLiteral("设置密码"),
                                              QStringLiteral("设置密码后不能打开数据库（%1）。"));
        !reason.isEmpty())
        return fail(reason);
    out.ok = true;
    out.message = newPassword.isEmpty() ? PasswordRemoved : PasswordSet;
    return out;
}

BackupOutcome BackupService::convertPageSize()
{
    BackupOutcome out;
    auto fail = [&](const QString &reason) { return Refused(out, PageSizeFailed, reason); };
    if (m_db.pageSize() == Database::PageSize) {
        out.ok = true;
        return out;
    }
    const QString live = livePath();
    ExclusiveHold hold(m_lock, live);
    if (!hold.taken)
        return fail(HeldElsewhere);
    const QString folder = QFileInfo(live).absolutePath();
    RemoveLeftoverParts(folder);
    // The same key: a password book's raw key carries its salt, which the
    // copy takes as its own, so the same password opens it.
    const QString key = m_db.key();
    const bool password = BookKey::HasPassword(live);
    const QString temp = PartFilePath(folder, QFileInfo(live).fileName());
    for (int attempt = 0; attempt < 4; ++attempt) {
        try {
            m_db.exportTo(temp, key, Database::PageSize);
        } catch (const DbError &e) {
            RemoveWithCompanions(temp);
            return fail(QStringLiteral("不能写入 %1（%2）。").arg(folder, e.text()));
        }
        // A book without a password gets a new random salt, which must not
        // look like a password's.
        if (password || !BookKey::HasPassword(temp))
            break;
        RemoveWithCompanions(temp);
    }
    if (!QFileInfo::exists(temp))
        return fail(QStringLiteral("不能写入 %1。").arg(folder));
    if (password && BookKey::FileSalt(temp) != BookKey::FileSalt(live)) {
        RemoveWithCompanions(temp);
        return fail(QStringLiteral("副本校验失败：副本的密钥参数不对"));
    }
    if (const QString reason = installRewrite(temp, key, Database::PageSize, QStringLiteral("升级"),
                                              QStringLiteral("转换后不能打开数据库（%1）。"));
        !reason.isEmpty())
        return fail(reason);
    out.ok = true;
    return out;
}

// The copy temp of the book, written under key at pageSize: checked (it opens
// with key at that page size, passes the checks and holds every table, column
// and row of the book), then renamed over the book, and the connection
// reopened with key. The reason when it failed (reopenFailure when the book
// did not open afterwards), the copy then gone and the book as it was.
QString BackupService::installRewrite(const QString &temp, const QString &key, int pageSize, const QString &action,
                                      const QString &reopenFailure)
{
    QString problem = CandidateProblem(temp, key);
    if (problem.isEmpty()) {
        try {
            Database copy;
            copy.open(temp, key, Database::Journal::AsFound);
            if (copy.pageSize() != pageSize)
                problem = QStringLiteral("副本的页面大小是 %1，不是 %2").arg(copy.pageSize()).arg(pageSize);
            if (problem.isEmpty())
                problem = SchemaDifference(m_db, copy);
            for (const QString &table : m_db.tables()) {
                if (!problem.isEmpty())
                    break;
                // Names come from the book's own catalogue.
                const QString count = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
                if (copy.scalar(count) != m_db.scalar(count))
                    problem = QStringLiteral("副本中数据表 %1 的行数不同").arg(table);
            }
        } catch (const DbError &e) {
            problem = e.text();
        }
    }
    if (!problem.isEmpty()) {
        RemoveWithCompanions(temp);
        return QStringLiteral("副本校验失败：%1").arg(problem);
    }
    SyncFile(temp);

    if (const QString reason = swapIn(temp, action); !reason.isEmpty())
        return reason;
    try {
        m_db.open(livePath(), key);
    } catch (const DbError &e) {
        return reopenFailure.arg(e.text());
    }
    return {};
}

BackupOutcome BackupService::initialise(const QStringList &boxes)
{
    BackupOutcome out;
    auto fail = [&](const QString &reason) { return Refused(out, InitFailed, reason); };
    const QString live = livePath();
    ExclusiveHold hold(m_lock, live);
    if (!hold.taken)
        return fail(HeldElsewhere);

    QString reason;
    out.safetyCopy = takeSafetyCopy(&reason);
    if (out.safetyCopy.isEmpty())
        return fail(reason);

    for (const InitTable &t : InitTables()) {
        if (!boxes.contains(t.box))
            continue;
        try {
            Transaction tx(m_db);
            // Table names come from the fixed list above, never from input.
            m_db.exec(QStringLiteral("DELETE FROM \"%1\"").arg(t.table));
            m_db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {t.table});
            // A gift and the income or expense generated from it point at each
            // other; the side that stays loses its link, so that a new record
            // under a reused number never finds an old partner.
            for (const LinkClear &link : LinksOf(t.table))
                if (m_db.hasColumn(link.table, link.column))
                    m_db.exec(QStringLiteral("UPDATE \"%1\" SET \"%2\" = NULL WHERE \"%2\" IS NOT NULL")
                                  .arg(link.table, link.column));
            tx.commit();
        } catch (const DbError &e) {
            out.failures << QStringLiteral("%1（%2）").arg(t.failure, e.text());
        }
    }
    out.ok = out.failures.isEmpty();
    out.message = out.ok ? InitDone : out.failures.join(QLatin1Char('\n'));
    if (!out.ok)
        out.reason = out.message;
    return out;
}
