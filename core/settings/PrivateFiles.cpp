/*
 * Creates folders and files that only their owner can read, narrows the rights of paths that
 * already exist, and names and later removes the part files that copies are written under. The
 * process id in each part name is what lets RemoveLeftoverParts tell a dead writer's files from a
 * live one's.
 */
#include "core/settings/PrivateFiles.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool MakePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // Walk down from the deepest existing level, creating each missing one.
    const QString parent = QFileInfo(absolute).path();
    // The check against the path itself ends the recursion at the root, whose parent is itself.
    if (parent != absolute && !MakePrivateFolder(parent))
        return false;
    const QByteArray p = QFile::encodeName(absolute);
    // EEXIST is accepted because another process may create the level after the isDir check; the
    // final isDir check still fails if what exists there is a file.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(absolute).isDir();
}

bool CreatePrivateFile(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    // O_EXCL makes an existing path fail instead of being opened and reused.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The process's umask can only take rights away; 0600 is what it keeps.
    ::close(fd);
    return true;
}

void NarrowToOwner(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st;
    // A symbolic link is left alone, so chmod never follows it to a file elsewhere.
    if (::lstat(p.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return;
    // The mask 07700 keeps the owner's bits and the setuid, setgid and sticky bits, and clears the
    // group's and others' bits: 0644 becomes 0600 and 0755 becomes 0700.
    if ((st.st_mode & 077) != 0)
        ::chmod(p.constData(), st.st_mode & 07700);
}

bool RestrictOpenFile(QFileDevice &file)
{
    const int fd = file.handle();
    return fd >= 0 && ::fchmod(fd, 0600) == 0;
}

QString PartFilePath(const QString &folder, const QString &base)
{
    // The loop tries new random names until one has nothing at it, not even a dangling link; for
    // example, pid 4321 with random 0x1a2b gives ".<base>.4321-00001a2b.part".
    for (;;) {
        const QString name = QStringLiteral(".%1.%2-%3.part")
                                 .arg(base)
                                 .arg(qint64(::getpid()))
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = QDir(folder).filePath(name);
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return path;
    }
}

void RemoveLeftoverParts(const QString &folder)
{
    static const QRegularExpression part(QStringLiteral("^\\..+\\.(\\d+)-[0-9a-f]{8}\\.part(-wal|-shm|-journal)?$"));
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".*.part"), QStringLiteral(".*.part-*")},
                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = part.match(name);
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        // kill with signal 0 only probes; only ESRCH proves the writer is gone, while EPERM means
        // it runs under another user and its files stay. A pid of zero or below is skipped because
        // kill would address a process group.
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        ::unlink(QFile::encodeName(QDir(folder).filePath(name)).constData());
    }
}
