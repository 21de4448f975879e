#pragma once

// A grey copy of a picture.

#include "platform/VXImage.h"

namespace vx {

// The picture through a monochrome filter in grey 0.75 at full intensity;
// transparency is kept. Null for a null picture.
Image imageGreyMonocrome(const Image &image);

} // namespace vx
