#pragma once

// A copy of a picture with a drop shadow.

#include "platform/VXColor.h"
#include "platform/VXImage.h"

#include <QSizeF>

namespace vx {

// The picture on a bitmap enlarged by a margin m = trunc(max(|dx|, |dy|) + 1)
// to the right and at the bottom, where a shadow with a positive x and a
// negative y offset falls. The picture keeps its size in points (used as
// pixels) and sits in the top-left corner; the shadow is the picture's
// silhouette in color, moved by shadowSize (y up) and blurred by blur. No
// colour draws no shadow. Null for a null picture.
Image imageWithDropShadow(const Image &image, const Color &color, QSizeF shadowSize, float blur);

} // namespace vx
