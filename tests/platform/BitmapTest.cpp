#include <gtest/gtest.h>

#include "platform/VXBitmap.h"
#include "platform/VXImage.h"

TEST(Bitmap, MakeBitmapRefusesEmptyAndHugeSizes)
{
    EXPECT_TRUE(vx::makeBitmap(0, 10).isNull());
    EXPECT_TRUE(vx::makeBitmap(10, 0).isNull());
    EXPECT_TRUE(vx::makeBitmap(100000, 100000).isNull());
    const QImage ok = vx::makeBitmap(3, 2);
    ASSERT_FALSE(ok.isNull());
    EXPECT_EQ(ok.format(), vx::kEngineFormat);
    EXPECT_EQ(ok.pixelColor(2, 1).alpha(), 0);
}

TEST(Bitmap, FlipRectIsItsOwnInverse)
{
    const QRectF r(10, 20, 30, 40);
    EXPECT_EQ(vx::flipRect(r, 100), QRectF(10, 40, 30, 40));
    EXPECT_EQ(vx::flipRect(vx::flipRect(r, 100), 100), r);
}

TEST(Bitmap, YUpPlacementDrawsAtTheLowerLeft)
{
    // A y-up translation by (0, 0) of a 2x2 source into a 4x4 target must land
    // in the target's bottom rows.
    const QTransform t = vx::yUpToPainter(QTransform(), 2, 4);
    EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(0, 2));
    EXPECT_EQ(t.map(QPointF(0, 2)), QPointF(0, 4));
}

TEST(Image, BestRepresentationForProposedRect)
{
    vx::Image image(QSizeF(32, 32));
    image.addRepresentation(vx::ImageRep::fromBitmap(vx::makeBitmap(16, 16)));
    image.addRepresentation(vx::ImageRep::fromBitmap(vx::makeBitmap(64, 64)));
    image.addRepresentation(vx::ImageRep::fromBitmap(vx::makeBitmap(128, 128)));
    const QRectF r20(0, 0, 20, 20);
    EXPECT_EQ(image.cgImageForProposedRect(&r20).width(), 64);
    const QRectF r500(0, 0, 500, 500);
    EXPECT_EQ(image.cgImageForProposedRect(&r500).width(), 128);
    EXPECT_EQ(image.bitmap().width(), 64);
    EXPECT_TRUE(vx::Image().bitmap().isNull());
}
