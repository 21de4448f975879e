#include <gtest/gtest.h>

#include "platform/VXBitmap.h"
#include "platform/VXCoreImageTint.h"

#include <array>
#include <cmath>

using namespace vx::ci;

namespace {

QImage row(const std::vector<std::array<int, 4>> &premul)
{
    QImage img = vx::makeBitmap(int(premul.size()), 1);
    for (size_t i = 0; i < premul.size(); ++i)
        for (int c = 0; c < 4; ++c)
            img.scanLine(0)[4 * i + size_t(c)] = uchar(premul[i][size_t(c)]);
    return img;
}

std::array<int, 4> at(const QImage &img, int x)
{
    const uchar *p = img.constScanLine(0) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(CoreImageTint, MonochromeOverlaysLuminanceOnTheColour)
{
    const QColor tint(200, 40, 120);
    // Grey 128 has luminance 128/255 (just above 0.5): o = 1 - 2(1 - L)(1 - C).
    const auto overlayHigh = [](double l, int c) {
        return int(std::lround(255 * (1 - 2 * (1 - l) * (1 - c / 255.0))));
    };
    const double l128 = 128 / 255.0;
    // Pure red: L = 0.2125 < 0.5, o = 2 L C.
    const auto overlayLow = [](double l, int c) { return int(std::lround(255 * 2 * l * c / 255.0)); };

    const QImage in = row({{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255},
                           {255, 0, 0, 255}, {64, 64, 64, 128}, {0, 0, 0, 0}});
    const QImage out = colorMonochrome(CIImage::fromBitmap(in), tint, 1.0).renderExtent();
    EXPECT_EQ(at(out, 0), (std::array<int, 4>{255, 255, 255, 255}));  // white stays white
    EXPECT_EQ(at(out, 1), (std::array<int, 4>{0, 0, 0, 255}));        // black stays black
    EXPECT_EQ(at(out, 2), (std::array<int, 4>{overlayHigh(l128, 200), overlayHigh(l128, 40),
                                              overlayHigh(l128, 120), 255}));
    EXPECT_EQ(at(out, 3), (std::array<int, 4>{overlayLow(0.2125, 200), overlayLow(0.2125, 40),
                                              overlayLow(0.2125, 120), 255}));
    // Half alpha: the same tint on the straight grey, premultiplied again.
    const std::array<int, 4> half = at(out, 4);
    EXPECT_EQ(half[3], 128);
    EXPECT_NEAR(half[0], overlayHigh(l128, 200) * 128 / 255.0, 1);
    EXPECT_EQ(at(out, 5), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(CoreImageTint, MonochromeIntensityAndSpecialInputs)
{
    const QImage in = row({{128, 128, 128, 255}});
    const CIImage img = CIImage::fromBitmap(in);
    // Luminance 0.5 gives the colour itself at full intensity, the input at 0.
    const QImage grey = row({{127, 127, 127, 255}});  // L just below 0.5: o = 2 L C ~ C
    EXPECT_EQ(at(colorMonochrome(img, Qt::red, 0.0).renderExtent(), 0), at(in, 0));
    const std::array<int, 4> tinted = at(colorMonochrome(CIImage::fromBitmap(grey), QColor(200, 40, 120), 1.0).renderExtent(), 0);
    EXPECT_NEAR(tinted[0], 200, 2);
    EXPECT_NEAR(tinted[1], 40, 2);
    EXPECT_NEAR(tinted[2], 120, 2);
    const std::array<int, 4> mixed = at(colorMonochrome(CIImage::fromBitmap(grey), QColor(200, 40, 120), 0.5).renderExtent(), 0);
    EXPECT_NEAR(mixed[0], (127 + 200) / 2, 2);
    EXPECT_NEAR(mixed[1], (127 + 40) / 2, 2);

    // The 0.75 grey of the greyed icons turns red into a dark grey.
    const QImage red = row({{255, 0, 0, 255}});
    const std::array<int, 4> g = at(colorMonochrome(CIImage::fromBitmap(red), QColor(191, 191, 191), 1.0).renderExtent(), 0);
    EXPECT_EQ(g[0], g[1]);
    EXPECT_EQ(g[1], g[2]);
    EXPECT_NEAR(g[0], 81, 1);

    // Extent and placement are kept; null stays null; a colour stays a colour.
    const CIImage placed = CIImage::fromBitmap(in, QPointF(5, 7));
    EXPECT_EQ(colorMonochrome(placed, Qt::blue, 1).extent(), QRectF(5, 7, 1, 1));
    EXPECT_TRUE(colorMonochrome(CIImage(), Qt::blue, 1).isNull());
    const CIImage white = colorMonochrome(CIImage::constantColor(Qt::white), Qt::blue, 1);
    ASSERT_TRUE(white.isInfinite());
    EXPECT_EQ(*white.color(), QColor(Qt::white));
}

namespace {

// The tint of one premultiplied pixel worked out in doubles, before rounding.
std::array<double, 4> exactMonochrome(const std::array<int, 4> &p, const QColor &tint, double intensity)
{
    const int a = p[3];
    if (a == 0)
        return {double(p[0]), double(p[1]), double(p[2]), 0.0};
    double rgb[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = std::min(255, (p[size_t(c)] * 255 + a / 2) / a) / 255.0;
    const double l = 0.2125 * rgb[0] + 0.7154 * rgb[1] + 0.0721 * rgb[2];
    const double t[3] = {tint.redF(), tint.greenF(), tint.blueF()};
    std::array<double, 4> out{0, 0, 0, double(a)};
    for (int c = 0; c < 3; ++c) {
        const double o = l < 0.5 ? 2 * l * t[c] : 1 - 2 * (1 - l) * (1 - t[c]);
        out[size_t(c)] = std::clamp(rgb[c] + (o - rgb[c]) * intensity, 0.0, 1.0) * a;
    }
    return out;
}

} // namespace

TEST(CoreImageTint, MonochromeStaysWithinOneLevelOfTheExactMaths)
{
    // Every grey at several alphas, then pseudo-random premultiplied pixels.
    std::vector<std::array<int, 4>> pixels;
    for (int a : {255, 254, 200, 128, 37, 1})
        for (int v = 0; v <= a; ++v)
            pixels.push_back({v, v, v, a});
    unsigned seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    while (pixels.size() < 60000) {
        const int a = next(5) == 0 ? 255 : next(256);
        pixels.push_back({next(a + 1), next(a + 1), next(a + 1), a});
    }
    const QImage in = row(pixels);

    for (const QColor tint : {QColor(200, 40, 120), QColor(191, 191, 191), QColor(0, 0, 0), QColor(255, 255, 255)}) {
        for (double intensity : {1.0, 0.5, 0.0, 0.8, 1.5, -0.3}) {
            SCOPED_TRACE(testing::Message() << tint.name().toStdString() << " intensity " << intensity);
            const QImage out = colorMonochrome(CIImage::fromBitmap(in), tint, intensity).renderExtent();
            ASSERT_EQ(out.width(), in.width());
            int worst = 0;
            size_t clearCut = 0, exact = 0;
            for (size_t i = 0; i < pixels.size(); ++i) {
                const std::array<double, 4> want = exactMonochrome(pixels[i], tint, intensity);
                const std::array<int, 4> got = at(out, int(i));
                for (size_t c = 0; c < 4; ++c) {
                    const long rounded = std::lround(want[c]);
                    worst = std::max(worst, int(std::abs(got[c] - rounded)));
                    // Values on a half level may go either way; others must match.
                    if (std::abs(want[c] - std::floor(want[c]) - 0.5) > 1e-6) {
                        ++clearCut;
                        exact += got[c] == rounded;
                    }
                }
            }
            EXPECT_LE(worst, 1);
            EXPECT_GT(double(exact) / double(clearCut), 0.9999);
        }
    }
}
