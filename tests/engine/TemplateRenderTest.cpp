/*
 * Renders small test pictures through the "Original" template and checks sampled pixels, bitmap
 * sizes and null results. Two paths are covered: automatic fit, which centres the whole picture on
 * the output, and hand placement, chosen with setImageCover(false), which applies zoom, offsets,
 * rotation and alpha and then shows the result through bundled art. Automatic fits are compared
 * with plain colours, while hand placements go through expectThroughArt, which works out the
 * expected blend from the same art. Sample points count y upwards from the bottom edge, whereas
 * the helpers paint with y downwards.
 */
#include <gtest/gtest.h>

#include "engine/templates/VXImageTemplate.h"
#include "platform/VXCoreImage.h"
#include "support/TemplateTestSupport.h"
#include "support/TestSupport.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// Tests that do not call setImageCover rely on the template starting in automatic fit, and without
// a background colour.
std::shared_ptr<VXImageTemplate> original()
{
    return vxtest::templateNamed(VXImageTemplateTypeOriginal);
}

// Quadrants as seen on screen: red top-left, green top-right, blue
// bottom-left, yellow bottom-right.
QImage quadrants(int side)
{
    QImage img = vxtest::solid(side, side, Qt::transparent);
    QPainter p(&img);
    // h rounds down and the right and bottom parts take side - h, so an odd side leaves no gap:
    // side 5 gives strips of 2 and 3.
    const int h = side / 2;
    p.fillRect(0, 0, h, h, Qt::red);
    p.fillRect(h, 0, side - h, h, Qt::green);
    p.fillRect(0, h, h, side - h, Qt::blue);
    p.fillRect(h, h, side - h, side - h, Qt::yellow);
    return img;
}

// Left half red, right half green.
QImage halves(int w, int h)
{
    QImage img = vxtest::solid(w, h, Qt::red);
    QPainter p(&img);
    p.fillRect(w / 2, 0, w - w / 2, h, Qt::green);
    return img;
}

// Channels already multiplied by alpha, from 0 to 1. Blending is linear in this form, and a fully
// transparent pixel becomes all zeros whatever colour it carried.
struct Premultiplied { double r, g, b, a; };

Premultiplied premultiplied(const QColor &c)
{
    return {c.redF() * c.alphaF(), c.greenF() * c.alphaF(), c.blueF() * c.alphaF(), c.alphaF()};
}

// The hand-placed "Original" shows the picture over "template_background"
// through the mask "1024_back", whatever the art looks like.
void expectThroughArt(const vx::Image &out, int x, int y, const QColor &picture, int size)
{
    const QSizeF s(size, size);
    const QImage art = VXImageTemplate::CIImageFromBundleResurcePath(QStringLiteral("template_background"),
                                                                    QStringLiteral("png"), s)
                           .render(QRect(0, 0, size, size));
    const QImage mask = VXImageTemplate::CIImageFromBundleResurcePath(QStringLiteral("1024_back"),
                                                                     QStringLiteral("png"), s)
                            .render(QRect(0, 0, size, size));
    // The mask's premultiplied green is the weight of the picture: 1 shows the picture alone, 0
    // the art alone. With m = 0.25, opaque red over fully transparent art must give red 0.25 and
    // alpha 0.25.
    const double m = premultiplied(vxtest::pixelYUp(mask, x, y)).g;
    const Premultiplied p = premultiplied(picture), b = premultiplied(vxtest::pixelYUp(art, x, y));
    const Premultiplied o = premultiplied(vxtest::pixelYUp(out, x, y));
    // Three steps of an 8-bit channel, about 0.012, leave room for rounding in scaling, masking
    // and blending.
    const double tol = 3.0 / 255;
    EXPECT_NEAR(o.r, m * p.r + (1 - m) * b.r, tol) << x << "," << y;
    EXPECT_NEAR(o.g, m * p.g + (1 - m) * b.g, tol) << x << "," << y;
    EXPECT_NEAR(o.b, m * p.b + (1 - m) * b.b, tol) << x << "," << y;
    EXPECT_NEAR(o.a, m * p.a + (1 - m) * b.a, tol) << x << "," << y;
}

} // namespace

// The 200 x 100 picture is halved to 100 x 50, which leaves 25 empty rows below and above it. It
// covers y from 25 to 75, and the seam between red and green falls at x = 50.
TEST(OriginalRender, AutomaticFitIsCentredOnATransparentSquare)
{
    auto t = original();
    const vx::Image out = t->applyTemplateToImage(vx::Image(halves(200, 100)), QSizeF(100, 100));
    vxtest::keepRender(out, "original-fit");
    ASSERT_EQ(out.bitmap().size(), QSize(100, 100));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(out, 25, 50), Qt::red));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(out, 75, 50), Qt::green));
    EXPECT_EQ(vxtest::pixelYUp(out, 50, 10).alpha(), 0);  // below the picture
    EXPECT_EQ(vxtest::pixelYUp(out, 50, 90).alpha(), 0);  // above it
    // x = 50 lies on the seam, so either colour passes; what counts is that y = 30 is already
    // inside the picture.
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(out, 50, 30), Qt::green) || vxtest::near(vxtest::pixelYUp(out, 50, 30), Qt::red));
}

TEST(OriginalRender, AutomaticBackgroundColourFillsAroundThePicture)
{
    auto t = original();
    t->setBackgroundColor(QColor(Qt::blue));
    t->setDefaultBackgroundColor(QColor(Qt::yellow));  // not used by "Original"
    const vx::Image out = t->applyTemplateToImage(vx::Image(halves(200, 100)), QSizeF(100, 100));
    vxtest::keepRender(out, "original-fit-blue");
    // y = 10 is in the empty rows under the picture and must show the fill, while the red point
    // after it proves that the fill lies behind the picture and not over it.
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(out, 50, 10), Qt::blue));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(out, 25, 50), Qt::red));

    // A colour of alpha 0 counts as none.
    t->setBackgroundColor(QColor(0, 0, 255, 0));
    const vx::Image clear = t->applyTemplateToImage(vx::Image(halves(200, 100)), QSizeF(100, 100));
    EXPECT_EQ(vxtest::pixelYUp(clear, 50, 10).alpha(), 0);
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(clear, 25, 50), Qt::red));
}

TEST(OriginalRender, ResultHasExactlyTheRequestedPixels)
{
    const QSizeF sizes[] = {{100, 100}, {37.4, 53.6}, {1, 1}, {300, 120}, {1536, 1536}};
    // Sizes round to the nearest whole pixel: 37.4 becomes 37 and 53.6 becomes 54. The two arrays
    // are matched by index, so a new size needs its expected entry at the same place.
    const QSize expected[] = {{100, 100}, {37, 54}, {1, 1}, {300, 120}, {1536, 1536}};
    for (const bool cover : {true, false}) {
        for (size_t i = 0; i < std::size(sizes); ++i) {
            auto t = original();
            if (!cover) {
                t->setImageCover(false);
                t->setHorizzontalOffSet(-300);  // overflows the canvas on every side
                t->setVerticalOffset(-300);
                t->setZoom(2);
                t->setRotation(30);
            }
            const vx::Image out = t->applyTemplateToImage(vx::Image(quadrants(64)), sizes[i]);
            EXPECT_EQ(out.bitmap().size(), expected[i]) << cover << " " << i;
            if (!cover && i == 3)
                vxtest::keepRender(out, "original-placed-overflow-300x120");
            // The logical size follows the rounded bitmap and not the request, so 37.4 x 53.6 is
            // reported as 37 x 54.
            EXPECT_EQ(out.size(), QSizeF(expected[i]));
        }
    }
}

TEST(OriginalRender, EmptySizesAndNullPicturesGiveNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.3 is positive but rounds to zero pixels, so testing for values above zero would not be
    // enough. Ordered comparisons with NaN are false, so it can slip past a check such as "width
    // <= 0", yet it must end in a null image too.
    for (const QSizeF size : {QSizeF(0, 0), QSizeF(0, 10), QSizeF(-5, 5), QSizeF(0.3, 0.3), QSizeF(inf, 10),
                              QSizeF(nan, 10)}) {
        for (const bool cover : {true, false}) {
            auto t = original();
            t->setImageCover(cover);
            EXPECT_TRUE(t->applyTemplateToImage(vx::Image(quadrants(8)), size).isNull())
                << size.width() << "x" << size.height();
        }
    }
    EXPECT_TRUE(original()->applyTemplateToImage(vx::Image(), QSizeF(16, 16)).isNull());
}

TEST(OriginalRender, HandPlacementUsesZoomAndOffsetsOnTheCanvas)
{
    // The picture comes prepared at twice the output size; zoom 0.25 shows it
    // at half the output, its lower-left corner at canvas (512, 0).
    auto t = original();
    t->setImageCover(false);
    t->setZoom(0.25);
    // Offset 512 on the 1024-wide canvas lands at pixel 128 of a 256-pixel output. The picture is
    // 512 * 0.25 = 128 pixels wide, so it covers x 128 to 256 and y 0 to 128. Its quadrants are 64
    // pixels wide, which puts the centre of the red one at (160, 96).
    t->setHorizzontalOffSet(512);
    t->setVerticalOffset(0);
    const vx::Image out = t->applyTemplateToImage(vx::Image(quadrants(512)), QSizeF(256, 256));
    vxtest::keepRender(out, "original-placed");
    ASSERT_EQ(out.bitmap().size(), QSize(256, 256));
    expectThroughArt(out, 160, 96, Qt::red, 256);
    expectThroughArt(out, 224, 96, Qt::green, 256);
    expectThroughArt(out, 160, 32, Qt::blue, 256);
    expectThroughArt(out, 224, 32, Qt::yellow, 256);
    expectThroughArt(out, 60, 200, Qt::transparent, 256);
    EXPECT_EQ(t->zoom(), 0.25);  // hand placement writes nothing back
    EXPECT_EQ(t->horizzontalOffSet(), 512);
}

TEST(OriginalRender, HandPlacementRotatesAboutThePicturesCentre)
{
    auto t = original();
    t->setImageCover(false);
    t->setZoom(0.25);
    t->setHorizzontalOffSet(512);
    t->setVerticalOffset(0);
    t->setRotation(90);  // counter-clockwise: red goes from top-left to bottom-left
    const vx::Image out = t->applyTemplateToImage(vx::Image(quadrants(512)), QSizeF(256, 256));
    vxtest::keepRender(out, "original-placed-rotated");
    // The picture's centre is at (192, 64). Red started at (160, 96), which is (-32, +32) from it;
    // a quarter turn maps (x, y) to (-y, x), giving (-32, -32), or point (160, 32). The square
    // covers the same area after the turn, so the sample points stay valid.
    expectThroughArt(out, 160, 32, Qt::red, 256);
    expectThroughArt(out, 160, 96, Qt::green, 256);
    expectThroughArt(out, 224, 32, Qt::blue, 256);
    expectThroughArt(out, 224, 96, Qt::yellow, 256);
}

TEST(OriginalRender, HandPlacementAppliesAlphaAndBackgroundColour)
{
    auto t = original();
    t->setImageCover(false);
    t->setZoom(0.25);
    t->setHorizzontalOffSet(512);
    t->setVerticalOffset(0);
    t->setAlpha(0.5);
    const vx::Image faded = t->applyTemplateToImage(vx::Image(quadrants(512)), QSizeF(256, 256));
    vxtest::keepRender(faded, "original-placed-alpha");
    // An alpha of 128 / 255 is 0.502, near enough to the 0.5 set above to stay within the
    // tolerance.
    expectThroughArt(faded, 160, 96, QColor(255, 0, 0, 128), 256);

    // The picture atop a canvas-sized fill: the colour shows everywhere the
    // picture does not.
    t->setAlpha(1);
    // The template keeps its settings between renders, which is why alpha had to return to 1
    // before the colour is checked.
    t->setBackgroundColor(QColor(Qt::cyan));
    const vx::Image coloured = t->applyTemplateToImage(vx::Image(quadrants(512)), QSizeF(256, 256));
    vxtest::keepRender(coloured, "original-placed-cyan");
    expectThroughArt(coloured, 160, 96, Qt::red, 256);
    expectThroughArt(coloured, 60, 200, Qt::cyan, 256);

    t->setBackgroundColor(QColor(0, 255, 255, 0));  // alpha 0 is ignored
    const vx::Image plain = t->applyTemplateToImage(vx::Image(quadrants(512)), QSizeF(256, 256));
    expectThroughArt(plain, 60, 200, Qt::transparent, 256);
}

TEST(OriginalRender, HandPlacementWithUnsetOffsetsDoesNotCrash)
{
    auto t = original();
    t->setImageCover(false);  // offsets still +infinity
    const vx::Image out = t->applyTemplateToImage(vx::Image(quadrants(64)), QSizeF(32, 32));
    EXPECT_EQ(out.bitmap().size(), QSize(32, 32));
    // With infinite offsets the picture appears nowhere, so even the centre must show the art as
    // if the picture were transparent.
    expectThroughArt(out, 16, 16, Qt::transparent, 32);
}
