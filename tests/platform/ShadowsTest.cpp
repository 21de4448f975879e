#include <gtest/gtest.h>

#include "platform/VXBitmap.h"
#include "platform/VXShadows.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

using vxtest::pixelYUp;

namespace {

QImage alphaImage(int w, int h, int value = 0)
{
    QImage img(w, h, QImage::Format_Alpha8);
    img.fill(uint(value));
    return img;
}

int alphaAt(const QImage &img, int x, int row)
{
    return img.constScanLine(row)[x];
}

// 8x8 transparent with an opaque white 4x4 square at columns 2..5, rows 2..5.
QImage squareOnClear()
{
    QImage img = vx::makeBitmap(8, 8);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            img.setPixelColor(x, y, Qt::white);
    return img;
}

// The blur summed tap by tap for every pixel, in kernel order, as floats.
QImage referenceBlur(const QImage &src, double blur)
{
    blur = std::min(blur, std::max(src.width(), src.height()) / 1.5);
    const double sigma = blur / 2;
    const int r = int(std::ceil(3 * sigma));
    std::vector<double> kd;
    double sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += kd.emplace_back(std::exp(-(i * i) / (2 * sigma * sigma)));
    std::vector<float> k;
    for (double v : kd)
        k.push_back(float(v / sum));
    const int w = src.width(), h = src.height();
    std::vector<float> tmp(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = 0;
            for (int i = -r; i <= r; ++i)
                if (x + i >= 0 && x + i < w)
                    a += k[size_t(i + r)] * float(src.constScanLine(y)[x + i]);
            tmp[size_t(y * w + x)] = a;
        }
    QImage out(w, h, QImage::Format_Alpha8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = 0;
            for (int i = -r; i <= r; ++i)
                if (y + i >= 0 && y + i < h)
                    a += k[size_t(i + r)] * tmp[size_t((y + i) * w + x)];
            out.scanLine(y)[x] = uchar(std::clamp(int(a + 0.5f), 0, 255));
        }
    return out;
}

} // namespace

TEST(Shadows, GaussianBlurMatchesTheTapByTapSumOnFlatAreasAndEdges)
{
    // Wide flat areas of 0 and 255, runs touching every edge, a gradient and
    // single odd pixels: the blur takes shortcuts over flat windows only.
    QImage img = alphaImage(70, 50);
    for (int y = 0; y < 50; ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < 70; ++x) {
            const int dx = x - 30, dy = y - 22;
            if (dx * dx + dy * dy < 18 * 18)
                row[x] = 255;
            if (x >= 60 || y >= 46)
                row[x] = 255;
            if (y < 4 && x < 20)
                row[x] = uchar(x * 12);
        }
    }
    img.scanLine(10)[5] = 77;
    img.scanLine(30)[30] = 0;
    for (double blur : {0.5, 2.0, 3.0, 8.0, 30.0}) {
        const QImage expected = referenceBlur(img, blur);
        const QImage got = vx::gaussianBlurAlpha(img, blur);
        ASSERT_EQ(got.size(), expected.size());
        for (int y = 0; y < img.height(); ++y)
            ASSERT_TRUE(std::equal(got.constScanLine(y), got.constScanLine(y) + img.width(), expected.constScanLine(y)))
                << "blur " << blur << " row " << y;
    }
    const QImage tall = alphaImage(3, 40, 255);  // kernel wider than the bitmap
    EXPECT_EQ(vx::gaussianBlurAlpha(tall, 10), referenceBlur(tall, 10));
}

TEST(Shadows, GaussianBlurSpreadsSymmetricallyAndKeepsMass)
{
    QImage dot = alphaImage(11, 11);
    dot.scanLine(5)[5] = 255;
    const QImage b = vx::gaussianBlurAlpha(dot, 2.0);  // sigma 1, reach 3
    ASSERT_EQ(b.size(), dot.size());
    double k0 = 0;
    for (int i = -3; i <= 3; ++i)
        k0 += std::exp(-i * i / 2.0);
    EXPECT_NEAR(alphaAt(b, 5, 5), 255 / (k0 * k0), 1);
    EXPECT_EQ(alphaAt(b, 4, 5), alphaAt(b, 5, 4));
    EXPECT_EQ(alphaAt(b, 6, 5), alphaAt(b, 4, 5));
    EXPECT_GT(alphaAt(b, 4, 5), alphaAt(b, 3, 5));
    EXPECT_EQ(alphaAt(b, 1, 5), 0);  // beyond 3 sigma
    int sum = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            sum += alphaAt(b, x, y);
    EXPECT_NEAR(sum, 255, 25);

    // Zero beyond the edges: a full bitmap fades at its corners only.
    const QImage full = vx::gaussianBlurAlpha(alphaImage(9, 9, 255), 2.0);
    EXPECT_EQ(alphaAt(full, 4, 4), 255);
    EXPECT_LT(alphaAt(full, 0, 0), 128);

    EXPECT_EQ(vx::gaussianBlurAlpha(dot, 0), dot);
    EXPECT_TRUE(vx::gaussianBlurAlpha(QImage(), 3).isNull());
    EXPECT_EQ(vx::gaussianBlurAlpha(dot, 1e9).size(), dot.size());  // absurd blur stays bounded
}

TEST(Shadows, InnerShadowShadesTheUpperInnerEdgeOnly)
{
    QImage img = squareOnClear();
    img.setPixelColor(0, 7, QColor(255, 255, 255, 200));  // below the threshold: outside
    const QImage out = vx::innerShadow(img, 1, Qt::black);
    ASSERT_EQ(out.size(), img.size());
    // y-down row 2 is the square's top row: darkened by the outside above it.
    EXPECT_LT(out.pixelColor(3, 2).red(), 128);
    EXPECT_EQ(out.pixelColor(3, 2).alpha(), 255);
    // The bottom row and the inside are untouched.
    EXPECT_EQ(out.pixelColor(3, 5), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(3, 4), QColor(Qt::white));
    // Outside the silhouette nothing changes.
    EXPECT_EQ(out.pixelColor(3, 1).alpha(), 0);
    EXPECT_EQ(out.pixelColor(0, 7), img.pixelColor(0, 7));
    // The side columns get some shade from the blur, less than the top.
    EXPECT_GT(out.pixelColor(2, 4).red(), out.pixelColor(3, 2).red());

    // A faint colour shades faintly; size 0 changes nothing.
    const QImage faint = vx::innerShadow(img, 1, QColor(0, 0, 0, 51));
    EXPECT_GT(faint.pixelColor(3, 2).red(), 200);
    EXPECT_LT(faint.pixelColor(3, 2).red(), 255);
    EXPECT_EQ(vx::innerShadow(img, 0, Qt::black), img);
    EXPECT_TRUE(vx::innerShadow(QImage(), 2, Qt::black).isNull());
}

TEST(Shadows, OuterGlowRaisesTheImageOverItsShadow)
{
    QImage img = vx::makeBitmap(4, 3);
    img.fill(QColor(255, 0, 0));
    const QColor glow(128, 194, 222);
    const QImage out = vx::outerGlow(img, 2, glow);
    ASSERT_EQ(out.size(), QSize(4, 6));  // 2 + 1 rows taller
    for (int y = 2; y < 5; ++y)
        EXPECT_EQ(pixelYUp(out, 1, y), QColor(255, 0, 0)) << y;
    // The glow lies below, in its colour.
    const QColor below = pixelYUp(out, 1, 0);
    EXPECT_GT(below.alpha(), 128);
    EXPECT_TRUE(vxtest::near(QColor(below.red(), below.green(), below.blue()), glow, 3));
    EXPECT_LE(pixelYUp(out, 1, 5).alpha(), 2);  // the top row stays (nearly) empty

    const QImage flat = vx::outerGlow(img, 0, glow);
    EXPECT_EQ(flat.size(), QSize(4, 4));
    EXPECT_EQ(pixelYUp(flat, 0, 0), QColor(255, 0, 0));
    EXPECT_EQ(pixelYUp(flat, 0, 3).alpha(), 0);

    // As a Core Image filter it starts at the extent's origin.
    const vx::ci::CIImage placed = vx::ci::CIImage::fromBitmap(img, QPointF(3, 4));
    EXPECT_EQ(vx::ci::imageWithOuterGlow(placed, 2, glow).extent(), QRectF(3, 4, 4, 6));
    EXPECT_EQ(vx::ci::imageWithInnerShadow(placed, 2, glow).extent(), QRectF(3, 4, 4, 3));
    EXPECT_TRUE(vx::ci::imageWithOuterGlow(vx::ci::CIImage(), 2, glow).isNull());
}

TEST(Shadows, DropShadowCanvasAndPlacement)
{
    QImage img = vx::makeBitmap(100, 100);
    img.fill(QColor(255, 0, 0));
    const QImage out = vx::imageWithDropShadow(img, Qt::black, QSizeF(2, -2), 0);
    ASSERT_EQ(out.size(), QSize(103, 103));
    EXPECT_EQ(out.pixelColor(0, 0), QColor(255, 0, 0));     // the picture at the top left
    EXPECT_EQ(out.pixelColor(99, 99), QColor(255, 0, 0));
    EXPECT_EQ(out.pixelColor(101, 101), QColor(Qt::black));  // shadow down and to the right
    EXPECT_EQ(out.pixelColor(101, 1).alpha(), 0);
    EXPECT_EQ(out.pixelColor(1, 101).alpha(), 0);
    EXPECT_EQ(out.pixelColor(102, 102).alpha(), 0);          // beyond the shifted picture

    // A half-covered pixel blends over the shadow; a clear one leaves it.
    QImage part = img.copy();
    uchar *px = part.scanLine(99) + 4 * 99;
    px[0] = 100, px[1] = 0, px[2] = 0, px[3] = 128;
    std::fill_n(part.scanLine(50) + 4 * 50, 4, uchar(0));
    const QImage blended = vx::imageWithDropShadow(part, Qt::black, QSizeF(1, -1), 0);
    const uchar *b = blended.constScanLine(99) + 4 * 99;
    EXPECT_EQ(QList<int>({b[0], b[1], b[2], b[3]}), QList<int>({100, 0, 0, 255}));
    EXPECT_EQ(blended.pixelColor(50, 50), QColor(Qt::black));

    const QImage soft = vx::imageWithDropShadow(img, QColor(0, 0, 0, 128), QSizeF(2, -2), 4);
    EXPECT_GT(soft.pixelColor(100, 100).alpha(), 0);
    EXPECT_LT(soft.pixelColor(100, 100).alpha(), 128);
    EXPECT_EQ(vx::imageWithDropShadow(img, Qt::black, QSizeF(0, 0), 2).size(), QSize(101, 101));

    EXPECT_TRUE(vx::imageWithDropShadow(QImage(), Qt::black, QSizeF(2, -2), 2).isNull());
    EXPECT_TRUE(vx::imageWithDropShadow(img, Qt::black, QSizeF(1e12, 0), 2).isNull());
}
