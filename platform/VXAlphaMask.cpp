#include "platform/VXAlphaMask.h"

namespace vx {

QImage maskFromAlphaChannel(const QImage &image, int threshold)
{
    if (image.isNull())
        return {};
    // Alpha8 keeps the alpha as its only sample, whatever the source format.
    const QImage alpha = image.format() == QImage::Format_Alpha8
        ? image
        : image.convertToFormat(QImage::Format_Alpha8);
    QImage mask(alpha.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        return {};
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *src = alpha.constScanLine(y);
        uchar *dst = mask.scanLine(y);
        for (int x = 0; x < alpha.width(); ++x)
            dst[x] = src[x] < threshold ? 255 : 0;
    }
    return mask;
}

} // namespace vx
