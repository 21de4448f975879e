#include "engine/templates/documents/VXImageTemplateArchive.h"

#include "engine/templates/documents/VXTemplateRenderSteps.h"

using vx::ci::CIImage;

namespace {

CIImage archiveArt(const char *part, QSize size)
{
    const QString suffix = QLatin1Char('_') + QLatin1String(part);
    return vx::sizedArt(QLatin1String("archive_") + QString::number(size.height()) + suffix,
                        QLatin1String("archive") + suffix, size, {16, 32, 64, 128});
}

} // namespace

CIImage VXImageTemplateArchive::archiveBackWithSize(QSize size) { return archiveArt("back", size); }
CIImage VXImageTemplateArchive::archiveTopWithSize(QSize size) { return archiveArt("top", size); }
CIImage VXImageTemplateArchive::archiveMaskWithSize(QSize size) { return archiveArt("mask", size); }

QString VXImageTemplateArchive::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Archive");
}

void VXImageTemplateArchive::setDefaultValues()
{
    setDefaultRect(QRectF(150, 60, 725, 950));
    setDefaultRotation(0);
    setResizeType(1);
    setDefaultBackgroundColor(vx::whiteColor());
}

void VXImageTemplateArchive::setDefaultValuesForText()
{
    setDefaultValues();
    setResizeType(2);
    setDefaultWidth(defaultWidth() - 60);
    setDefaultX(defaultX() + 30);
    setDefaultHeight(400);
}

void VXImageTemplateArchive::setDefaultValuesWithSize(double width)
{
    setDefaultValues();
    if (width >= 32 && width <= 64) {
        setDefaultY(50);
    } else if (width > 64 && width <= 128) {
        setDefaultY(50);
        setDefaultX(180);
    }
}

vx::Image VXImageTemplateArchive::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    setDefaultValuesWithSize(canvas.width());
    const CIImage top = archiveTopWithSize(canvas);
    const CIImage mask = archiveMaskWithSize(canvas);
    const CIImage clear = vx::transparentCanvas(canvas);

    const CIImage picture = vx::placedPicture(*this, image, canvas).image;
    CIImage result = vx::ci::blendWithMask(picture, clear, mask);
    result = vx::ci::sourceOver(result, archiveBackWithSize(canvas));
    result = vx::ci::sourceAtop(top, result);
    return imageFromCanvas(result, canvas);
}
