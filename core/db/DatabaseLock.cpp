/*
 * Keeps one descriptor on the lock file beside a database and takes flock locks on it without
 * waiting. openFor reuses the descriptor for the same file and otherwise releases it before
 * opening another. m_wasShared records whether endExclusive falls back to a shared lock, and
 * release closes the descriptor, which drops whatever lock it held.
 */
#include "core/db/DatabaseLock.h"
#include "core/settings/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DatabaseLock::~DatabaseLock()
{
    release();
}

QString DatabaseLock::lockPathFor(const QString &databasePath)
{
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".lock");
}

bool DatabaseLock::openFor(const QString &databasePath)
{
    const QString path = lockPathFor(databasePath);
    if (m_fd >= 0 && path == m_path)
        return true;
    release();
    // The lock file stays: removing it would let two holders lock two files.
    if (!QFileInfo::exists(path))
        CreatePrivateFile(path);
    const QByteArray p = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail when the lock path is a symbolic link, and O_CLOEXEC keeps
    // the descriptor out of programs this process starts.
    m_fd = ::open(p.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0)
        return false;
    m_path = path;
    return true;
}

bool DatabaseLock::holdShared(const QString &databasePath)
{
    if (!openFor(databasePath))
        return false;
    m_wasShared = ::flock(m_fd, LOCK_SH | LOCK_NB) == 0;
    return m_wasShared;
}

bool DatabaseLock::takeExclusive(const QString &databasePath)
{
    // Read before openFor, which clears m_wasShared when it switches files, so a shared lock
    // counts only when it is on this same file.
    const bool hadLock = m_fd >= 0 && lockPathFor(databasePath) == m_path && m_wasShared;
    if (!openFor(databasePath))
        return false;
    m_wasShared = hadLock;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    // A refused conversion may have dropped the shared lock: take it again.
    if (m_wasShared)
        ::flock(m_fd, LOCK_SH | LOCK_NB);
    return false;
}

void DatabaseLock::endExclusive()
{
    if (m_fd < 0)
        return;
    if (m_wasShared)
        ::flock(m_fd, LOCK_SH | LOCK_NB);
    else
        release();
}

void DatabaseLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing the last descriptor drops the lock
        m_fd = -1;
    }
    m_path.clear();
    m_wasShared = false;
}
