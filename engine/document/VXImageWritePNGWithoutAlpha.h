#pragma once

// Writing a picture as a PNG file without an alpha channel.

#include "platform/VXImage.h"

#include <QUrl>

namespace vx {

// Writes the picture's bitmap, composed over black, as an 8-bit RGB PNG (no
// alpha channel) to the local file url. Any source bitmap format is accepted.
// The file is replaced atomically: a failed write leaves what was there.
// Returns whether the file was written.
bool vxWritePNGWithoutAlphaToFileURL(const Image &image, const QUrl &url);

} // namespace vx
