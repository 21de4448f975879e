#include "iconutil/ICNSWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace vx {

namespace {

constexpr std::array<IconsetEntry, 10> kEntries{{
    {"icon_16x16.png", "icp4", 16},
    {"icon_16x16@2x.png", "ic11", 32},
    {"icon_32x32.png", "icp5", 32},
    {"icon_32x32@2x.png", "ic12", 64},
    {"icon_128x128.png", "ic07", 128},
    {"icon_128x128@2x.png", "ic13", 256},
    {"icon_256x256.png", "ic08", 256},
    {"icon_256x256@2x.png", "ic14", 512},
    {"icon_512x512.png", "ic09", 512},
    {"icon_512x512@2x.png", "ic10", 1024},
}};

// Far above any honest 1024 x 1024 PNG.
constexpr qint64 kMaxEntryBytes = 64 << 20;

const QByteArray kPNGSignature("\x89PNG\r\n\x1a\n", 8);

void appendBigEndian32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The element data of one entry, or the reason it is refused.
QString readEntry(const QFileInfo &info, const IconsetEntry &entry, QByteArray *data)
{
    if (info.isSymLink() || !info.isFile())
        return QStringLiteral("is not a regular file");
    if (info.size() > kMaxEntryBytes)
        return QStringLiteral("is too large");
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(file.errorString());
    *data = file.readAll();
    if (!data->startsWith(kPNGSignature))
        return QStringLiteral("is not a PNG image");

    QBuffer buffer(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(64);
    const QSize size = reader.size();
    if (!size.isValid())
        return QStringLiteral("cannot be decoded: %1").arg(reader.errorString());
    if (size != QSize(entry.pixels, entry.pixels))
        return QStringLiteral("is %1 x %2 pixels, its name says %3 x %3")
            .arg(size.width()).arg(size.height()).arg(entry.pixels);
    if (reader.read().isNull())
        return QStringLiteral("cannot be decoded: %1").arg(reader.errorString());
    return {};
}

} // namespace

std::span<const IconsetEntry> iconsetEntries() { return kEntries; }

QByteArray encodeICNS(const QList<ICNSElement> &elements)
{
    QByteArray body;
    for (const ICNSElement &element : elements) {
        body.append(element.type.left(4).leftJustified(4, ' '));
        appendBigEndian32(body, quint32(element.data.size() + 8));
        body.append(element.data);
    }
    QByteArray out("icns");
    appendBigEndian32(out, quint32(body.size() + 8));
    return out + body;
}

IconsetContents readIconset(const QString &folder)
{
    IconsetContents contents;
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        contents.errors << QStringLiteral("%1 is not a folder").arg(folder);
        return contents;
    }

    const QFileInfoList found = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QList<std::pair<int, ICNSElement>> read;
    for (const QFileInfo &info : found) {
        const QString name = info.fileName();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        int index = -1;
        for (int i = 0; i < int(kEntries.size()); ++i)
            if (name == QLatin1String(kEntries[size_t(i)].fileName))
                index = i;
        if (index < 0) {
            contents.errors << QStringLiteral("%1: unknown entry (not an icon-set image name)").arg(name);
            continue;
        }
        QByteArray data;
        const QString problem = readEntry(info, kEntries[size_t(index)], &data);
        if (!problem.isEmpty()) {
            contents.errors << QStringLiteral("%1 %2").arg(name, problem);
            continue;
        }
        read.append({index, ICNSElement{QByteArray(kEntries[size_t(index)].type), data}});
    }
    if (read.isEmpty() && contents.errors.isEmpty())
        contents.errors << QStringLiteral("%1 holds no icon images").arg(folder);
    if (!contents.errors.isEmpty())
        return contents;

    std::sort(read.begin(), read.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[index, element] : read)
        contents.elements << element;
    return contents;
}

} // namespace vx
