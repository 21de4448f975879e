#include "engine/templates/folders/VXImageTemplateFolderFull.h"

#include "engine/templates/documents/VXTemplateRenderSteps.h"
#include "engine/templates/folders/VXImageTemplateFolder.h"
#include "platform/VXSystemGeneration.h"

#include <cmath>

using vx::ci::CIImage;

QString VXImageTemplateFolderFull::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Folder (Full)");
}

void VXImageTemplateFolderFull::setDefaultValues()
{
    if (std::floor(vx::systemGeneration().appKitVersion) <= 1504)
        setDefaultRect(QRectF(35, 135, 958, 757));
    else if (vx::systemGeneration().isMacOS11)
        setDefaultRect(QRectF(24, 100, 976, 832));
    else
        setDefaultRect(QRectF(25, 140, 976, 770));
    setDefaultRotation(0);
    setResizeType(1);
}

std::optional<vx::FolderArt> VXImageTemplateFolderFull::folderShadowArtWithSize(QSize size)
{
    const int w = size.width();
    if (w == 512)
        return vx::FolderArt{QStringLiteral("folder_shadow_512_bs"), true};
    if (w == 128)
        return vx::FolderArt{QStringLiteral("folder_shadow_128_bs"), true};
    if (w > 128)
        return vx::FolderArt{QStringLiteral("folder_shadow_bs"), false};
    return std::nullopt;
}

CIImage VXImageTemplateFolderFull::addBackgroundToImage(const CIImage &image, QSize withSize) const
{
    CIImage background;
    if (!vx::pictureIsOpaqueAndAutomatic(*this)) {
        background = VXImageTemplateFolder::applyBackgroundColor(
            backgroundColor(), VXImageTemplateFolder::folderBackWithSize(withSize));
    } else if (const auto shadow = folderShadowArtWithSize(withSize)) {
        background = vx::loadFolderArt(*shadow, withSize);
    }
    return vx::ci::sourceOver(image, background);
}

vx::Image VXImageTemplateFolderFull::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    const CIImage mask = VXImageTemplateFolder::folderMaskWithSize(canvas);
    const CIImage empty = VXImageTemplate::CIImageFromBundleResurcePath(QStringLiteral("template_background"),
                                                                      QStringLiteral("png"), QSizeF(canvas));

    const vx::UnplacedPicture prepared = vx::preparePicture(*this, image, canvas);
    const CIImage picture = vx::placeOnCanvas(prepared.image, QPointF(prepared.rect.x(), prepared.rect.y()), canvas);

    CIImage layer = vx::ci::blendWithMask(picture, empty, mask);
    if (!vx::isTopLessHeight(canvas.height()))
        layer = vx::ci::sourceAtop(VXImageTemplateFolder::folderTopWithSize(canvas), layer);
    if (vx::systemGeneration().isMacOS11 || !vx::pictureIsOpaqueAndAutomatic(*this))
        layer = addBackgroundToImage(layer, canvas);
    return imageFromCanvas(layer, canvas);
}
