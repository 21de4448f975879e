#include "engine/templates/engraved/VXEngravedShading.h"

#include "platform/VXAlphaMask.h"
#include "platform/VXShadows.h"

namespace vx {

namespace {

// A picture scaled below one pixel, or cropped away, has nothing to shade.
bool hasPixels(const ci::CIImage &image)
{
    return !image.isNull() && !image.isInfinite() && !ci::integralRect(image.extent()).isEmpty();
}

} // namespace

ci::CIImage engravedInnerShadow(const ci::CIImage &image, int size, const QColor &color)
{
    if (!hasPixels(image))
        return image;
    const ci::CIImage shaded = ci::imageWithInnerShadow(image, size, color);
    return shaded.isNull() ? image : shaded;
}

ci::CIImage engravedOuterGlow(const ci::CIImage &image, int size, const QColor &color)
{
    if (!hasPixels(image))
        return image;
    const ci::CIImage glowing = ci::imageWithOuterGlow(image, size, color);
    return glowing.isNull() ? image : glowing;
}

QImage createMaskFromAlphaChannel(const QImage &image, QSizeF)
{
    return maskFromAlphaChannel(image, kSilhouetteAlphaThreshold);
}

} // namespace vx
