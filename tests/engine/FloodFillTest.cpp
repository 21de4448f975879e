#include <gtest/gtest.h>

#include "engine/document/OPixel.h"
#include "engine/document/VXBoundaryColor.h"
#include "engine/document/VXFloodFill.h"
#include "platform/VXBitmap.h"
#include "support/TestSupport.h"

#include <QPainter>

#include <limits>

namespace {

// White picture with a black ring outline enclosing a white island.
QImage whiteWithEnclosedIsland()
{
    QImage img = vxtest::solid(40, 40, Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(10, 10, 20, 20);
    return img;
}

} // namespace

TEST(FloodFill, ClearsBackgroundJoinedToBorderButKeepsEnclosedArea)
{
    const vx::Image result = imageByFloodFillingColor(vx::Image(whiteWithEnclosedIsland()), Qt::white,
                                                      std::nullopt, 200.0f);
    const QImage out = result.bitmap();
    ASSERT_EQ(out.size(), QSize(40, 40));
    EXPECT_EQ(out.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(out.pixelColor(5, 35).alpha(), 0);
    EXPECT_EQ(out.pixelColor(20, 20), QColor(Qt::white));  // the island stays
    EXPECT_EQ(out.pixelColor(10, 20).alpha(), 255);        // the outline stays
}

TEST(FloodFill, ClearColourLeavesPictureUnchanged)
{
    const QImage src = whiteWithEnclosedIsland();
    const vx::Image result = imageByFloodFillingColor(vx::Image(src), QColor(255, 255, 255, 0), 200.0f);
    EXPECT_EQ(result.bitmap(), vx::toEngineFormat(src));
}

TEST(FloodFill, SeedThresholdIsInclusive)
{
    // Border grey whose distance to white is 3 * 67 = 201 or 200 (2 * 67 + 66).
    struct Case { QColor border; bool filled; };
    const Case cases[] = {{QColor(188, 188, 188), false}, {QColor(188, 188, 189), true}};
    for (const Case &c : cases) {
        const vx::Image result = imageByFloodFillingColor(vx::Image(vxtest::solid(4, 4, c.border)),
                                                          Qt::white, 200.0f);
        EXPECT_EQ(result.bitmap().pixelColor(1, 1).alpha() == 0, c.filled) << c.border.name().toStdString();
    }
}

TEST(FloodFill, ToleranceOutsideTheDistancesActsAsItsEnd)
{
    // A black picture filled from white: only a tolerance of every distance
    // (765) reaches it; tolerances past either end, or not a number, as a
    // stored document may carry, are held to the range.
    struct Case { float tolerance; bool filled; };
    const Case cases[] = {{765.0f, true},  {1e13f, true},  {std::numeric_limits<float>::infinity(), true},
                          {764.0f, false}, {-1e13f, false}, {-std::numeric_limits<float>::infinity(), false},
                          {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const Case &c : cases) {
        const vx::Image result =
            imageByFloodFillingColor(vx::Image(vxtest::solid(4, 4, Qt::black)), Qt::white, c.tolerance);
        EXPECT_EQ(result.bitmap().pixelColor(1, 1).alpha() == 0, c.filled) << c.tolerance;
    }
}

TEST(FloodFill, SemiTransparentMarginCarriesTheFlood)
{
    // A transparent edge row, then a translucent green band far from the red
    // target: pixels of alpha 200 or less are filled whatever their colour.
    QImage img = vxtest::solid(10, 10, QColor(0, 0, 255));
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(0, 0, 10, 1, Qt::transparent);
    p.fillRect(0, 1, 10, 2, QColor(0, 255, 0, 150));
    p.end();
    const QImage out = imageByFloodFillingColor(vx::Image(img), Qt::red, 100.0f).bitmap();
    EXPECT_EQ(out.pixelColor(5, 2).alpha(), 0);
    EXPECT_EQ(out.pixelColor(5, 5), QColor(0, 0, 255));
}

TEST(FloodFill, ReplacementColourIsWritten)
{
    const QImage out = imageByFloodFillingColor(vx::Image(vxtest::solid(3, 3, Qt::white)), Qt::white,
                                                QColor(Qt::green), 10.0f).bitmap();
    EXPECT_EQ(out.pixelColor(1, 1), QColor(Qt::green));
}

TEST(FloodFill, LargePictureDoesNotRecurse)
{
    // A serpentine corridor forces a deep explicit stack.
    QImage img = vxtest::solid(1024, 1024, Qt::white);
    QPainter p(&img);
    for (int y = 2; y < 1020; y += 4)
        p.fillRect((y / 4) % 2 ? 0 : 4, y, 1020, 2, Qt::black);
    p.end();
    const QImage out = imageByFloodFillingColor(vx::Image(img), Qt::white, 50.0f).bitmap();
    EXPECT_EQ(out.pixelColor(512, 0).alpha(), 0);
    EXPECT_EQ(out.pixelColor(512, 1021).alpha(), 0);
    EXPECT_EQ(out.pixelColor(512, 2).alpha(), 255);
}

TEST(FloodFill, EmptyPictureGivesEmptyImage)
{
    const vx::Image result = imageByFloodFillingColor(vx::Image(), Qt::white, 200.0f);
    EXPECT_TRUE(result.bitmap().isNull());
    EXPECT_TRUE(bitmapImageRepresentation(vx::Image()).isNull());
}

TEST(BoundaryColor, FindsFrameInsideTransparentBorder)
{
    QImage img = vxtest::solid(30, 30, Qt::transparent);
    QPainter p(&img);
    p.fillRect(3, 3, 24, 24, Qt::red);
    p.fillRect(6, 6, 18, 18, Qt::blue);
    p.end();
    const vx::Color c = boundaryColor(vx::Image(img));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->rgba(), QColor(Qt::red).rgba());
}

TEST(BoundaryColor, NearIdenticalColoursFormOneGroupRepresentedByFirstPixel)
{
    QImage img = vxtest::solid(20, 20, QColor(0, 0, 200));
    QPainter p(&img);
    p.fillRect(10, 0, 10, 20, QColor(0, 0, 210));
    p.end();
    const vx::Color c = boundaryColor(vx::Image(img));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->blue(), 200);
}

TEST(BoundaryColor, FullyTransparentGivesNil)
{
    EXPECT_FALSE(boundaryColor(vx::Image(vxtest::solid(20, 20, Qt::transparent))).has_value());
}

TEST(OPixel, IdentifierRoundTrip)
{
    EXPECT_EQ(OPixel::OPixelWithPixel({255, 255, 255, 255})->identifier(), QStringLiteral("255 255 255 255"));
    const auto p = OPixel::OPixelWithIdentifier(QStringLiteral("10 20 30 40"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pixel(), (Pixel{10, 20, 30, 40}));
    EXPECT_FALSE(OPixel::OPixelWithIdentifier(QStringLiteral("1 2 3")));
    EXPECT_FALSE(OPixel::OPixelWithIdentifier(QStringLiteral("1  2 3 4")));
    EXPECT_NEAR(p->toNSColor().greenF(), 20 / 255.0, 1e-6);
}
