#pragma once

// "Document (Center)" in the macOS 11 look: the picture centred on the page
// and darkened into the page's shading (plus darker). Its class methods load
// the macOS 11 page art that the full variant shares.

#include "engine/templates/VXImageTemplate.h"

class VXImageTemplateDocIconBigSur : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateDocIconBigSur"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;
    void setDefaultValues() override;
    // Reapplies the defaults: the rectangle is the same at every size.
    void setDefaultValuesWithSize(double width);

    // Page art and its silhouette: drawn for 16, 32 and 64 pixels, else the
    // 1024 art scaled.
    static vx::ci::CIImage docBackWithSize(QSize size);
    static vx::ci::CIImage docMaskWithSize(QSize size);

    // The render both macOS 11 pages share: the picture (over the picked
    // colour, if any) cut to the page, drawn onto the page art in plus-darker
    // mode.
    static vx::Image renderOnPage(VXImageTemplate &tmpl, const vx::Image &image, QSize canvas);
};
