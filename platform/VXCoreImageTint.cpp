#include "platform/VXCoreImageTint.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vx::ci {

namespace {

struct Monochrome
{
    std::array<double, 3> tint;
    double intensity;

    // Straight 0..255 colour in, straight 0..1 colour out.
    std::array<double, 3> apply(int r, int g, int b) const
    {
        const double rgb[3] = {r / 255.0, g / 255.0, b / 255.0};
        const double l = 0.2125 * rgb[0] + 0.7154 * rgb[1] + 0.0721 * rgb[2];
        std::array<double, 3> out;
        for (int c = 0; c < 3; ++c) {
            const double o = l < 0.5 ? 2 * l * tint[c] : 1 - 2 * (1 - l) * (1 - tint[c]);
            out[c] = std::clamp(rgb[c] + (o - rgb[c]) * intensity, 0.0, 1.0);
        }
        return out;
    }
};

} // namespace

CIImage colorMonochrome(const CIImage &image, const QColor &color, double intensity)
{
    if (image.isNull() || !std::isfinite(intensity))
        return image;
    const QColor c = color.isValid() ? color.toRgb() : QColor(Qt::black);
    const Monochrome mono{{c.redF(), c.greenF(), c.blueF()}, intensity};

    if (image.isInfinite()) {
        const QColor in = *image.color();
        const auto o = mono.apply(in.red(), in.green(), in.blue());
        return CIImage::constantColor(QColor::fromRgbF(float(o[0]), float(o[1]), float(o[2]), in.alphaF()));
    }

    const QRect region = integralRect(image.extent());
    QImage bitmap = image.render(region);
    if (bitmap.isNull())
        return {};
    bitmap.detach();
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar *p = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x, p += 4) {
            const int a = p[3];
            if (a == 0)
                continue;
            const auto straight = [a](int v) { return std::min(255, (v * 255 + a / 2) / a); };
            const auto o = mono.apply(straight(p[0]), straight(p[1]), straight(p[2]));
            for (int k = 0; k < 3; ++k)
                p[k] = uchar(std::lround(o[k] * a));
        }
    }
    return CIImage::fromBitmap(bitmap, QPointF(region.x(), region.y()));
}

} // namespace vx::ci
