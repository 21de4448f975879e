#include "engine/archive/VXSecureColor.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

QString keyOf(const QString &name, const char *component)
{
    return name + QLatin1Char('_') + QLatin1String(component);
}

double component(double value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

ColorInfos secureCodingColor(const Color &color)
{
    if (!color || !color->isValid())
        return {};
    const QColor device = deviceRGB(*color);
    if (!device.isValid())
        return {};
    return ColorInfos{device.redF(), device.blueF(), device.greenF(), device.alphaF()};
}

Color colorWithColorInfos(const ColorInfos &infos)
{
    const double alpha = component(infos.alpha);
    if (alpha == 0)
        return std::nullopt;
    return QColor::fromRgbF(float(component(infos.red)), float(component(infos.green)),
                            float(component(infos.blue)), float(alpha));
}

void encodeColorInfosWithName(const ColorInfos &infos, const QString &name, KeyedArchiver &inCoder)
{
    inCoder.encodeDouble(keyOf(name, "alpha"), infos.alpha);
    inCoder.encodeDouble(keyOf(name, "red"), infos.red);
    inCoder.encodeDouble(keyOf(name, "green"), infos.green);
    inCoder.encodeDouble(keyOf(name, "blue"), infos.blue);
}

void encodeColorWithName(const Color &color, const QString &name, KeyedArchiver &inCoder)
{
    if (color)
        encodeColorInfosWithName(secureCodingColor(color), name, inCoder);
}

ColorInfos colorInfosWithName(const QString &name, const KeyedUnarchiver &withDecoder)
{
    ColorInfos infos;
    infos.red = withDecoder.decodeDouble(keyOf(name, "red")).value_or(0);
    infos.green = withDecoder.decodeDouble(keyOf(name, "green")).value_or(0);
    infos.blue = withDecoder.decodeDouble(keyOf(name, "blue")).value_or(0);
    infos.alpha = withDecoder.decodeDouble(keyOf(name, "alpha")).value_or(0);
    return infos;
}

Color color(const QString &name, const KeyedUnarchiver &withDecoder)
{
    return colorWithColorInfos(colorInfosWithName(name, withDecoder));
}

} // namespace vx
