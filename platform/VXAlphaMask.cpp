#include "platform/VXAlphaMask.h"

namespace vx {

namespace {

// Where each pixel's alpha byte sits, for the formats read directly; -1 for
// the others, which go through Alpha8.
int alphaByteOffset(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Alpha8:
        return 0;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return 3;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0;
    default:
        return -1;
    }
}

} // namespace

QImage maskFromAlphaChannel(const QImage &image, int threshold)
{
    if (image.isNull())
        return {};
    int offset = alphaByteOffset(image.format());
    // Alpha8 keeps the alpha as its only sample, whatever the source format.
    const QImage alpha = offset >= 0 ? image : image.convertToFormat(QImage::Format_Alpha8);
    if (offset < 0)
        offset = 0;
    const int step = alpha.depth() / 8;
    QImage mask(alpha.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        return {};
    const int w = alpha.width(), h = alpha.height();
    for (int y = 0; y < h; ++y) {
        const uchar *src = alpha.constScanLine(y) + offset;
        uchar *dst = mask.scanLine(y);
        if (step == 1) {
            for (int x = 0; x < w; ++x)
                dst[x] = src[x] < threshold ? 255 : 0;
        } else {
            for (int x = 0; x < w; ++x)
                dst[x] = src[4 * x] < threshold ? 255 : 0;
        }
    }
    return mask;
}

} // namespace vx
