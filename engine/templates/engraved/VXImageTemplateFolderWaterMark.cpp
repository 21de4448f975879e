#include "engine/templates/engraved/VXImageTemplateFolderWaterMark.h"

#include "engine/templates/documents/VXTemplateRenderSteps.h"
#include "engine/templates/engraved/VXEngravedFolderParts.h"
#include "engine/templates/engraved/VXEngravedRender.h"
#include "engine/templates/engraved/VXEngravedShading.h"
#include "platform/VXSystemGeneration.h"

#include <cmath>

using vx::ci::CIImage;

namespace {

double appKit()
{
    return std::floor(vx::systemGeneration().appKitVersion);
}

} // namespace

QString VXImageTemplateFolderWaterMark::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Folder (Engraved)");
}

void VXImageTemplateFolderWaterMark::setDefaultValues()
{
    if (vx::systemGeneration().isMacOS11)
        setDefaultRect(QRectF(125, 230, 776, 500));
    else
        setDefaultRect(QRectF(132, 260, 760, 470));
    setDefaultRotation(0);
    setResizeType(2);
}

void VXImageTemplateFolderWaterMark::setDefaultValuesWithSize(double width)
{
    if (appKit() <= 1504)
        return;
    setDefaultValues();
    vx::applyFolderLadder(*this, width);
}

QString VXImageTemplateFolderWaterMark::watermarkImageName()
{
    const double v = appKit();
    if (v < 1343)
        return QStringLiteral("watermark_mask_mv.png");
    if (v == 1343)
        return QStringLiteral("watermark_mask_ys.png");
    if (v == 1404)
        return QStringLiteral("watermark_mask_el.png");
    if (vx::systemGeneration().isMacOS11)
        return QStringLiteral("watermark_mask_bs.png");
    return QStringLiteral("watermark_mask.png");
}

QColor VXImageTemplateFolderWaterMark::innerShadowColor()
{
    const double v = appKit();
    if (v < 1343)
        return QColor::fromRgbF(0.33, 0.52, 0.65, 1.0);
    if (v < 1504)
        return QColor::fromRgbF(0.31, 0.716, 0.857, 1.0);
    if (v == 1504)
        return QColor::fromRgbF(0.22, 0.64, 0.97, 1.0);
    return QColor::fromRgbF(0, 0, 0, 0.2);
}

QColor VXImageTemplateFolderWaterMark::outerGlowColor()
{
    const double v = appKit();
    if (v < 1343)
        return QColor::fromRgbF(0.67, 0.79, 0.87, 1.0);
    if (v == 1343)
        return QColor::fromRgbF(0.53, 0.82, 0.98, 1.0);
    return QColor::fromRgbF(0.667, 0.901, 0.991, 1.0);
}

CIImage VXImageTemplateFolderWaterMark::imageWithInnerShadow(const CIImage &image, int shadowSize)
{
    return vx::engravedInnerShadow(image, shadowSize, innerShadowColor());
}

CIImage VXImageTemplateFolderWaterMark::imageWithOuterGlow(const CIImage &image, int shadowSize)
{
    return vx::engravedOuterGlow(image, shadowSize, outerGlowColor());
}

QImage VXImageTemplateFolderWaterMark::createMaskFromAlphaChannel(const QImage &image, QSizeF imageSize)
{
    return vx::createMaskFromAlphaChannel(image, imageSize);
}

vx::EngravingRecipe VXImageTemplateFolderWaterMark::engravingRecipe()
{
    vx::EngravingRecipe recipe;
    recipe.folderBack = vx::engravedFolderBack;
    recipe.folderMask = vx::engravedFolderMask;
    recipe.textureName = watermarkImageName();
    recipe.shade = [](const CIImage &engraving, QSize size) {
        const int s = int(convertDimension(vx::systemGeneration().isMacOS11 ? 4 : 2, size.height()));
        return imageWithOuterGlow(imageWithInnerShadow(engraving, s), s);
    };
    return recipe;
}

vx::Image VXImageTemplateFolderWaterMark::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    setDefaultValuesWithSize(canvas.width());
    return vx::renderEngravedFolder(*this, image, canvas, engravingRecipe());
}
