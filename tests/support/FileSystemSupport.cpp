#include "support/FileSystemSupport.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxtest {

namespace {

bool setImmutableFlag(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool setReadOnly(const QString &path, bool readOnly)
{
    const mode_t mode = QFileInfo(path).isDir() ? 0555 : 0444;
    if (!readOnly && geteuid() == 0 && !setImmutableFlag(path, false))
        return false;
    if (::chmod(QFile::encodeName(path).constData(), readOnly ? mode : mode | 0200) != 0)
        return false;
    return !(readOnly && geteuid() == 0) || setImmutableFlag(path, true);
}

} // namespace vxtest
