#pragma once

// "Document (Center)": the picture centred on a paper page in the background
// colour (white by default), with the folded corner on top. Its class
// methods load the page art that "Document (Full)" shares.

#include "engine/templates/VXImageTemplate.h"

class VXImageTemplateDocIcon : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateDocIcon"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;
    void setDefaultValues() override;
    // The default rectangle for a working width.
    void setDefaultValuesWithSize(double width);

    // Page art, its face and the folded corner: drawn for 16, 32 and 64
    // pixels, else the 1024 art scaled.
    static vx::ci::CIImage docBackWithSize(QSize size);
    static vx::ci::CIImage docMaskWithSize(QSize size);
    static vx::ci::CIImage docCurlWithSize(QSize size);
};
