#include <gtest/gtest.h>

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/VXTemplateCatalogue.h"
#include "platform/VXCoreImage.h"
#include "support/TestSupport.h"

#include <cmath>
#include <typeinfo>

using vx::ci::CIImage;

namespace {

std::shared_ptr<VXImageTemplate> original()
{
    auto t = VXImageTemplate::templateWithName(VXImageTemplateTypeOriginal);
    EXPECT_TRUE(t);
    return t;
}

} // namespace

TEST(TemplateCanvas, ConvertDimensionRoundsHalfAwayFromZero)
{
    struct Case { double value, size, expected; };
    const Case cases[] = {
        {100, 512, 50}, {1, 512, 1},  // 0.5 goes up
        {-1, 512, -1},                // and away from zero below it
        {3, 16, 0},                   // 0.046875
        {1024, 1000, 1000}, {259, 1024, 259},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VXImageTemplate::convertDimension(c.value, c.size), c.expected)
            << c.value << " for " << c.size;
    EXPECT_EQ(VXImageTemplate::reconvertDimension(50, 512), 100);
}

TEST(TemplateCanvas, ConvertRectUsesWidthForXAndHeightForY)
{
    EXPECT_EQ(VXImageTemplate::convertRect(QRectF(100, 100, 200, 200), QSizeF(512, 256)),
              QRectF(50, 25, 100, 50));
    EXPECT_EQ(VXImageTemplate::reconvertRect(QRectF(50, 25, 100, 50), QSizeF(512, 256)),
              QRectF(100, 100, 200, 200));
}

TEST(TemplatePlacement, FitAndCoverRules)
{
    struct Case {
        int resizeType;
        QSizeF picture;
        double zoom, h, v, rectW, rectH;
    };
    const Case cases[] = {
        {2, {2048, 1024}, 0.5, 0, 256, 1024, 1024},    // fit, landscape
        {2, {1024, 2048}, 0.5, 256, 0, 1024, 1024},    // fit, portrait
        {1, {2048, 1024}, 1.0, -512, 0, 1024, 1024},   // cover, overflows in x
        {1, {1024, 2048}, 1.0, 0, -512, 1024, 1024},   // cover, overflows in y
        {3, {100, 100}, 10.24, 0, 0, 1024, 1024},      // any other rule fits
    };
    for (const Case &c : cases) {
        auto t = original();
        t->setResizeType(c.resizeType);
        const QRectF r = t->calcolateRectForSize(QSizeF(1024, 1024), c.picture);
        EXPECT_DOUBLE_EQ(t->zoom(), c.zoom) << c.resizeType << " " << c.picture.width();
        EXPECT_DOUBLE_EQ(t->horizzontalOffSet(), c.h);
        EXPECT_DOUBLE_EQ(t->verticalOffset(), c.v);
        EXPECT_EQ(r, QRectF(c.h, c.v, c.rectW, c.rectH));
    }
}

TEST(TemplatePlacement, AutomaticPlacementIsInRenderUnitsInsideTheDefaultRect)
{
    auto t = original();
    t->setDefaultRect(QRectF(100, 200, 512, 256));
    // Default rect at 512: (50, 100, 256, 128); a square fits 128 high.
    const QRectF r = t->calcolateRectForSize(QSizeF(512, 512), QSizeF(300, 300));
    EXPECT_DOUBLE_EQ(t->zoom(), 128.0 / 300.0);
    EXPECT_DOUBLE_EQ(t->horizzontalOffSet(), 50 + (256 - 128) * 0.5);
    EXPECT_DOUBLE_EQ(t->verticalOffset(), 100);
    EXPECT_EQ(r, QRectF(114, 100, 256, 128));
}

TEST(TemplatePlacement, HandPlacementConvertsTheUsersValuesAndWritesNothing)
{
    auto t = original();
    t->setImageCover(false);
    t->setHorizzontalOffSet(100);
    t->setVerticalOffset(200);
    t->setZoom(0.5);
    EXPECT_EQ(t->calcolateRectForSize(QSizeF(512, 512), QSizeF(999, 10)), QRectF(50, 100, 256, 256));
    EXPECT_EQ(t->zoom(), 0.5);
    EXPECT_EQ(t->horizzontalOffSet(), 100);
}

TEST(TemplatePlacement, PictureWithoutAreaWritesNothing)
{
    for (const QSizeF picture : {QSizeF(0, 100), QSizeF(100, 0), QSizeF(-5, 10)}) {
        auto t = original();
        const QRectF r = t->calcolateRectForSize(QSizeF(256, 256), picture);
        EXPECT_EQ(r, QRectF(0, 0, 256, 256));
        EXPECT_EQ(t->zoom(), 1.0);
        EXPECT_TRUE(std::isinf(t->horizzontalOffSet()));
        EXPECT_TRUE(std::isinf(t->verticalOffset()));
    }
    const QSizeF flat = original()->calcolateImageSizeForImage(vx::Image(QSizeF(0, 10)));
    EXPECT_EQ(flat, QSizeF(0, 10));  // no division by zero
}

TEST(TemplatePlacement, PopOverSizeFitsTheSquareOf2048)
{
    auto t = original();
    EXPECT_EQ(t->calcolateImageSizeForImage(vx::Image(vxtest::solid(100, 50, Qt::red))), QSizeF(2048, 1024));
    EXPECT_EQ(t->calcolateImageSizeForImage(vx::Image(vxtest::solid(4096, 1024, Qt::red))), QSizeF(2048, 512));

    // A square picture: the first zoom of the settings popover is exactly 0.5.
    EXPECT_EQ(t->calcolateDefaultValuesForPopOverWithImage(vx::Image(vxtest::solid(300, 300, Qt::red))),
              QSizeF(2048, 2048));
    EXPECT_DOUBLE_EQ(t->zoom(), 0.5);
    EXPECT_DOUBLE_EQ(t->horizzontalOffSet(), 0);
    EXPECT_DOUBLE_EQ(t->verticalOffset(), 0);
}

TEST(TemplateFilters, RotationZeroTakesTheTemplatesOwnRotation)
{
    const CIImage square = CIImage::fromBitmap(vxtest::solid(100, 100, Qt::red));
    const double rotatedSide = 100 * (std::cos(M_PI * 9 / 180) + std::sin(M_PI * 9 / 180));

    auto t = original();
    t->setDefaultRotation(9);
    const QRectF e = t->rotateImage(square).extent();
    EXPECT_EQ(t->rotation(), 9);
    EXPECT_NEAR(e.width(), rotatedSide, 1e-6);
    EXPECT_NEAR(e.center().x(), 50, 1e-6);  // about the centre
    EXPECT_NEAR(e.center().y(), 50, 1e-6);

    // A user rotation wins over the template's.
    t->setRotation(90);
    EXPECT_NEAR(t->rotateImage(CIImage::fromBitmap(vxtest::solid(100, 40, Qt::red))).extent().height(),
                100, 1e-6);
    EXPECT_EQ(t->rotation(), 90);

    // No rotation at all: the same image.
    auto plain = original();
    EXPECT_EQ(plain->rotateImage(square).extent(), QRectF(0, 0, 100, 100));
    EXPECT_TRUE(plain->rotateImage(CIImage()).isNull());
}

TEST(TemplateFilters, RotationIsCounterClockwise)
{
    // A red pixel at the right edge turns to the top edge (y up).
    QImage bitmap = vxtest::solid(11, 11, Qt::transparent);
    bitmap.setPixelColor(10, 5, Qt::red);
    auto t = original();
    t->setRotation(90);
    const QImage out = t->rotateImage(CIImage::fromBitmap(bitmap)).render(QRect(0, 0, 11, 11));
    EXPECT_GT(vxtest::pixelYUp(out, 5, 10).alpha(), 200);
    EXPECT_EQ(vxtest::pixelYUp(out, 10, 5).alpha(), 0);
}

TEST(TemplateFilters, AlphaMultipliesThePicture)
{
    const CIImage picture = CIImage::fromBitmap(vxtest::solid(4, 4, Qt::red));
    auto t = original();
    EXPECT_EQ(t->applyAlphaToImage(picture).render(QRect(0, 0, 4, 4)).pixelColor(1, 1), QColor(Qt::red));
    t->setAlpha(0.5);
    EXPECT_NEAR(t->applyAlphaToImage(picture).render(QRect(0, 0, 4, 4)).pixelColor(1, 1).alpha(), 128, 1);
}

TEST(TemplateFilters, BackgroundColourShowsWhereTheMaskIsWhite)
{
    // Mask: white left column, black right column.
    QImage maskBitmap = vxtest::solid(2, 1, Qt::black);
    maskBitmap.setPixelColor(0, 0, Qt::white);
    const CIImage mask = CIImage::fromBitmap(maskBitmap);
    const CIImage picture = CIImage::fromBitmap(vxtest::solid(2, 1, Qt::green));

    auto t = original();
    // Neither colour visible: the picture itself (the default is clear).
    EXPECT_EQ(t->applyBackgroundColorToImage(picture, mask, QSizeF(2, 1)).render(QRect(0, 0, 2, 1)).pixelColor(0, 0),
              QColor(Qt::green));
    t->setBackgroundColor(QColor(0, 0, 255, 0));  // alpha 0 is ignored
    EXPECT_EQ(t->applyBackgroundColorToImage(picture, mask, QSizeF(2, 1)).render(QRect(0, 0, 2, 1)).pixelColor(0, 0),
              QColor(Qt::green));

    t->setBackgroundColor(std::nullopt);
    t->setDefaultBackgroundColor(QColor(Qt::red));
    QImage out = t->applyBackgroundColorToImage(picture, mask, QSizeF(2, 1)).render(QRect(0, 0, 2, 1));
    EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(1, 0), QColor(Qt::green));

    t->setBackgroundColor(QColor(Qt::blue));  // the user's colour wins
    out = t->applyBackgroundColorToImage(picture, mask, QSizeF(2, 1)).render(QRect(0, 0, 2, 1));
    EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::blue));
}

TEST(TemplateArt, ArtIsScaledFromTheCanvasAndMissingArtIsTransparent)
{
    const CIImage art = VXImageTemplate::CIImageFromBundleResurcePath(QStringLiteral("1024_back"),
                                                                     QStringLiteral("png"), QSizeF(256, 256));
    EXPECT_EQ(art.extent(), QRectF(0, 0, 256, 256));

    const CIImage missing = VXImageTemplate::CIImageFromBundleResurcePath(
        QStringLiteral("no_such_template_art"), QStringLiteral("png"), QSizeF(64, 32));
    ASSERT_FALSE(missing.isNull());
    EXPECT_EQ(missing.extent(), QRectF(0, 0, 64, 32));
    EXPECT_EQ(missing.render(QRect(0, 0, 64, 32)).pixelColor(10, 10).alpha(), 0);
}

TEST(TemplateLifecycle, FreshOriginalHasTheInitialValues)
{
    auto t = original();
    EXPECT_EQ(t->type(), -1);
    EXPECT_FALSE(t->imageHaveTransparentPixels().has_value());
    EXPECT_TRUE(t->imageCover());
    EXPECT_TRUE(std::isinf(t->horizzontalOffSet()) && t->horizzontalOffSet() > 0);
    EXPECT_TRUE(std::isinf(t->verticalOffset()) && t->verticalOffset() > 0);
    EXPECT_EQ(t->zoom(), 1.0);
    EXPECT_EQ(t->alpha(), 1.0);
    EXPECT_EQ(t->rotation(), 0.0);
    EXPECT_EQ(t->defaultRect(), QRectF(0, 0, 1024, 1024));
    EXPECT_EQ(t->defaultRotation(), 0.0);
    EXPECT_EQ(t->resizeType(), 2);
    EXPECT_EQ(t->resizeTypeForText(), 2);
    EXPECT_FALSE(t->backgroundColor().has_value());
    ASSERT_TRUE(t->defaultBackgroundColor().has_value());
    EXPECT_EQ(t->defaultBackgroundColor()->alpha(), 0);
    EXPECT_TRUE(t->settingsDefaults().isEmpty());
    EXPECT_TRUE(t->shadowPrerendered());
    EXPECT_EQ(t->unlocalizatedTemplateDescription(), QStringLiteral("Original"));
    EXPECT_EQ(t->templateDescription(), QStringLiteral("Original"));
}

namespace {

// A template with its own geometry for pictures and for text.
class TextAwareTemplate : public VXImageTemplate
{
public:
    void setDefaultValues() override
    {
        setDefaultRect(QRectF(10, 20, 300, 400));
        setDefaultRotation(4);
        setResizeType(1);
        setDefaultBackgroundColor(QColor(Qt::yellow));
    }
    void setDefaultValuesForText() override { setDefaultRect(QRectF(1, 2, 3, 4)); }
    vx::Image applyTemplateToImage(const vx::Image &, QSizeF) override
    {
        renderedWithRect = defaultRect();
        return {};
    }
    QRectF renderedWithRect;
};

} // namespace

TEST(TemplateLifecycle, InitilizeAppliesTheSubclassDefaults)
{
    auto t = VXImageTemplate::make<TextAwareTemplate>();
    EXPECT_EQ(t->defaultRect(), QRectF(10, 20, 300, 400));
    EXPECT_EQ(t->defaultRotation(), 4);
    EXPECT_EQ(t->resizeType(), 1);
    EXPECT_EQ(t->defaultBackgroundColor(), QColor(Qt::yellow));
    EXPECT_EQ(t->type(), 0);  // only the factory sets the type
}

TEST(TemplateLifecycle, TextRenderResetsTheTextGeometryFirst)
{
    auto t = VXImageTemplate::make<TextAwareTemplate>();
    t->setDefaultRect(QRectF(0, 0, 5, 5));
    t->applyTemplateToTextImage(vx::Image(vxtest::solid(2, 2, Qt::red)), QSizeF(16, 16));
    EXPECT_EQ(t->renderedWithRect, QRectF(1, 2, 3, 4));
}

namespace {

void setDistinctValues(VXImageTemplate &t)
{
    t.setImageHaveTransparentPixels(true);
    t.setImageCover(false);
    t.setHorizzontalOffSet(12.5);
    t.setVerticalOffset(-7);
    t.setZoom(0.75);
    t.setAlpha(0.3);
    t.setRotation(33);
    t.setBackgroundColor(QColor(10, 20, 30));
    t.setDefaultRect(QRectF(1, 2, 3, 4));
    t.setDefaultRotation(5);
    t.setDefaultBackgroundColor(QColor(40, 50, 60));
    t.setResizeType(1);
    t.setSettingsDefaults({{QStringLiteral("zoom"), 0.5}});
}

void expectSameValues(const VXImageTemplate &a, const VXImageTemplate &b)
{
    EXPECT_EQ(typeid(a), typeid(b));
    EXPECT_STREQ(a.className(), b.className());
    EXPECT_EQ(a.type(), b.type());
    EXPECT_EQ(a.imageHaveTransparentPixels(), b.imageHaveTransparentPixels());
    EXPECT_EQ(a.imageCover(), b.imageCover());
    EXPECT_EQ(a.horizzontalOffSet(), b.horizzontalOffSet());
    EXPECT_EQ(a.verticalOffset(), b.verticalOffset());
    EXPECT_EQ(a.zoom(), b.zoom());
    EXPECT_EQ(a.alpha(), b.alpha());
    EXPECT_EQ(a.rotation(), b.rotation());
    EXPECT_EQ(a.backgroundColor(), b.backgroundColor());
    EXPECT_EQ(a.defaultRect(), b.defaultRect());
    EXPECT_EQ(a.defaultRotation(), b.defaultRotation());
    EXPECT_EQ(a.defaultBackgroundColor(), b.defaultBackgroundColor());
    EXPECT_EQ(a.resizeType(), b.resizeType());
    EXPECT_EQ(a.settingsDefaults(), b.settingsDefaults());
}

// Stands in for the folder class where that is not built into this binary.
class StandInFolderTemplate : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateFolder"; }
    QString unlocalizatedTemplateDescription() const override { return QStringLiteral("Folder (Center)"); }
    void setDefaultValues() override { setDefaultRect(QRectF(125, 235, 776, 530)); }
};

} // namespace

TEST(TemplateCopy, CopyIsANewObjectOfTheSameClassWithTheSameValues)
{
    if (!vx::VXTemplateCatalogue::hasTemplateClass(VXImageTemplateTypeFolder))
        vx::VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeFolder, "VXImageTemplateFolder", [] {
            return std::make_shared<StandInFolderTemplate>();
        });
    for (const int code : {int(VXImageTemplateTypeOriginal), int(VXImageTemplateTypeFolder)}) {
        auto source = VXImageTemplate::templateWithName(code);
        ASSERT_TRUE(source) << code;
        setDistinctValues(*source);
        auto copy = source->copy();
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), source.get());
        expectSameValues(*source, *copy);

        copy->setZoom(2);
        copy->setBackgroundColor(std::nullopt);
        EXPECT_EQ(source->zoom(), 0.75);
        EXPECT_EQ(source->backgroundColor(), QColor(10, 20, 30));
    }
}

TEST(TemplateCopy, TemplateWhoseTypeIsNotItsClassKeepsItsClass)
{
    // Made without the factory (as an archive decoder does): type 0 would
    // name another class.
    auto source = VXImageTemplate::make<VXImageTemplate>();
    setDistinctValues(*source);
    auto copy = source->copy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(typeid(*copy), typeid(VXImageTemplate));
    EXPECT_EQ(copy->type(), -1);
    EXPECT_EQ(copy->zoom(), 0.75);
    EXPECT_EQ(copy->defaultRect(), QRectF(1, 2, 3, 4));
}
