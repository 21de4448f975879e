#include "engine/templates/folders/VXImageTemplateFolderDark.h"

#include "engine/templates/documents/VXTemplateRenderSteps.h"
#include "engine/templates/folders/VXImageTemplateFolder.h"
#include "platform/VXSystemGeneration.h"

using vx::ci::CIImage;

QString VXImageTemplateFolderDark::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Dark Mode");
}

void VXImageTemplateFolderDark::setDefaultValues()
{
    setDefaultRect(QRectF(125, vx::systemGeneration().isMacOS11 ? 235 : 230, 776, 530));
    setDefaultRotation(0);
    setResizeType(2);
}

void VXImageTemplateFolderDark::setDefaultValuesWithSize(double width)
{
    setDefaultValues();
    if (const auto step = vx::folderLadderStep(width, vx::systemGeneration().isMacOS11)) {
        setDefaultY(step->y);
        setDefaultHeight(step->height);
    }
}

vx::FolderArt VXImageTemplateFolderDark::folderBackArtWithSize(QSize size)
{
    const int h = size.height();
    const QString suffix = vx::folderDarkSuffix();
    if (h == 16 || h == 32 || h == 64 || h == 128 || h == 256 || h == 512)
        return {QLatin1String("folder_back_") + QString::number(h) + QLatin1String("_dark") + suffix, true};
    return {QStringLiteral("folder_back_dark") + suffix, false};
}

CIImage VXImageTemplateFolderDark::folderBackWithSize(QSize size)
{
    return vx::loadFolderArt(folderBackArtWithSize(size), size);
}

CIImage VXImageTemplateFolderDark::applyBackgroundColor(const vx::Color &color, const CIImage &toFolderImage)
{
    return VXImageTemplateFolder::applyBackgroundColor(color, toFolderImage);
}

vx::Image VXImageTemplateFolderDark::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    setDefaultValuesWithSize(canvas.width());

    const CIImage back = folderBackWithSize(canvas);
    const CIImage mask = VXImageTemplateFolder::folderMaskWithSize(canvas);

    const vx::UnplacedPicture prepared = vx::preparePicture(*this, image, canvas);
    const CIImage tintedBack = VXImageTemplateFolder::applyBackgroundColor(backgroundColor(), back);

    QRectF rect = prepared.rect;
    if (!imageCover())
        rect = VXImageTemplateFolder::bigSurCustomRectAdjustementsWithRect(rect, canvas.width());
    const CIImage picture = vx::placeOnCanvas(prepared.image, QPointF(rect.x(), rect.y()), canvas);

    const CIImage layer = vx::ci::blendWithMask(
        picture, vx::pictureIsOpaqueAndAutomatic(*this) ? picture : tintedBack, mask);
    return imageFromCanvas(vx::ci::sourceAtop(layer, tintedBack), canvas);
}
