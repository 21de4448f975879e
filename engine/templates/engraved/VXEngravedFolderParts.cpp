#include "engine/templates/engraved/VXEngravedFolderParts.h"

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/documents/VXTemplateRenderSteps.h"
#include "platform/VXCoreImageTint.h"
#include "platform/VXResources.h"
#include "platform/VXSystemGeneration.h"

#include <cmath>

namespace vx {

namespace {

double appKit() { return std::floor(systemGeneration().appKitVersion); }

QString backSuffix()
{
    const double v = appKit();
    if (v < 1343) return QStringLiteral("_mv");
    if (v == 1343) return QStringLiteral("_ys");
    if (v == 1404) return QStringLiteral("_el");
    if (v == 1504) return QStringLiteral("_sr");
    return systemGeneration().isMacOS11 ? QStringLiteral("_bs") : QString();
}

QString maskSuffix()
{
    const double v = appKit();
    if (v < 1343) return QStringLiteral("_mv");
    if (v <= 1504) return QStringLiteral("_sr");
    return systemGeneration().isMacOS11 ? QStringLiteral("_bs") : QString();
}

ci::CIImage scaled(const QString &name, QSize canvas)
{
    return VXImageTemplate::CIImageFromBundleResurcePath(name, QStringLiteral("png"), QSizeF(canvas));
}

QString sized(const char *stem, int h, const QString &suffix)
{
    return QLatin1String(stem) + QLatin1Char('_') + QString::number(h) + suffix;
}

} // namespace

ci::CIImage engravedFolderBack(QSize canvas)
{
    const int h = canvas.height();
    const QString s = backSuffix();
    if (h == 16 || h == 32 || h == 64 || h == 128)
        return pixelArt(sized("folder_back", h, s), canvas);
    if ((h == 256 || h == 512) && (s.isEmpty() || s == QLatin1String("_el") || s == QLatin1String("_bs")))
        return pixelArt(sized("folder_back", h, s), canvas);
    return scaled(QStringLiteral("folder_back") + s, canvas);
}

ci::CIImage engravedDarkFolderBack(QSize canvas)
{
    const int h = canvas.height();
    const QString s = systemGeneration().isMacOS11 ? QStringLiteral("_bs") : QString();
    if (h == 16 || h == 32 || h == 64 || h == 128 || h == 256 || h == 512)
        return pixelArt(QLatin1String("folder_back_") + QString::number(h) + QLatin1String("_dark") + s, canvas);
    return scaled(QStringLiteral("folder_back_dark") + s, canvas);
}

ci::CIImage engravedFolderMask(QSize canvas)
{
    const int h = canvas.height();
    const QString s = maskSuffix();
    if (h == 16 || h == 32 || h == 64 || h == 128)
        return pixelArt(sized("folder_mask2", h, s), canvas);
    if (h == 512 && systemGeneration().isMacOS11) {
        const QImage art = bundleArt(QStringLiteral("folder_mask2_512_bs"));
        if (!art.isNull())
            return ci::CIImage::fromBitmap(art);
    }
    return scaled(QStringLiteral("folder_mask2") + s, canvas);
}

ci::CIImage engravedFolderTint(const Color &color, const ci::CIImage &image)
{
    if (alphaOf(color) == 0 || image.isNull())
        return image;
    return ci::colorMonochrome(image, *color, 1.0);
}

QRectF engravedBigSurCorrection(const QRectF &rect, int width)
{
    if (!systemGeneration().isMacOS11)
        return rect;
    static constexpr int kWidths[] = {16, 32, 64, 128, 256, 512};
    static constexpr int kLowered[] = {1, 2, 3, 4, 6, 14};
    for (int i = 0; i < 6; ++i)
        if (width == kWidths[i])
            return rect.translated(0, -kLowered[i]);
    return rect;
}

} // namespace vx
