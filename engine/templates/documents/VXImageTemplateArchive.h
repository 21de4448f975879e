#pragma once

// "Archive": the picture on the front of an archive box, under its lid.
// The background colour is not used.

#include "engine/templates/VXImageTemplate.h"

class VXImageTemplateArchive : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateArchive"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;
    void setDefaultValues() override;
    void setDefaultValuesForText() override;
    // The default rectangle for a working width.
    void setDefaultValuesWithSize(double width);

    // Box body, lid and front face: drawn for 16, 32, 64 and 128 pixels,
    // else the 1024 art scaled.
    static vx::ci::CIImage archiveBackWithSize(QSize size);
    static vx::ci::CIImage archiveTopWithSize(QSize size);
    static vx::ci::CIImage archiveMaskWithSize(QSize size);
};
