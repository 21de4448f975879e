#pragma once

// Shading of an engraved silhouette: the silhouette is the pixels with alpha
// 201 or more; an inner shadow darkens its upper inner edges, an outer glow
// lights the canvas below it.

#include "platform/VXCoreImage.h"

#include <QColor>
#include <QImage>

namespace vx {

struct EngravingShade
{
    QColor innerShadow;
    QColor outerGlow;
};

// The image with an inner shadow of size pixels (offset down by size, blur
// size). An image without pixels is returned as it is.
ci::CIImage engravedInnerShadow(const ci::CIImage &image, int size, const QColor &color);

// The image raised by size pixels over its glow, on a bitmap size + 1 rows
// taller that starts at the image's origin. An image without pixels is
// returned as it is.
ci::CIImage engravedOuterGlow(const ci::CIImage &image, int size, const QColor &color);

// 255 where the image's alpha is below 201, 0 elsewhere (Alpha8, the image's
// own size; imageSize is not used).
QImage createMaskFromAlphaChannel(const QImage &image, QSizeF imageSize = {});

} // namespace vx
