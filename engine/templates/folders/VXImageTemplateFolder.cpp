#include "engine/templates/folders/VXImageTemplateFolder.h"

#include "engine/templates/documents/VXTemplateRenderSteps.h"
#include "platform/VXCoreImageTint.h"
#include "platform/VXResources.h"
#include "platform/VXSystemGeneration.h"

#include <cmath>

using vx::ci::CIImage;

namespace {

double appKit()
{
    return std::floor(vx::systemGeneration().appKitVersion);
}

QString sizedName(const char *stem, int height, const QString &suffix)
{
    return QLatin1String(stem) + QLatin1Char('_') + QString::number(height) + suffix;
}

} // namespace

QString VXImageTemplateFolder::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Folder (Center)");
}

void VXImageTemplateFolder::setDefaultValues()
{
    const double v = appKit();
    if (vx::systemGeneration().isMacOS11)
        setDefaultRect(QRectF(125, 235, 776, 530));
    else if (v < 1343)
        setDefaultRect(QRectF(72, 169, 880, 520));
    else if (v <= 1504)
        setDefaultRect(QRectF(132, 230, 760, 503));
    else
        setDefaultRect(QRectF(125, 230, 776, 530));
    setDefaultRotation(0);
    setResizeType(2);
}

void VXImageTemplateFolder::setDefaultValuesWithSize(double width)
{
    if (appKit() <= 1504)
        return;
    setDefaultValues();
    if (const auto step = vx::folderLadderStep(width, vx::systemGeneration().isMacOS11)) {
        setDefaultY(step->y);
        setDefaultHeight(step->height);
    }
}

// ---- art ------------------------------------------------------------------

vx::FolderArt VXImageTemplateFolder::folderBackArtWithSize(QSize size)
{
    const int h = size.height();
    const QString suffix = vx::folderBackSuffix();
    if (h == 16 || h == 32 || h == 64 || h == 128)
        return {sizedName("folder_back", h, suffix), true};
    if ((h == 256 || h == 512)
        && (suffix.isEmpty() || suffix == QLatin1String("_el") || suffix == QLatin1String("_bs")))
        return {sizedName("folder_back", h, suffix), true};
    return {QStringLiteral("folder_back") + suffix, false};
}

vx::FolderArt VXImageTemplateFolder::folderMaskArtWithSize(QSize size)
{
    const int h = size.height();
    const QString suffix = vx::folderMaskSuffix();
    if (h == 16 || h == 32 || h == 64 || h == 128)
        return {sizedName("folder_mask2", h, suffix), true};
    if (h == 512 && vx::systemGeneration().isMacOS11)
        return {QStringLiteral("folder_mask2_512_bs"), true};
    return {QStringLiteral("folder_mask2") + suffix, false};
}

vx::FolderArt VXImageTemplateFolder::folderTopArtWithSize(QSize)
{
    return {QStringLiteral("folder_top2") + vx::folderMaskSuffix(), false};
}

CIImage VXImageTemplateFolder::folderBackWithSize(QSize size)
{
    return vx::loadFolderArt(folderBackArtWithSize(size), size);
}

CIImage VXImageTemplateFolder::folderMaskWithSize(QSize size)
{
    const vx::FolderArt art = folderMaskArtWithSize(size);
    if (art.name == QLatin1String("folder_mask2_512_bs")) {
        const QImage bitmap = vx::bundleArt(art.name);
        if (!bitmap.isNull())
            return CIImage::fromBitmap(bitmap);
        return vx::loadFolderArt({QStringLiteral("folder_mask2") + vx::folderMaskSuffix(), false}, size);
    }
    return vx::loadFolderArt(art, size);
}

CIImage VXImageTemplateFolder::folderTopWithSize(QSize size)
{
    return vx::loadFolderArt(folderTopArtWithSize(size), size);
}

CIImage VXImageTemplateFolder::applyBackgroundColor(const vx::Color &color, const CIImage &toFolderImage)
{
    if (vx::alphaOf(color) == 0 || toFolderImage.isNull())
        return toFolderImage;
    return vx::ci::colorMonochrome(toFolderImage, *color, 1.0);
}

QRectF VXImageTemplateFolder::bigSurCustomRectAdjustementsWithRect(const QRectF &rect, double andSize)
{
    if (!vx::systemGeneration().isMacOS11)
        return rect;
    static constexpr double kWidths[] = {16, 32, 64, 128, 256, 512};
    static constexpr double kLowered[] = {1, 2, 3, 4, 6, 14};
    for (int i = 0; i < 6; ++i)
        if (andSize == kWidths[i])
            return rect.translated(0, -kLowered[i]);
    return rect;
}

// ---- render ---------------------------------------------------------------

vx::Image VXImageTemplateFolder::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    setDefaultValuesWithSize(canvas.width());

    const CIImage back = folderBackWithSize(canvas);
    const CIImage mask = folderMaskWithSize(canvas);

    const vx::UnplacedPicture prepared = vx::preparePicture(*this, image, canvas);
    const CIImage tintedBack = applyBackgroundColor(backgroundColor(), back);

    QRectF rect = prepared.rect;
    if (!imageCover())
        rect = bigSurCustomRectAdjustementsWithRect(rect, canvas.width());
    const CIImage picture = vx::placeOnCanvas(prepared.image, QPointF(rect.x(), rect.y()), canvas);

    // An opaque picture placed automatically stands as its whole rectangle;
    // any other is cut to the folder's shape.
    CIImage layer = vx::ci::blendWithMask(picture, vx::pictureIsOpaqueAndAutomatic(*this) ? picture : tintedBack,
                                          mask);
    if (!vx::isTopLessHeight(canvas.height()))
        layer = vx::ci::sourceAtop(folderTopWithSize(canvas), layer);
    return imageFromCanvas(vx::ci::sourceAtop(layer, tintedBack), canvas);
}
