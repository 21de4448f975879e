#pragma once

// Removing a uniform background: flood fill from every border pixel over the
// region close to a colour, and the 8-bit RGBA redraw all pixel work uses.

#include "engine/document/OPixel.h"
#include "platform/VXColor.h"
#include "platform/VXImage.h"

#include <QImage>

#include <cstdint>

// The picture redrawn into a new 8-bit premultiplied RGBA bitmap of its best
// representation's pixel size; null when that size is zero.
QImage bitmapImageRepresentation(const vx::Image &image);

// The picture with the region joined to its border and within the tolerance
// of color made transparent (or painted with withColor). The receiver itself
// when color has alpha 0.
vx::Image imageByFloodFillingColor(const vx::Image &image, const QColor &color,
                                   const vx::Color &withColor, float andTollerance);
vx::Image imageByFloodFillingColor(const vx::Image &image, const QColor &color,
                                   float withTollerance);

// One flood fill from (startx, starty) over width x height contiguous pixels;
// pixelSeenMap holds one bit per pixel and is shared by all seeds of one cut-out.
void floodFill(Pixel *pixels, int width, int height, int startx, int starty,
               Pixel targetValue, Pixel fillValue, int threshold, uint8_t *pixelSeenMap);
