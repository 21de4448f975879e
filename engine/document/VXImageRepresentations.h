#pragma once

// Choosing a picture's representation, trimming its transparent margins, and
// the built-in error picture.

#include "platform/VXImage.h"

// The largest representation of the wanted appearance (light when Any) up to
// 1024 pixels wide, at one point per pixel; the first representation at the
// picture's size when none qualifies.
vx::Image imageWithBestRepresentation(const vx::Image &image, vx::Appearance appearance = vx::Appearance::Any);

// The picture cropped to its pixels with alpha other than 0; the picture
// itself when it has none.
vx::Image cutTransparency(const vx::Image &image);

// The bundle picture "image_error".
vx::Image LoadingErrorImage();
