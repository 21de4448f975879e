#include "platform/VXCustomIconMetadata.h"

#include <QFile>

#include <gio/gio.h>

#include <memory>

namespace vx {

namespace {

constexpr const char *kAttribute = "metadata::custom-icon";

struct ObjectUnref { void operator()(gpointer p) const { g_object_unref(p); } };
using FilePtr = std::unique_ptr<GFile, ObjectUnref>;
using InfoPtr = std::unique_ptr<GFileInfo, ObjectUnref>;

FilePtr fileFor(const QString &path)
{
    return FilePtr(g_file_new_for_path(QFile::encodeName(path).constData()));
}

CustomIconMetadataResult resultOf(gboolean ok, GError *error)
{
    CustomIconMetadataResult result;
    if (ok) {
        result.status = CustomIconMetadataResult::Done;
    } else {
        result.status = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED)
            ? CustomIconMetadataResult::Unsupported : CustomIconMetadataResult::Failed;
        result.error = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    }
    g_clear_error(&error);
    return result;
}

} // namespace

CustomIconMetadataResult setCustomIconMetadata(const QString &path, const QString &iconFile)
{
    GError *error = nullptr;
    gchar *uri = g_filename_to_uri(QFile::encodeName(iconFile).constData(), nullptr, &error);
    if (!uri)
        return resultOf(FALSE, error);
    const FilePtr file = fileFor(path);
    const gboolean ok = g_file_set_attribute_string(file.get(), kAttribute, uri,
                                                    G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, &error);
    g_free(uri);
    return resultOf(ok, error);
}

CustomIconMetadataResult clearCustomIconMetadata(const QString &path)
{
    GError *error = nullptr;
    const FilePtr file = fileFor(path);
    const gboolean ok = g_file_set_attribute(file.get(), kAttribute, G_FILE_ATTRIBUTE_TYPE_INVALID, nullptr,
                                             G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, &error);
    return resultOf(ok, error);
}

QString customIconMetadataURI(const QString &path)
{
    const FilePtr file = fileFor(path);
    const InfoPtr info(g_file_query_info(file.get(), kAttribute, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS,
                                         nullptr, nullptr));
    if (!info)
        return {};
    const char *uri = g_file_info_get_attribute_string(info.get(), kAttribute);
    return uri ? QString::fromUtf8(uri) : QString();
}

QString customIconMetadataFile(const QString &path)
{
    const QString uri = customIconMetadataURI(path);
    if (uri.isEmpty())
        return {};
    gchar *filename = g_filename_from_uri(uri.toUtf8().constData(), nullptr, nullptr);
    if (!filename)
        return {};
    const QString result = QFile::decodeName(filename);
    g_free(filename);
    return result;
}

} // namespace vx
