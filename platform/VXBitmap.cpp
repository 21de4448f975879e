#include "platform/VXBitmap.h"

namespace vx {

QImage makeBitmap(int w, int h)
{
    if (w < 1 || h < 1 || qint64(w) * qint64(h) > kMaxBitmapPixels)
        return {};
    QImage image(w, h, kEngineFormat);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    return image;
}

QImage toEngineFormat(const QImage &image)
{
    if (image.isNull() || image.format() == kEngineFormat)
        return image;
    return image.convertToFormat(kEngineFormat);
}

QRectF flipRect(const QRectF &rect, double containerHeight)
{
    return QRectF(rect.x(), containerHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QTransform flipTransform(double containerHeight)
{
    return QTransform(1, 0, 0, -1, 0, containerHeight);
}

QTransform yUpToPainter(const QTransform &yUp, double sourceHeight, double targetHeight)
{
    // Qt composes row vectors left to right: flip the source rows to y-up,
    // apply the placement, then flip into the target's rows.
    return flipTransform(sourceHeight) * yUp * flipTransform(targetHeight);
}

} // namespace vx
