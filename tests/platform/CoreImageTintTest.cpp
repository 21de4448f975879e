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
