#pragma once

// "Document (Full)": the picture fills a paper page, the folded corner on top.

#include "engine/templates/VXImageTemplate.h"

class VXImageTemplateDoc : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateDoc"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;
    void setDefaultValues() override;
};
