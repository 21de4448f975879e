#include "engine/document/VXImageGreyMonocrome.h"

#include "engine/document/VXCIImageScale.h"
#include "platform/VXBitmap.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// Monochrome remap towards one colour: the pixel's luminance overlaid with
// the colour, mixed with the original by intensity; alpha kept.
QImage colorMonochrome(const QImage &source, const QColor &color, double intensity)
{
    QImage out = toEngineFormat(source).copy();
    const double cr = color.redF(), cg = color.greenF(), cb = color.blueF();
    auto overlay = [](double l, double c) { return l < 0.5 ? 2 * l * c : 1 - 2 * (1 - l) * (1 - c); };
    for (int y = 0; y < out.height(); ++y) {
        uchar *p = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, p += 4) {
            const int a = p[3];
            if (a == 0)
                continue;
            const double r = p[0] / double(a), g = p[1] / double(a), b = p[2] / double(a);
            const double l = std::clamp(0.2125 * r + 0.7154 * g + 0.0721 * b, 0.0, 1.0);
            const double o[3] = {overlay(l, cr), overlay(l, cg), overlay(l, cb)};
            const double in[3] = {r, g, b};
            for (int c = 0; c < 3; ++c) {
                const double v = std::clamp(in[c] + (o[c] - in[c]) * intensity, 0.0, 1.0);
                p[c] = uchar(std::lround(v * a));
            }
        }
    }
    return out;
}

} // namespace

Image imageGreyMonocrome(const Image &image)
{
    const ci::CIImage input = imageWithNSImage(image);
    if (input.isNull())
        return {};
    const QImage grey = colorMonochrome(input.renderExtent(), QColor::fromRgbF(0.75, 0.75, 0.75), 1.0);
    return toNSImage(ci::CIImage::fromBitmap(grey));
}

} // namespace vx
