#include <gtest/gtest.h>

#include "platform/VXAlphaMask.h"
#include "platform/VXBitmap.h"

TEST(AlphaMask, ThresholdSplitsAt201AndInvertsItself)
{
    const int alphas[] = {0, 1, 200, 201, 202, 255};
    QImage img = vx::makeBitmap(6, 1);
    for (int i = 0; i < 6; ++i)
        img.setPixelColor(i, 0, QColor(10, 20, 30, alphas[i]));
    const QImage outside = vx::maskFromAlphaChannel(img);
    ASSERT_EQ(outside.format(), QImage::Format_Alpha8);
    ASSERT_EQ(outside.size(), img.size());
    const QImage inside = vx::maskFromAlphaChannel(outside);
    for (int i = 0; i < 6; ++i) {
        const bool silhouette = alphas[i] >= 201;
        EXPECT_EQ(outside.constScanLine(0)[i], silhouette ? 0 : 255) << "alpha " << alphas[i];
        EXPECT_EQ(inside.constScanLine(0)[i], silhouette ? 255 : 0) << "alpha " << alphas[i];
    }
    EXPECT_EQ(vx::maskFromAlphaChannel(img, 100).constScanLine(0)[1], 255);
    EXPECT_EQ(vx::maskFromAlphaChannel(img, 100).constScanLine(0)[2], 0);
    EXPECT_TRUE(vx::maskFromAlphaChannel(QImage()).isNull());
}

TEST(AlphaMask, EveryPixelFormatGivesTheMaskOfItsAlpha)
{
    // 13 wide so that 8-bit rows are padded.
    QImage img = vx::makeBitmap(13, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x)
            img.setPixelColor(x, y, QColor(200, 100, 50, (x * 40 + y * 7) % 256));
    for (const QImage::Format format : {QImage::Format_RGBA8888_Premultiplied, QImage::Format_RGBA8888, QImage::Format_ARGB32,
                                        QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB4444_Premultiplied}) {
        const QImage converted = img.convertToFormat(format);
        const QImage alpha = converted.convertToFormat(QImage::Format_Alpha8);
        for (const int threshold : {100, vx::kSilhouetteAlphaThreshold})
            EXPECT_EQ(vx::maskFromAlphaChannel(converted, threshold), vx::maskFromAlphaChannel(alpha, threshold))
                << "format " << int(format) << " threshold " << threshold;
    }
    // Without alpha every pixel is inside.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Grayscale8}) {
        const QImage mask = vx::maskFromAlphaChannel(img.convertToFormat(format));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(mask.constScanLine(y)[x], 0) << "format " << int(format);
    }
}
