#include "platform/VXCustomIconStore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace vx {

QString customIconStoreFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Pictavo/custom-icons");
}

} // namespace vx

VXCustomIconStore::VXCustomIconStore(const QString &folder)
    : m_folder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
{
}

QString VXCustomIconStore::storeIcon(const QImage &icon, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    if (icon.isNull())
        return fail(QStringLiteral("no icon image"));

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(icon))
            return fail(QStringLiteral("cannot encode the icon as PNG: %1").arg(writer.errorString()));
    }

    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex()) + QStringLiteral(".png");
    const QString path = m_folder + QLatin1Char('/') + name;

    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == png.size() && existing.readAll() == png)
        return path;
    existing.close();

    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("cannot create the icon store %1").arg(m_folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return path;
}

bool VXCustomIconStore::contains(const QString &path) const
{
    static const QRegularExpression storedName(QStringLiteral("^[0-9a-f]{64}\\.png$"));
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return false;
    const QFileInfo info(QDir::cleanPath(path));
    return info.absolutePath() == m_folder && storedName.match(info.fileName()).hasMatch();
}
