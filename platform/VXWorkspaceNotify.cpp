#include "platform/VXWorkspaceNotify.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

namespace vx {

bool touchModificationTime(const QString &path)
{
    const struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), now, AT_SYMLINK_NOFOLLOW) == 0;
}

void notifyFilesChanged(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QStringList urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path).toString();
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), QStringLiteral("org.kde.KDirNotify"),
                                                     QStringLiteral("FilesChanged"));
    signal << urls;
    bus.send(signal);
}

} // namespace vx
