#pragma once

// What the exports and icon application accept from a render.

#include "platform/VXImage.h"

#include <QImage>

#include <optional>

namespace vx {

// Whether the bitmap is the document's error picture at its size (pixels
// within a small tolerance, as after a trip through the rendering service).
bool isErrorPicture(const QImage &bitmap);

// A render worth writing: a picture that is not the error picture. When the
// render ran in process its document's isLoaded is passed as loaded.
bool isUsableRender(const vx::Image &image, std::optional<bool> loaded = std::nullopt);

// The picture as exports and applied icons write it: gamma-corrected on
// systems before macOS 10.14, unchanged otherwise.
vx::Image withExportGamma(const vx::Image &image);

} // namespace vx
