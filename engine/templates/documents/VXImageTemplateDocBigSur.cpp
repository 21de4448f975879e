#include "engine/templates/documents/VXImageTemplateDocBigSur.h"

#include "engine/templates/documents/VXImageTemplateDocIconBigSur.h"
#include "engine/templates/documents/VXTemplateRenderSteps.h"

QString VXImageTemplateDocBigSur::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Document (Full)");
}

void VXImageTemplateDocBigSur::setDefaultValues()
{
    setDefaultRect(QRectF(160, 52, 688, 920));
    setDefaultRotation(0);
    setResizeType(1);
    setDefaultBackgroundColor(vx::clearColor());
}

vx::Image VXImageTemplateDocBigSur::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    return VXImageTemplateDocIconBigSur::renderOnPage(*this, image, canvas);
}
