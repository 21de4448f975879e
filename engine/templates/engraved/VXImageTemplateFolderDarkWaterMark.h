#pragma once

// "Dark Engraved": the picture's silhouette pressed into a dark folder.

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/engraved/VXEngravedRender.h"

class VXImageTemplateFolderDarkWaterMark : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateFolderDarkWaterMark"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;
    void setDefaultValues() override;
    // The Folder ladder, on every system.
    void setDefaultValuesWithSize(double width);

    // The engraving texture of the running generation.
    static QString watermarkImageName();
    static QColor innerShadowColor();
    static QColor outerGlowColor();
    // Shading in this template's colours.
    static vx::ci::CIImage imageWithInnerShadow(const vx::ci::CIImage &image, int shadowSize);
    static vx::ci::CIImage imageWithOuterGlow(const vx::ci::CIImage &image, int shadowSize);
    static QImage createMaskFromAlphaChannel(const QImage &image, QSizeF imageSize);
    // Folder parts, texture and shading of the running generation.
    static vx::EngravingRecipe engravingRecipe();
};
