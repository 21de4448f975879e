#pragma once

// The most common colour on a picture's border, the starting colour of the
// background cut-out.

#include "platform/VXColor.h"
#include "platform/VXImage.h"

#include <QImage>

// Rings from the outside in, up to a fifth of the picture; nil when every
// ring is transparent.
vx::Color boundaryColor(const vx::Image &image);

// The dominant colour of one ring with inset (startX, startY) and limits
// (width, height), in a bitmap from bitmapImageRepresentation.
vx::Color boundaryColorWithBitMap(const QImage &bitmap, int startX, int startY, int width, int height);
