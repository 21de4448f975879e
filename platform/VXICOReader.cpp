#include "platform/VXICOReader.h"

#include "platform/VXBitmap.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <climits>
#include <optional>

namespace vx {

namespace {

constexpr int kDirHeaderSize = 6;
constexpr int kDirEntrySize = 16;
constexpr int kBitmapInfoHeaderSize = 40;
constexpr int kAllocationLimitMiB = 256;
const QByteArray kPNGSignature("\x89PNG\r\n\x1a\n", 8);

quint16 u16(const QByteArray &d, qsizetype at) { return qFromLittleEndian<quint16>(d.constData() + at); }
quint32 u32(const QByteArray &d, qsizetype at) { return qFromLittleEndian<quint32>(d.constData() + at); }
qint32 s32(const QByteArray &d, qsizetype at) { return qFromLittleEndian<qint32>(d.constData() + at); }

bool decodableSize(int w, int h)
{
    return w >= 1 && h >= 1 && w <= kICOMaxDecodeSide && h <= kICOMaxDecodeSide;
}

QImage decodeWithQt(const QByteArray &data, const char *format)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(kAllocationLimitMiB);
    const QImage image = reader.read();
    if (image.isNull() || !decodableSize(image.width(), image.height()))
        return {};
    return toEngineFormat(image);
}

// 24- and 32-bit uncompressed DIBs; nothing for other forms.
std::optional<QImage> decodeTrueColourDIB(const QByteArray &p)
{
    if (p.size() < kBitmapInfoHeaderSize)
        return std::nullopt;
    const quint32 headerSize = u32(p, 0);
    const qint32 w = s32(p, 4);
    const qint32 doubledHeight = s32(p, 8);
    const int bpp = u16(p, 14);
    const quint32 compression = u32(p, 16);
    const quint32 coloursUsed = u32(p, 32);
    if ((bpp != 32 && bpp != 24) || compression != 0 || headerSize < quint32(kBitmapInfoHeaderSize)
        || doubledHeight <= 0)
        return std::nullopt;
    const int h = doubledHeight / 2;
    if (!decodableSize(w, h) || coloursUsed > 256)
        return QImage();

    const qint64 colourStride = ((qint64(w) * bpp + 31) / 32) * 4;
    const qint64 maskStride = ((qint64(w) + 31) / 32) * 4;
    const qint64 colourAt = qint64(headerSize) + qint64(coloursUsed) * 4;
    const qint64 maskAt = colourAt + colourStride * h;
    const bool hasMask = maskAt + maskStride * h <= p.size();
    if (maskAt > p.size() || (bpp == 24 && !hasMask))
        return QImage();

    const auto maskedOut = [&](int x, int rowFromBottom) {
        if (!hasMask)
            return false;
        const quint8 byte = quint8(p.at(maskAt + maskStride * rowFromBottom + x / 8));
        return (byte & (0x80 >> (x % 8))) != 0;
    };

    QImage out(w, h, QImage::Format_ARGB32);
    if (out.isNull())
        return QImage();
    bool anyAlpha = false;
    for (int r = 0; r < h; ++r) {
        const uchar *src = reinterpret_cast<const uchar *>(p.constData() + colourAt + colourStride * r);
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(h - 1 - r));
        for (int x = 0; x < w; ++x) {
            const uchar *px = src + x * (bpp / 8);
            const int alpha = bpp == 32 ? px[3] : (maskedOut(x, r) ? 0 : 255);
            anyAlpha = anyAlpha || (bpp == 32 && alpha != 0);
            dst[x] = qRgba(px[2], px[1], px[0], alpha);
        }
    }
    // Older 32-bit entries leave the alpha bytes at zero and rely on the mask.
    if (bpp == 32 && !anyAlpha) {
        for (int r = 0; r < h; ++r) {
            QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(h - 1 - r));
            for (int x = 0; x < w; ++x)
                dst[x] = (dst[x] & 0x00FFFFFFu) | (maskedOut(x, r) ? 0u : 0xFF000000u);
        }
    }
    return toEngineFormat(out);
}

} // namespace

ICOImageSource::ICOImageSource(const QByteArray &data)
{
    if (data.size() < kDirHeaderSize || u16(data, 0) != 0 || u16(data, 2) != 1)
        return;
    const int n = u16(data, 4);
    if (data.size() < kDirHeaderSize + qint64(kDirEntrySize) * n)
        return;

    QList<ICOEntry> entries;
    QList<Info> infos;
    for (int i = 0; i < n; ++i) {
        const qsizetype at = kDirHeaderSize + qsizetype(kDirEntrySize) * i;
        ICOEntry entry;
        entry.width = quint8(data.at(at)) == 0 ? 256 : quint8(data.at(at));
        entry.height = quint8(data.at(at + 1)) == 0 ? 256 : quint8(data.at(at + 1));
        entry.colorCount = quint8(data.at(at + 2));
        entry.planes = u16(data, at + 4);
        entry.bitCount = u16(data, at + 6);
        const quint32 size = u32(data, at + 8);
        const quint32 offset = u32(data, at + 12);
        if (size == 0 || offset < quint32(kDirHeaderSize + kDirEntrySize * n)
            || qint64(offset) + qint64(size) > data.size())
            return;
        entry.payload = data.mid(offset, size);

        Info info;
        info.width = entry.width;
        info.height = entry.height;
        const QByteArray &p = entry.payload;
        if (p.startsWith(kPNGSignature)) {
            info.png = true;
            if (p.size() >= 25 && p.mid(12, 4) == "IHDR") {
                info.width = int(qMin<quint32>(qFromBigEndian<quint32>(p.constData() + 16), INT_MAX));
                info.height = int(qMin<quint32>(qFromBigEndian<quint32>(p.constData() + 20), INT_MAX));
                info.bitsPerComponent = quint8(p.at(24)) == 16 ? 16 : 8;
            }
        } else if (p.size() >= kBitmapInfoHeaderSize && u32(p, 0) >= quint32(kBitmapInfoHeaderSize)) {
            const qint32 w = s32(p, 4);
            const qint32 h2 = s32(p, 8);
            if (w > 0 && h2 > 1) {
                info.width = w;
                info.height = h2 / 2;
            }
        }
        entries.append(std::move(entry));
        infos.append(info);
    }
    m_entries = std::move(entries);
    m_infos = std::move(infos);
}

bool ICOImageSource::isPNG(int index) const { return m_infos.at(index).png; }

int ICOImageSource::pixelWidth(int index) const { return m_infos.at(index).width; }

int ICOImageSource::pixelHeight(int index) const { return m_infos.at(index).height; }

int ICOImageSource::bitsPerComponent(int index) const { return m_infos.at(index).bitsPerComponent; }

QImage ICOImageSource::image(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const Info &info = m_infos.at(index);
    if (!decodableSize(info.width, info.height))
        return {};
    const ICOEntry &e = m_entries.at(index);
    if (info.png)
        return decodeWithQt(e.payload, "png");
    if (std::optional<QImage> image = decodeTrueColourDIB(e.payload))
        return *image;
    // Palette and other bitmap forms: hand a one-entry file to Qt's reader.
    return decodeWithQt(assembleICO({e}), "ico");
}

} // namespace vx
