#pragma once

// "Document (Full)" in the macOS 11 look: the picture fills the page and
// darkens into its shading (plus darker).

#include "engine/templates/VXImageTemplate.h"

class VXImageTemplateDocBigSur : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateDocBigSur"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;
    void setDefaultValues() override;
};
