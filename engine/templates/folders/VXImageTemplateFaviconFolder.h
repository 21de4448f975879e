#pragma once

// "Favicon Folder": the picture on a small fixed tile of a web folder. The
// placement, opacity, rotation and colour of the template are not used.

#include "engine/templates/VXImageTemplate.h"

class VXImageTemplateFaviconFolder : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateFaviconFolder"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;

    // The tile on the 1024 canvas (origin lower left).
    static QRectF faviconTileRect() { return QRectF(158, 407, 155, 155); }
};
