#include "engine/templates/folders/VXImageTemplateFolderDocuments.h"

#include "engine/templates/documents/VXTemplateRenderSteps.h"
#include "engine/templates/folders/VXImageTemplateFolder.h"
#include "platform/VXSystemGeneration.h"

#include <cmath>

using vx::ci::CIImage;

QString VXImageTemplateFolderDocuments::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Folder (Docs)");
}

void VXImageTemplateFolderDocuments::setDefaultValues()
{
    setDefaultRect(QRectF(35, 135, 958, 757));
    setDefaultRotation(0);
    setResizeType(1);
}

vx::FolderArt VXImageTemplateFolderDocuments::documentsOverlayArt()
{
    if (std::floor(vx::systemGeneration().appKitVersion) < 1343)
        return {QStringLiteral("folder_top_docs_mv"), false};
    return {QStringLiteral("folder_top_docs"), false};
}

vx::Image VXImageTemplateFolderDocuments::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    const CIImage mask = VXImageTemplateFolder::folderMaskWithSize(canvas);
    const CIImage overlay = vx::loadFolderArt(documentsOverlayArt(), canvas);
    const CIImage empty = VXImageTemplate::CIImageFromBundleResurcePath(QStringLiteral("template_background"),
                                                                      QStringLiteral("png"), QSizeF(canvas));

    const vx::UnplacedPicture prepared = vx::preparePicture(*this, image, canvas);
    const CIImage picture = vx::placeOnCanvas(prepared.image, QPointF(prepared.rect.x(), prepared.rect.y()), canvas);

    CIImage layer = vx::ci::sourceOver(overlay, vx::ci::blendWithMask(picture, empty, mask));
    if (!vx::pictureIsOpaqueAndAutomatic(*this)) {
        const CIImage back = VXImageTemplateFolder::applyBackgroundColor(
            backgroundColor(), VXImageTemplateFolder::folderBackWithSize(canvas));
        layer = vx::ci::sourceOver(layer, back);
    }
    return imageFromCanvas(layer, canvas);
}
