#pragma once

// Keyed archive of a text renderer: "fontFamily", "fontWieght",
// "textToRender" (strings), "fontSize", "areaWidth", "areaHeight" (single
// precision), "alignment" (integer) and the colours "fontColor" and
// "backgroundColor". Padding and the working font and string are not archived.

#include "engine/archive/VXKeyedArchiver.h"

#include <QCborMap>

#include <memory>

class VXTextRenderer;

namespace vx {

QCborMap encodeWithCoder(const VXTextRenderer &renderer);

// A renderer holding exactly the archived values: a missing number reads as
// 0, a missing string or colour as nothing.
std::shared_ptr<VXTextRenderer> textRendererWithCoder(const KeyedUnarchiver &coder);

} // namespace vx
