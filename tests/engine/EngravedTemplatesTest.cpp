#include <gtest/gtest.h>

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/engraved/VXEngravedFolderParts.h"
#include "engine/templates/engraved/VXEngravedRender.h"
#include "engine/templates/engraved/VXImageTemplateFolderDarkWaterMark.h"
#include "engine/templates/engraved/VXImageTemplateFolderWaterMark.h"
#include "platform/VXResources.h"
#include "platform/VXSystemGeneration.h"
#include "support/TemplateTestSupport.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPainter>

namespace {

using namespace vxtest::generations;

// Sets the generation for one test and restores the newest afterwards.
class EngravedTemplates : public ::testing::Test
{
protected:
    void TearDown() override { vx::setSystemGeneration(kBigSur); }
};

// The largest difference of any channel of two bitmaps of one size; 256 for
// different sizes.
int maxDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            most = std::max({most, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                             std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha())});
        }
    return most;
}

bool isReddish(const QColor &c)
{
    return c.alpha() > 0 && c.red() > c.blue() + 60 && c.red() > c.green() + 60;
}

vx::Image render(int code, const QImage &picture, int size, const vx::Color &colour = std::nullopt)
{
    return vxtest::renderTemplate(code, picture, size, true, colour);
}

const QColor kTestBody(150, 150, 150);

// The class's engraving set into a plain grey folder whose front is the
// whole canvas, and the rectangle the picture was placed in.
struct Engraved
{
    vx::Image out;
    QRectF rect;
};
Engraved engraveOnTestFolder(int code, const QImage &picture, int size, const vx::Color &colour = std::nullopt,
                             const QString &texture = {})
{
    auto t = vxtest::templateNamed(code);
    t->setImageHaveTransparentPixels(true);
    t->setBackgroundColor(colour);
    vx::EngravingRecipe recipe = code == VXImageTemplateTypeFolderWaterMark
        ? VXImageTemplateFolderWaterMark::engravingRecipe()
        : VXImageTemplateFolderDarkWaterMark::engravingRecipe();
    recipe.folderBack = [](QSize c) { return vx::ci::CIImage::fromBitmap(vxtest::solid(c.width(), c.height(), kTestBody)); };
    recipe.folderMask = [](QSize c) { return vx::ci::CIImage::fromBitmap(vxtest::solid(c.width(), c.height(), Qt::white)); };
    if (!texture.isEmpty())
        recipe.textureName = texture;
    Engraved e;
    e.out = vx::renderEngravedFolder(*t, vx::Image(picture), QSize(size, size), recipe);
    e.rect = QRectF(t->horizzontalOffSet(), t->verticalOffset(), picture.width() * t->zoom(),
                    picture.height() * t->zoom());
    return e;
}

} // namespace

TEST_F(EngravedTemplates, DefaultsAndLaddersByGeneration)
{
    struct Row { vx::SystemGeneration generation; int code; int size; QRectF rect; };
    const Row rows[] = {
        {kBigSur, VXImageTemplateTypeFolderWaterMark, 1024, {125, 230, 776, 500}},
        {kBigSur, VXImageTemplateTypeFolderWaterMark, 64, {125, 230, 776, 480}},
        {kBigSur, VXImageTemplateTypeFolderWaterMark, 16, {125, 230, 776, 400}},
        {kCatalina, VXImageTemplateTypeFolderWaterMark, 1024, {132, 260, 760, 470}},
        {kCatalina, VXImageTemplateTypeFolderWaterMark, 256, {132, 240, 760, 500}},
        {kCatalina, VXImageTemplateTypeFolderWaterMark, 128, {132, 260, 760, 480}},
        {kSierra, VXImageTemplateTypeFolderWaterMark, 64, {132, 260, 760, 470}},   // no ladder
        {kMavericks, VXImageTemplateTypeFolderWaterMark, 32, {132, 260, 760, 470}},
        {kBigSur, VXImageTemplateTypeFolderDarkWaterMark, 1024, {125, 230, 776, 500}},
        {kBigSur, VXImageTemplateTypeFolderDarkWaterMark, 32, {125, 260, 776, 400}},
        {kSierra, VXImageTemplateTypeFolderDarkWaterMark, 1024, {125, 230, 776, 530}},
        {kSierra, VXImageTemplateTypeFolderDarkWaterMark, 32, {125, 270, 776, 440}},   // ladder runs
        {kSierra, VXImageTemplateTypeFolderDarkWaterMark, 512, {125, 240, 776, 500}},
    };
    for (const Row &row : rows) {
        vx::setSystemGeneration(row.generation);
        auto t = vxtest::templateNamed(row.code);
        EXPECT_EQ(t->resizeType(), 2);
        EXPECT_EQ(t->defaultRotation(), 0);
        t->applyTemplateToImage(vx::Image(vxtest::disc(64)), QSizeF(row.size, row.size));
        EXPECT_EQ(t->defaultRect(), row.rect)
            << row.code << " v" << row.generation.appKitVersion << " at " << row.size;
    }
}

TEST_F(EngravedTemplates, TextureAndColoursByGeneration)
{
    struct Row { vx::SystemGeneration generation; const char *light; const char *dark; QRgb inner; int innerAlpha; QRgb glow; };
    const Row rows[] = {
        {kMavericks, "watermark_mask_mv.png", "watermark_mask_dark.png", qRgb(84, 133, 166), 255, qRgb(171, 201, 222)},
        {kYosemite, "watermark_mask_ys.png", "watermark_mask_dark.png", qRgb(79, 183, 219), 255, qRgb(135, 209, 250)},
        {kBetween, "watermark_mask.png", "watermark_mask_dark.png", qRgb(79, 183, 219), 255, qRgb(170, 230, 253)},
        {kElCapitan, "watermark_mask_el.png", "watermark_mask_dark.png", qRgb(79, 183, 219), 255, qRgb(170, 230, 253)},
        {kSierra, "watermark_mask.png", "watermark_mask_dark.png", qRgb(56, 163, 247), 255, qRgb(170, 230, 253)},
        {kCatalina, "watermark_mask.png", "watermark_mask_dark.png", qRgb(0, 0, 0), 51, qRgb(170, 230, 253)},
        {kBigSur, "watermark_mask_bs.png", "watermark_mask_bs.png", qRgb(0, 0, 0), 51, qRgb(170, 230, 253)},
    };
    for (const Row &row : rows) {
        vx::setSystemGeneration(row.generation);
        const int v = int(row.generation.appKitVersion);
        EXPECT_EQ(VXImageTemplateFolderWaterMark::watermarkImageName(), QLatin1String(row.light)) << v;
        EXPECT_EQ(VXImageTemplateFolderDarkWaterMark::watermarkImageName(), QLatin1String(row.dark)) << v;
        const QColor inner = VXImageTemplateFolderWaterMark::innerShadowColor();
        EXPECT_EQ(inner.rgb() & 0xffffff, row.inner & 0xffffff) << v;
        EXPECT_EQ(inner.alpha(), row.innerAlpha) << v;
        EXPECT_EQ(VXImageTemplateFolderWaterMark::outerGlowColor().rgb(), row.glow) << v;
        EXPECT_EQ(VXImageTemplateFolderDarkWaterMark::innerShadowColor().alpha(), 26);
        EXPECT_EQ(VXImageTemplateFolderDarkWaterMark::outerGlowColor().rgb(), qRgb(128, 194, 222));
        // Every texture ships at 2048, the largest picture of a 1024 render.
        for (const char *name : {row.light, row.dark}) {
            const QImage texture = vx::bundleArt(QString::fromLatin1(name).chopped(4));
            EXPECT_EQ(texture.size(), QSize(2048, 2048)) << name;
        }
    }
}

TEST_F(EngravedTemplates, SilhouetteStartsAtAlpha201AndEmptyInputsAreSafe)
{
    QImage img = vxtest::solid(3, 1, Qt::transparent);
    img.setPixelColor(0, 0, QColor(255, 255, 255, 200));
    img.setPixelColor(1, 0, QColor(255, 255, 255, 201));
    img.setPixelColor(2, 0, QColor(255, 255, 255, 255));
    const QImage mask = VXImageTemplateFolderWaterMark::createMaskFromAlphaChannel(
        img.convertToFormat(QImage::Format_RGBA8888_Premultiplied), QSizeF(99, 99));
    ASSERT_EQ(mask.size(), QSize(3, 1));
    EXPECT_EQ(mask.pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(mask.pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(mask.pixelColor(2, 0).alpha(), 0);

    // Shading size 0 (64 pixels on macOS 11): no blur, and still one row more.
    const vx::ci::CIImage square = vx::ci::CIImage::fromBitmap(vxtest::solid(10, 10, Qt::red));
    EXPECT_EQ(VXImageTemplateFolderWaterMark::imageWithOuterGlow(square, 0).extent(), QRectF(0, 0, 10, 11));
    EXPECT_EQ(VXImageTemplateFolderDarkWaterMark::imageWithOuterGlow(square, 3).extent(), QRectF(0, 0, 10, 14));
    EXPECT_EQ(VXImageTemplateFolderWaterMark::imageWithInnerShadow(square, 2).extent(), QRectF(0, 0, 10, 10));

    // A picture scaled or cropped to nothing passes through untouched.
    const vx::ci::CIImage nothing = vx::ci::crop(square, QRectF(20, 20, 5, 5));
    EXPECT_TRUE(VXImageTemplateFolderWaterMark::imageWithInnerShadow(nothing, 2).isNull());
    EXPECT_TRUE(VXImageTemplateFolderDarkWaterMark::imageWithOuterGlow(vx::ci::CIImage(), 2).isNull());
    const vx::ci::CIImage tiny = vx::ci::scaled(square, 0.01);
    EXPECT_NO_FATAL_FAILURE(VXImageTemplateFolderWaterMark::imageWithOuterGlow(tiny, 4));
    for (const int code : {VXImageTemplateTypeFolderWaterMark, VXImageTemplateTypeFolderDarkWaterMark}) {
        auto t = vxtest::templateNamed(code);
        t->setImageCover(false);
        t->setZoom(1e-6);
        t->setHorizzontalOffSet(100);
        t->setVerticalOffset(100);
        EXPECT_EQ(t->applyTemplateToImage(vx::Image(vxtest::disc(64)), QSizeF(64, 64)).bitmap().size(), QSize(64, 64));
    }
}

TEST_F(EngravedTemplates, SilhouetteIsFilledWithTheTextureInsideTheFolder)
{
    for (const int code : {VXImageTemplateTypeFolderWaterMark, VXImageTemplateTypeFolderDarkWaterMark}) {
        const Engraved e = engraveOnTestFolder(code, vxtest::solid(400, 400, Qt::red), 1024);
        vxtest::keepRender(e.out, QStringLiteral("engraved-square-%1").arg(code));
        ASSERT_EQ(e.out.bitmap().size(), QSize(1024, 1024));
        const QRectF &r = e.rect;
        // The whole rectangle is texture (a blue or dark grey, never red).
        for (int y = int(r.top()) + 2; y < int(r.bottom()) - 2; y += 7)
            for (int x = int(r.left()) + 2; x < int(r.right()) - 2; x += 7) {
                const QColor c = vxtest::pixelYUp(e.out, x, y);
                ASSERT_EQ(c.alpha(), 255);
                ASSERT_FALSE(isReddish(c)) << code << " at " << x << "," << y;
                ASSERT_GE(c.blue(), c.red()) << code << " at " << x << "," << y;
            }
        // Outside the silhouette and its glow the folder is untouched.
        EXPECT_EQ(vxtest::pixelYUp(e.out, 5, 1000).rgb(), kTestBody.rgb());
    }
}

TEST_F(EngravedTemplates, ShadingOnlyWithoutAPickedColour)
{
    const int code = VXImageTemplateTypeFolderWaterMark;
    // An opaque square inside a transparent frame: the silhouette's edges lie
    // inside the picture, where the shading reaches them.
    QImage picture = vxtest::solid(400, 400, Qt::transparent);
    {
        QPainter p(&picture);
        p.fillRect(100, 100, 200, 200, Qt::red);
    }
    const int s = 4;  // macOS 11 at 1024: the silhouette sits s pixels above its rectangle

    const Engraved shaded = engraveOnTestFolder(code, picture, 1024);
    vxtest::keepRender(shaded.out, QStringLiteral("engraved-shaded"));
    const QRectF r = shaded.rect;
    const int cx = int(r.center().x()), cy = int(r.center().y());
    const int squareTop = int(r.top() + r.height() * 0.75), squareBottom = int(r.top() + r.height() * 0.25);
    // Upper inner edge darker than the middle; the glow lights the folder below.
    EXPECT_LT(vxtest::pixelYUp(shaded.out, cx, squareTop + s - 2).lightness(), vxtest::pixelYUp(shaded.out, cx, cy + s).lightness() - 8);
    EXPECT_NEAR(vxtest::pixelYUp(shaded.out, cx, squareBottom + s + 2).lightness(), vxtest::pixelYUp(shaded.out, cx, cy + s).lightness(), 4);
    const QColor glow = vxtest::pixelYUp(shaded.out, cx, squareBottom + 1);
    EXPECT_GT(glow.blue(), kTestBody.blue() + 40);
    EXPECT_EQ(vxtest::pixelYUp(shaded.out, cx, squareBottom - 12).rgb(), kTestBody.rgb());

    const QColor red(200, 40, 40);
    const Engraved tinted = engraveOnTestFolder(code, picture, 1024, red);
    vxtest::keepRender(tinted.out, QStringLiteral("engraved-tinted"));
    const QColor tintedTop = vxtest::pixelYUp(tinted.out, cx, squareTop - 2), tintedMiddle = vxtest::pixelYUp(tinted.out, cx, cy);
    EXPECT_NEAR(tintedTop.lightness(), tintedMiddle.lightness(), 6);  // no inner shadow
    EXPECT_GT(tintedMiddle.red(), tintedMiddle.blue() + 40);          // the texture takes the colour
    // Neither shift nor glow: just below the square is the tinted folder.
    const QColor outside = vxtest::pixelYUp(tinted.out, cx, squareBottom - 2);
    EXPECT_GT(outside.red(), outside.blue() + 40);
    EXPECT_TRUE(vxtest::near(outside, vxtest::pixelYUp(tinted.out, 5, 1000), 1));
}

TEST_F(EngravedTemplates, TextureCoversPicturesLargerThanItself)
{
    const vx::ci::CIImage texture = vx::ci::CIImage::fromBitmap(vxtest::solid(2048, 2048, Qt::blue));
    const vx::ci::CIImage wide = vx::ci::CIImage::fromBitmap(vxtest::solid(4096, 1024, Qt::red));
    const QRectF covered = vx::textureCoveringPicture(texture, wide).extent();
    EXPECT_GE(covered.width(), 4096);
    EXPECT_GE(covered.height(), 1024);
    EXPECT_EQ(vx::textureCoveringPicture(texture, vx::ci::CIImage::fromBitmap(vxtest::solid(100, 50, Qt::red))).extent(),
              QRectF(0, 0, 2048, 2048));

    // A picture prepared larger than the texture still shows no colour of its own.
    const Engraved e = engraveOnTestFolder(VXImageTemplateTypeFolderWaterMark, vxtest::solid(4096, 1024, Qt::red), 1024);
    vxtest::keepRender(e.out, QStringLiteral("engraved-wide"));
    int textured = 0;
    for (int y = 0; y < 1024; y += 5)
        for (int x = 0; x < 1024; x += 5) {
            const QColor c = vxtest::pixelYUp(e.out, x, y);
            ASSERT_FALSE(isReddish(c)) << x << "," << y;
            textured += c.rgb() != kTestBody.rgb();
        }
    EXPECT_GT(textured, 1000);
}

TEST_F(EngravedTemplates, RendersHaveExactlyTheWorkingSizeOnEveryGeneration)
{
    const QImage picture = vxtest::disc(300);
    for (const vx::SystemGeneration &generation : {kBigSur, kSierra}) {
        vx::setSystemGeneration(generation);
        for (const int code : {VXImageTemplateTypeFolderWaterMark, VXImageTemplateTypeFolderDarkWaterMark}) {
            for (const int size : {1024, 128, 32, 16, 2048}) {
                for (const bool byHand : {false, true}) {
                    auto t = vxtest::templateNamed(code);
                    t->setImageHaveTransparentPixels(true);
                    if (byHand) {  // overflows the canvas; the glow reaches below it
                        t->setImageCover(false);
                        t->setHorizzontalOffSet(-200);
                        t->setVerticalOffset(-200);
                        t->setZoom(4);
                        t->setRotation(15);
                    }
                    const vx::Image out = t->applyTemplateToImage(vx::Image(picture), QSizeF(size, size));
                    const int expected = std::min(size, 1024);
                    EXPECT_EQ(out.bitmap().size(), QSize(expected, expected))
                        << code << " v" << generation.appKitVersion << " " << size << " " << byHand;
                    if (!byHand)
                        vxtest::keepRender(out, QStringLiteral("engraved-disc-%1-%2-%3")
                                      .arg(code)
                                      .arg(int(generation.appKitVersion))
                                      .arg(size));
                }
            }
        }
    }
}

TEST_F(EngravedTemplates, BodyComesFromTheFolderOfEachClass)
{
    if (!QFile::exists(QStringLiteral(":/art/folder_back_bs.png")))
        GTEST_SKIP() << "the folder art is not in the bundle";
    // A fully transparent picture leaves the untinted folder body alone.
    const QImage empty = vxtest::solid(64, 64, Qt::transparent);
    for (const vx::SystemGeneration &generation : {kBigSur, kSierra}) {
        vx::setSystemGeneration(generation);
        for (const int size : {256, 32}) {
            const QSize canvas(size, size);
            const QRect region(QPoint(0, 0), canvas);
            const vx::Image light = render(VXImageTemplateTypeFolderWaterMark, empty, size);
            const vx::Image dark = render(VXImageTemplateTypeFolderDarkWaterMark, empty, size);
            EXPECT_LE(maxDifference(light.bitmap(), vx::engravedFolderBack(canvas).render(region)), 2) << size;
            EXPECT_LE(maxDifference(dark.bitmap(), vx::engravedDarkFolderBack(canvas).render(region)), 2) << size;
            EXPECT_GT(maxDifference(light.bitmap(), dark.bitmap()), 40) << size;
        }
    }
}

TEST_F(EngravedTemplates, MissingTextureLeavesTheFolderAlone)
{
    const Engraved e = engraveOnTestFolder(VXImageTemplateTypeFolderWaterMark, vxtest::disc(256), 128, std::nullopt,
                                           QStringLiteral("no_such_engraving.png"));
    ASSERT_EQ(e.out.bitmap().size(), QSize(128, 128));
    EXPECT_EQ(e.out.bitmap(), vxtest::solid(128, 128, kTestBody));
    EXPECT_TRUE(vx::engravingTexture(QStringLiteral("no_such_engraving.png")).isNull());
}
