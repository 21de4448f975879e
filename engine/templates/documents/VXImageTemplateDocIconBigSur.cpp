#include "engine/templates/documents/VXImageTemplateDocIconBigSur.h"

#include "engine/templates/documents/VXTemplateRenderSteps.h"
#include "platform/VXBlendModes.h"

using vx::ci::CIImage;

namespace {

CIImage bigSurDocArt(const char *stem, QSize size)
{
    const QString name = QLatin1String(stem);
    return vx::sizedArt(name + QLatin1Char('_') + QString::number(size.height()) + QLatin1String("_bs"),
                        name + QLatin1String("_bs"), size, {16, 32, 64});
}

} // namespace

CIImage VXImageTemplateDocIconBigSur::docBackWithSize(QSize size) { return bigSurDocArt("doc_back", size); }
CIImage VXImageTemplateDocIconBigSur::docMaskWithSize(QSize size) { return bigSurDocArt("doc_mask", size); }

QString VXImageTemplateDocIconBigSur::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Document (Center)");
}

void VXImageTemplateDocIconBigSur::setDefaultValues()
{
    setDefaultRect(QRectF(256, 240, 512, 512));
    setDefaultRotation(0);
    setResizeType(2);
    setDefaultBackgroundColor(vx::clearColor());
}

void VXImageTemplateDocIconBigSur::setDefaultValuesWithSize(double)
{
    setDefaultValues();
}

vx::Image VXImageTemplateDocIconBigSur::renderOnPage(VXImageTemplate &tmpl, const vx::Image &image,
                                                     QSize canvas)
{
    const CIImage back = docBackWithSize(canvas);
    const CIImage mask = docMaskWithSize(canvas);
    const CIImage clear = vx::transparentCanvas(canvas);

    CIImage layer = vx::placedPicture(tmpl, image, canvas).image;
    const vx::Color color = tmpl.backgroundColor();  // the default colour is not used here
    if (vx::alphaOf(color) != 0)
        layer = vx::ci::sourceOver(layer, filledImage(*color, canvas));
    layer = vx::ci::blendWithMask(layer, clear, mask);

    // Both layers as bitmaps of the working canvas, so the page art keeps
    // its size whatever the picture's overflow.
    const QRect region(QPoint(0, 0), canvas);
    const QImage page = back.render(region);
    const QImage picture = layer.isNull() ? QImage() : layer.render(region);
    const QImage out = vx::plusDarker(picture, page);
    return out.isNull() ? vx::Image() : vx::Image(out);
}

vx::Image VXImageTemplateDocIconBigSur::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    setDefaultValuesWithSize(canvas.width());
    return renderOnPage(*this, image, canvas);
}
