/*
 * Creates folders and files with owner-only rights and narrows the rights of existing ones,
 * through POSIX calls on each path's local encoding.
 */
#include "core/PrivateFiles.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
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
    // Recursion stops at the root, whose parent path is itself.
    if (parent != absolute && !MakePrivateFolder(parent))
        return false;
    const QByteArray p = QFile::encodeName(absolute);
    // EEXIST is tolerated when the folder appeared meanwhile; the final isDir check then decides.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(absolute).isDir();
}

bool CreatePrivateFile(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    // O_EXCL with O_CREAT fails on any existing path, a symbolic link included, so no older file
    // is taken over.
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
    // Symbolic links are skipped, so chmod, which follows links, never changes a target.
    if (::lstat(p.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return;
    if ((st.st_mode & 077) != 0)
        ::chmod(p.constData(), st.st_mode & 07700);
}

bool RestrictOpenFile(QFileDevice &file)
{
    const int fd = file.handle();
    return fd >= 0 && ::fchmod(fd, 0600) == 0;
}
