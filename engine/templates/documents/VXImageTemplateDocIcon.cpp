#include "engine/templates/documents/VXImageTemplateDocIcon.h"

#include "engine/templates/documents/VXTemplateRenderSteps.h"

using vx::ci::CIImage;

namespace {

CIImage docArt(const char *stem, QSize size)
{
    const QString name = QLatin1String(stem);
    return vx::sizedArt(name + QLatin1Char('_') + QString::number(size.height()), name, size, {16, 32, 64});
}

} // namespace

CIImage VXImageTemplateDocIcon::docBackWithSize(QSize size) { return docArt("doc_back", size); }
CIImage VXImageTemplateDocIcon::docMaskWithSize(QSize size) { return docArt("doc_mask", size); }
CIImage VXImageTemplateDocIcon::docCurlWithSize(QSize size) { return docArt("doc_curl", size); }

QString VXImageTemplateDocIcon::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Document (Center)");
}

void VXImageTemplateDocIcon::setDefaultValues()
{
    setDefaultRect(QRectF(227, 211, 600, 582));
    setDefaultRotation(0);
    setResizeType(2);
    setDefaultBackgroundColor(vx::whiteColor());
}

void VXImageTemplateDocIcon::setDefaultValuesWithSize(double width)
{
    setDefaultValues();
    if (width <= 16) {
        setDefaultX(250);
        setDefaultWidth(500);
    } else if (width <= 32) {
        setDefaultX(208);
        setDefaultWidth(590);
    } else if (width <= 64) {
        setDefaultX(227);
        setDefaultWidth(580);
    }
}

vx::Image VXImageTemplateDocIcon::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    setDefaultValuesWithSize(canvas.width());
    const CIImage back = docBackWithSize(canvas);
    const CIImage mask = docMaskWithSize(canvas);
    const CIImage curl = docCurlWithSize(canvas);

    const CIImage picture = vx::placedPicture(*this, image, canvas).image;
    const CIImage page = applyBackgroundColorToImage(back, mask, QSizeF(canvas));
    const CIImage behind = vx::pictureNeedsBacking(*this) ? page : picture;
    CIImage result = vx::ci::blendWithMask(picture, behind, mask);
    result = vx::ci::sourceAtop(result, page);
    result = vx::ci::sourceAtop(curl, result);
    return imageFromCanvas(result, canvas);
}
