#pragma once

// The folder parts the engraved templates set their engraving into: the
// folder body (light and dark), the front's mask, the tint by the picked
// colour and the macOS 11 correction of a hand-placed rectangle, all as the
// folder templates have them.

#include "platform/VXColor.h"
#include "platform/VXCoreImage.h"

#include <QRectF>
#include <QSize>

namespace vx {

ci::CIImage engravedFolderBack(QSize canvas);
ci::CIImage engravedDarkFolderBack(QSize canvas);
ci::CIImage engravedFolderMask(QSize canvas);
ci::CIImage engravedFolderTint(const Color &color, const ci::CIImage &image);
QRectF engravedBigSurCorrection(const QRectF &rect, int width);

} // namespace vx
