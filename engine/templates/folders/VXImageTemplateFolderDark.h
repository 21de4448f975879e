#pragma once

// "Dark Mode": the centred folder on dark folder art, without a highlight.

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/folders/VXFolderParts.h"

class VXImageTemplateFolderDark : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateFolderDark"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;
    void setDefaultValues() override;
    // The default rectangle for a working width, on every system.
    virtual void setDefaultValuesWithSize(double width);

    // The dark folder body for a working size, and its name.
    static vx::ci::CIImage folderBackWithSize(QSize size);
    static vx::FolderArt folderBackArtWithSize(QSize size);
    // The same tint as the folder's.
    static vx::ci::CIImage applyBackgroundColor(const vx::Color &color, const vx::ci::CIImage &toFolderImage);
};
