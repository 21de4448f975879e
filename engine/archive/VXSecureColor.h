#pragma once

// Colours in keyed archives. A colour stored under a name N occupies the four
// keys "N_red", "N_green", "N_blue" and "N_alpha", each a double; written in
// the order alpha, red, green, blue.

#include "engine/archive/VXKeyedArchiver.h"
#include "platform/VXColor.h"

#include <QString>

namespace vx {

// Device-RGB components of a colour. Note the order: red, blue, green, alpha.
struct ColorInfos
{
    double red = 0;
    double blue = 0;
    double green = 0;
    double alpha = 0;
};

// The colour's device-RGB components; four zeros for no colour or one that
// cannot be converted.
ColorInfos secureCodingColor(const Color &color);
// Nothing when alpha is 0, else the device-RGB colour of the components
// (each clamped to 0...1; a component that is not a number counts as 0).
Color colorWithColorInfos(const ColorInfos &infos);

// The four keys of name; nothing is written for no colour.
void encodeColorWithName(const Color &color, const QString &name, KeyedArchiver &inCoder);
// The same keys written unconditionally (four zeros for no colour).
void encodeColorInfosWithName(const ColorInfos &infos, const QString &name, KeyedArchiver &inCoder);

// The four components of name (a missing key reads as 0).
ColorInfos colorInfosWithName(const QString &name, const KeyedUnarchiver &withDecoder);
// colorWithColorInfos() of the four components: nothing for alpha 0.
Color color(const QString &name, const KeyedUnarchiver &withDecoder);

} // namespace vx
