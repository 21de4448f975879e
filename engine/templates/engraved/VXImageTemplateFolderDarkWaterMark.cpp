#include "engine/templates/engraved/VXImageTemplateFolderDarkWaterMark.h"

#include "engine/templates/documents/VXTemplateRenderSteps.h"
#include "engine/templates/engraved/VXEngravedFolderParts.h"
#include "engine/templates/engraved/VXEngravedRender.h"
#include "engine/templates/engraved/VXEngravedShading.h"
#include "platform/VXSystemGeneration.h"

using vx::ci::CIImage;

QString VXImageTemplateFolderDarkWaterMark::unlocalizatedTemplateDescription() const
{
    return QStringLiteral("Dark Engraved");
}

void VXImageTemplateFolderDarkWaterMark::setDefaultValues()
{
    if (vx::systemGeneration().isMacOS11)
        setDefaultRect(QRectF(125, 230, 776, 500));
    else
        setDefaultRect(QRectF(125, 230, 776, 530));
    setDefaultRotation(0);
    setResizeType(2);
}

void VXImageTemplateFolderDarkWaterMark::setDefaultValuesWithSize(double width)
{
    setDefaultValues();
    vx::applyFolderLadder(*this, width);
}

QString VXImageTemplateFolderDarkWaterMark::watermarkImageName()
{
    return vx::systemGeneration().isMacOS11 ? QStringLiteral("watermark_mask_bs.png")
                                            : QStringLiteral("watermark_mask_dark.png");
}

QColor VXImageTemplateFolderDarkWaterMark::innerShadowColor()
{
    return QColor::fromRgbF(0, 0, 0, 0.1);
}

QColor VXImageTemplateFolderDarkWaterMark::outerGlowColor()
{
    return QColor::fromRgbF(0.502, 0.761, 0.87, 1.0);
}

CIImage VXImageTemplateFolderDarkWaterMark::imageWithInnerShadow(const CIImage &image, int shadowSize)
{
    return vx::engravedInnerShadow(image, shadowSize, innerShadowColor());
}

CIImage VXImageTemplateFolderDarkWaterMark::imageWithOuterGlow(const CIImage &image, int shadowSize)
{
    return vx::engravedOuterGlow(image, shadowSize, outerGlowColor());
}

QImage VXImageTemplateFolderDarkWaterMark::createMaskFromAlphaChannel(const QImage &image, QSizeF imageSize)
{
    return vx::createMaskFromAlphaChannel(image, imageSize);
}

vx::EngravingRecipe VXImageTemplateFolderDarkWaterMark::engravingRecipe()
{
    vx::EngravingRecipe recipe;
    recipe.folderBack = vx::engravedDarkFolderBack;
    recipe.folderMask = vx::engravedFolderMask;
    recipe.textureName = watermarkImageName();
    recipe.shade = [](const CIImage &engraving, QSize size) {
        const int s1 = int(convertDimension(2, size.height()));
        const int s2 = int(convertDimension(8, size.height()));
        return imageWithOuterGlow(imageWithInnerShadow(imageWithInnerShadow(engraving, s1), s2), s1);
    };
    return recipe;
}

vx::Image VXImageTemplateFolderDarkWaterMark::applyTemplateToImage(const vx::Image &image, QSizeF forSize)
{
    const QSize canvas = vx::templateWorkingCanvas(forSize);
    if (canvas.isEmpty() || image.isNull())
        return {};
    setDefaultValuesWithSize(canvas.width());
    return vx::renderEngravedFolder(*this, image, canvas, engravingRecipe());
}
