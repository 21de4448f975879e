#include "platform/VXDirectoryFile.h"

#include <QFile>

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kGroup = "Desktop Entry";
constexpr const char *kIconKey = "Icon";
constexpr const char *kMarkerKey = "X-Pictavo-Created";
constexpr qint64 kMaxFileSize = 1 << 20;

bool failWith(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

void VXDirectoryFile::KeyFileFree::operator()(GKeyFile *file) const { g_key_file_free(file); }

VXDirectoryFile::VXDirectoryFile(const QString &folder)
    : m_folder(folder), m_path(folder + QStringLiteral("/.directory")), m_keys(g_key_file_new())
{
}

VXDirectoryFile::~VXDirectoryFile() = default;

bool VXDirectoryFile::load(QString *error)
{
    m_keys.reset(g_key_file_new());
    m_exists = false;
    const QByteArray path = QFile::encodeName(m_path);

    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        return failWith(error, QStringLiteral("%1: %2").arg(m_path, errnoText()));
    }
    if (S_ISLNK(st.st_mode))
        return failWith(error, QStringLiteral("%1 is a symbolic link").arg(m_path));
    if (!S_ISREG(st.st_mode))
        return failWith(error, QStringLiteral("%1 is not a regular file").arg(m_path));

    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failWith(error, QStringLiteral("%1: %2").arg(m_path, errnoText()));
    QByteArray data;
    bool readOk = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileSize;
    if (readOk) {
        data.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        data.truncate(done);
        readOk = done == st.st_size;
    }
    ::close(fd);
    if (!readOk)
        return failWith(error, QStringLiteral("%1 cannot be read").arg(m_path));

    GError *gerror = nullptr;
    if (!g_key_file_load_from_data(m_keys.get(), data.constData(), gsize(data.size()),
                                   GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                                   &gerror)) {
        const QString why = QString::fromUtf8(gerror->message);
        g_error_free(gerror);
        m_keys.reset(g_key_file_new());
        return failWith(error, QStringLiteral("%1 is not a key file: %2").arg(m_path, why));
    }
    m_exists = true;
    m_mode = st.st_mode & 07777;
    return true;
}

QString VXDirectoryFile::icon() const
{
    gchar *value = g_key_file_get_string(m_keys.get(), kGroup, kIconKey, nullptr);
    const QString icon = value ? QString::fromUtf8(value) : QString();
    g_free(value);
    return icon;
}

void VXDirectoryFile::setIcon(const QString &icon)
{
    g_key_file_set_string(m_keys.get(), kGroup, kIconKey, icon.toUtf8().constData());
}

void VXDirectoryFile::removeIcon()
{
    g_key_file_remove_key(m_keys.get(), kGroup, kIconKey, nullptr);
}

bool VXDirectoryFile::isCreatedByUs() const
{
    return g_key_file_get_boolean(m_keys.get(), kGroup, kMarkerKey, nullptr);
}

void VXDirectoryFile::markCreatedByUs()
{
    g_key_file_set_boolean(m_keys.get(), kGroup, kMarkerKey, TRUE);
}

bool VXDirectoryFile::holdsNothingElse() const
{
    GKeyFile *copy = g_key_file_new();
    gsize length = 0;
    gchar *data = g_key_file_to_data(m_keys.get(), &length, nullptr);
    g_key_file_load_from_data(copy, data, length,
                              GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS), nullptr);
    g_free(data);
    g_key_file_remove_key(copy, kGroup, kMarkerKey, nullptr);
    data = g_key_file_to_data(copy, &length, nullptr);
    const QByteArray rest = QByteArray(data, qsizetype(length)).trimmed();
    g_free(data);
    g_key_file_free(copy);
    return rest.isEmpty() || rest == QByteArray("[") + kGroup + "]";
}

bool VXDirectoryFile::save(QString *error)
{
    const QByteArray path = QFile::encodeName(m_path);
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return failWith(error, QStringLiteral("%1 is no longer a regular file").arg(m_path));

    gsize length = 0;
    gchar *data = g_key_file_to_data(m_keys.get(), &length, nullptr);
    QByteArray temp = QFile::encodeName(m_folder + QStringLiteral("/.directory.XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        g_free(data);
        return failWith(error, QStringLiteral("cannot write in %1: %2").arg(m_folder, errnoText()));
    }
    bool ok = ::fchmod(fd, mode_t(m_mode)) == 0 && writeAll(fd, data, length) && ::fsync(fd) == 0;
    QString why = ok ? QString() : errnoText();
    g_free(data);
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errnoText();
    }
    if (ok && ::rename(temp.constData(), path.constData()) != 0) {
        ok = false;
        why = errnoText();
    }
    if (!ok) {
        ::unlink(temp.constData());
        return failWith(error, QStringLiteral("cannot write %1: %2").arg(m_path, why));
    }
    m_exists = true;
    return true;
}

bool VXDirectoryFile::remove(QString *error)
{
    const QByteArray path = QFile::encodeName(m_path);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT ? true : failWith(error, QStringLiteral("%1: %2").arg(m_path, errnoText()));
    if (!S_ISREG(st.st_mode))
        return failWith(error, QStringLiteral("%1 is no longer a regular file").arg(m_path));
    if (::unlink(path.constData()) != 0)
        return failWith(error, QStringLiteral("cannot remove %1: %2").arg(m_path, errnoText()));
    m_exists = false;
    return true;
}
