#include "platform/VXCoreImageTint.h"

#include "platform/VXArtCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vx::ci {

namespace {

struct Monochrome
{
    std::array<double, 3> tint;
    double intensity;

    double overlay(double l, int c) const
    {
        return l < 0.5 ? 2 * l * tint[size_t(c)] : 1 - 2 * (1 - l) * (1 - tint[size_t(c)]);
    }

    // Straight 0..255 colour in, straight 0..1 colour out.
    std::array<double, 3> apply(int r, int g, int b) const
    {
        const double rgb[3] = {r / 255.0, g / 255.0, b / 255.0};
        const double l = 0.2125 * rgb[0] + 0.7154 * rgb[1] + 0.0721 * rgb[2];
        std::array<double, 3> out;
        for (int c = 0; c < 3; ++c)
            out[size_t(c)] = std::clamp(rgb[c] + (overlay(l, c) - rgb[c]) * intensity, 0.0, 1.0);
        return out;
    }
};

// Straight colour of a premultiplied sample: kStraight[a][v].
const std::array<std::array<uchar, 256>, 256> &straightTable()
{
    static const auto table = [] {
        std::array<std::array<uchar, 256>, 256> t{};
        for (int a = 1; a < 256; ++a)
            for (int v = 0; v < 256; ++v)
                t[size_t(a)][size_t(v)] = uchar(std::min(255, (v * 255 + a / 2) / a));
        return t;
    }();
    return table;
}

// The luminance of a straight colour in whole units of 1 / 2550000.
constexpr int kLumaR = 2125, kLumaG = 7154, kLumaB = 721;
constexpr std::int64_t kLumaMax = 255 * 10000;

// Fixed point with 24 fractional bits: 1.0 is kOne. Slopes per luminance
// unit carry kSlopeShift more bits.
constexpr int kFixedShift = 24;
constexpr std::int64_t kOne = std::int64_t(1) << kFixedShift;
constexpr int kSlopeShift = 20;

std::int64_t toFixed(double v, int extraShift = 0)
{
    return std::llround(std::ldexp(v, kFixedShift + extraShift));
}

// The overlay is linear in the luminance on either side of 0.5, so each
// channel is two integer slopes: 2 L C below, 1 - 2 (1 - L) (1 - C) above,
// both already multiplied by the intensity. The input's own share, times
// (1 - intensity), comes from a table by channel value.
struct MonochromeFixed
{
    std::array<std::int64_t, 3> low{}, high{};
    std::int64_t top = 0;  // intensity
    std::array<std::array<std::int64_t, 256>, 3> kept{};
    bool keepsInput = false;

    explicit MonochromeFixed(const Monochrome &mono)
    {
        const double i = mono.intensity;
        keepsInput = i != 1.0;
        top = toFixed(i);
        for (size_t c = 0; c < 3; ++c) {
            low[c] = toFixed(2 * mono.tint[c] * i / double(kLumaMax), kSlopeShift);
            high[c] = toFixed(2 * (1 - mono.tint[c]) * i / double(kLumaMax), kSlopeShift);
            for (int v = 0; v < 256; ++v)
                kept[c][size_t(v)] = keepsInput ? toFixed(v / 255.0 * (1 - i)) : 0;
        }
    }

    std::int64_t tinted(size_t c, std::int64_t luma) const
    {
        if (2 * luma < kLumaMax)
            return (luma * low[c]) >> kSlopeShift;
        return top - (((kLumaMax - luma) * high[c]) >> kSlopeShift);
    }
};

// Intensities outside 0..1 take the double maths: the fixed-point slopes
// would overflow for large ones.
void tintBitmapExactly(QImage &bitmap, const Monochrome &mono)
{
    const auto &straight = straightTable();
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar *p = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x, p += 4) {
            const int a = p[3];
            if (a == 0)
                continue;
            const auto &row = straight[size_t(a)];
            const auto o = mono.apply(row[p[0]], row[p[1]], row[p[2]]);
            for (int k = 0; k < 3; ++k)
                p[k] = uchar(std::lround(o[size_t(k)] * a));
        }
    }
}

void tintBitmap(QImage &bitmap, const Monochrome &mono)
{
    if (!(mono.intensity >= 0 && mono.intensity <= 1)) {
        tintBitmapExactly(bitmap, mono);
        return;
    }
    const auto &straight = straightTable();
    const MonochromeFixed fixed(mono);
    const int w = bitmap.width(), h = bitmap.height();
    std::uint32_t lastIn = 0, lastOut = 0;  // art repeats pixels: reuse the previous result
    for (int y = 0; y < h; ++y) {
        uchar *p = bitmap.scanLine(y);
        for (int x = 0; x < w; ++x, p += 4) {
            const int a = p[3];
            if (a == 0)
                continue;
            std::uint32_t in;
            std::memcpy(&in, p, 4);
            if (in == lastIn) {
                std::memcpy(p, &lastOut, 4);
                continue;
            }
            const auto &row = straight[size_t(a)];
            const int rgb[3] = {row[p[0]], row[p[1]], row[p[2]]};
            const std::int64_t luma = kLumaR * rgb[0] + kLumaG * rgb[1] + kLumaB * rgb[2];
            for (size_t k = 0; k < 3; ++k) {
                std::int64_t v = fixed.tinted(k, luma);
                if (fixed.keepsInput)
                    v += fixed.kept[k][size_t(rgb[k])];
                v = std::clamp<std::int64_t>(v, 0, kOne);
                p[k] = uchar((v * a + kOne / 2) >> kFixedShift);
            }
            lastIn = in;
            std::memcpy(&lastOut, p, 4);
        }
    }
}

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
    // Tinted bundle art is kept with the art: a folder takes the same colour
    // render after render.
    const bool art = artCache().holds(bitmap.cacheKey());
    QString key;
    if (art) {
        const double values[] = {mono.tint[0], mono.tint[1], mono.tint[2], intensity};
        QByteArray bytes(reinterpret_cast<const char *>(values), sizeof(values));
        key = QStringLiteral("monochrome:%1:").arg(bitmap.cacheKey()) + QString::fromLatin1(bytes.toHex());
        if (std::optional<QImage> hit = artCache().find(key))
            return CIImage::fromBitmap(*hit, QPointF(region.x(), region.y()));
    }
    bitmap.detach();
    tintBitmap(bitmap, mono);
    if (art)
        artCache().insert(key, bitmap);
    return CIImage::fromBitmap(bitmap, QPointF(region.x(), region.y()));
}

} // namespace vx::ci
