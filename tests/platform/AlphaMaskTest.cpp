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
