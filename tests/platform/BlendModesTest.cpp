#include <gtest/gtest.h>

#include "platform/VXBitmap.h"
#include "platform/VXBlendModes.h"

#include <array>

namespace {

QImage onePixel(int r, int g, int b, int a)
{
    QImage img = vx::makeBitmap(1, 1);
    uchar *p = img.scanLine(0);
    p[0] = uchar(r);
    p[1] = uchar(g);
    p[2] = uchar(b);
    p[3] = uchar(a);
    return img;
}

std::array<int, 4> bytes(const QImage &img, int x, int row)
{
    const uchar *p = img.constScanLine(row) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(BlendModes, PlusDarkerPerPixel)
{
    struct Case { std::array<int, 4> src, dst, out; };
    const Case cases[] = {
        // Opaque: cs + cd - 255, never below 0.
        {{200, 100, 255, 255}, {200, 200, 128, 255}, {145, 45, 128, 255}},
        // Transparent source leaves the destination; transparent destination gives the source.
        {{0, 0, 0, 0}, {30, 60, 90, 120}, {30, 60, 90, 120}},
        {{30, 60, 90, 120}, {0, 0, 0, 0}, {30, 60, 90, 120}},
        // Half alphas: alpha = 128 + 100; c = a - (as - cs) - (ad - cd).
        {{100, 0, 128, 128}, {50, 100, 0, 100}, {228 - 28 - 50, 228 - 128 - 0, 228 - 0 - 100, 228}},
        // Alphas saturate at 1.
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
    };
    for (const Case &c : cases) {
        const QImage out = vx::plusDarker(onePixel(c.src[0], c.src[1], c.src[2], c.src[3]),
                                          onePixel(c.dst[0], c.dst[1], c.dst[2], c.dst[3]));
        EXPECT_EQ(bytes(out, 0, 0), c.out) << c.src[0] << "," << c.dst[0];
    }
}

TEST(BlendModes, PlusDarkerPlacesTheSourceAtTheLowerLeft)
{
    QImage dst = vx::makeBitmap(3, 2);
    dst.fill(QColor(255, 255, 255));
    QImage src = vx::makeBitmap(1, 1);
    src.fill(QColor(100, 100, 100));
    const QImage out = vx::plusDarker(src, dst);
    ASSERT_EQ(out.size(), QSize(3, 2));
    EXPECT_EQ(bytes(out, 0, 1), (std::array<int, 4>{100, 100, 100, 255}));  // bottom row
    EXPECT_EQ(bytes(out, 0, 0), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(bytes(dst, 0, 1), (std::array<int, 4>{255, 255, 255, 255}));  // input untouched
    EXPECT_EQ(vx::plusDarker(QImage(), dst), dst);
    EXPECT_TRUE(vx::plusDarker(src, QImage()).isNull());
}
