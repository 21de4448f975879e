#include "engine/document/VXCIImageScale.h"

#include <cmath>

namespace vx {

ci::CIImage imageWithNSImage(const Image &image)
{
    if (image.isNull())
        return {};
    const QImage bitmap = image.bitmap();
    if (bitmap.isNull())
        return {};
    return ci::CIImage::fromBitmap(bitmap);
}

Image toNSImage(const ci::CIImage &image)
{
    if (image.isNull() || image.isInfinite())
        return {};
    const QImage bitmap = image.renderExtent();
    if (bitmap.isNull())
        return {};
    return Image(bitmap);
}

ci::CIImage scaledImageWithScale(const ci::CIImage &image, double scale)
{
    if (image.isNull())
        return {};
    return ci::scaled(image, scale);
}

ci::CIImage scaledImageFromSize(const ci::CIImage &image, QSizeF fromSize, QSizeF toSize)
{
    const float heightRatio = float(toSize.height()) / float(fromSize.height());
    const float widthRatio = float(toSize.width()) / float(fromSize.width());
    // The smaller ratio; a NaN height ratio loses the comparison.
    const float scale = heightRatio < widthRatio ? heightRatio : widthRatio;
    if (!std::isfinite(scale))
        return {};
    return scaledImageWithScale(image, double(scale));
}

} // namespace vx
