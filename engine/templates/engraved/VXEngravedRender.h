#pragma once

// The render both engraved folder templates share: the picture's silhouette
// filled with an engraving texture, shaded, and set into a folder.

#include "engine/templates/VXImageTemplate.h"

#include <QString>

#include <QSize>

#include <functional>

namespace vx {

struct EngravingRecipe
{
    // Folder body for the working canvas.
    std::function<ci::CIImage(QSize)> folderBack;
    // Mask of the folder front, where the engraving shows.
    std::function<ci::CIImage(QSize)> folderMask;
    // Bundle image of the engraving texture ("watermark_mask_bs.png").
    QString textureName;
    // The shading, run when no background colour is picked.
    std::function<ci::CIImage(const ci::CIImage &, QSize canvas)> shade;
};

// The engraving texture as a filter image, unscaled; a transparent layer
// (one log line) when it is missing.
ci::CIImage engravingTexture(const QString &fileName);

// The texture scaled up about the origin, when it is smaller than the
// picture, until it covers it.
ci::CIImage textureCoveringPicture(const ci::CIImage &texture, const ci::CIImage &picture);

// The Folder's default rectangle ladder: defaultY and defaultHeight by working
// width (nothing above 512).
void applyFolderLadder(VXImageTemplate &tmpl, double width);

// The render; canvas is the working canvas.
Image renderEngravedFolder(VXImageTemplate &tmpl, const Image &picture, QSize canvas,
                           const EngravingRecipe &recipe);

} // namespace vx
