#include "engine/templates/documents/VXImageTemplateDoc.h"

#include "engine/templates/documents/VXImageTemplateDocIcon.h"
#include "engine/templates/documents/VXTemplateRenderSteps.h"

using vx::ci::CIImage;

QString VXImageTemplateDoc::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Document (Full)");
}

void VXImageTemplateDoc::setDefaultValues()
{
    setDefaultRect(QRectF(145, 24, 760, 1000));
    setDefaultRotation(0);
    setResizeType(1);
    setDefaultBackgroundColor(vx::whiteColor());
}

vx::Image VXImageTemplateDoc::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    const QSizeF size(canvas);
    const CIImage mask = VXImageTemplateDocIcon::docMaskWithSize(canvas);
    const CIImage curl = VXImageTemplateDocIcon::docCurlWithSize(canvas);
    const CIImage clear = vx::transparentCanvas(canvas);

    const CIImage picture = vx::placedPicture(*this, image, canvas).image;
    CIImage result = vx::ci::blendWithMask(picture, clear, mask);
    if (vx::pictureNeedsBacking(*this)) {
        // Small pages keep their page art; larger ones are a plain page.
        const CIImage page = canvas.height() <= 64
            ? applyBackgroundColorToImage(VXImageTemplateDocIcon::docBackWithSize(canvas), mask, size)
            : applyBackgroundColorToImage(clear,
                                          CIImageFromBundleResurcePath(QStringLiteral("doc_bg_mask"),
                                                                       QStringLiteral("png"), size),
                                          size);
        result = vx::ci::sourceOver(result, page);
    }
    result = vx::ci::sourceAtop(curl, result);
    return imageFromCanvas(result, canvas);
}
