#pragma once

#include "platform/VXImage.h"

#include <QString>

namespace vx {

// The first page of a PDF file rasterised at its size in points (one bitmap
// representation); null, with a log line, for a file without pages, one that
// needs a password, or one that cannot be read.
Image loadPDFFirstPage(const QString &path);

} // namespace vx
