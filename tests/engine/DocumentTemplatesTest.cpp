#include <gtest/gtest.h>

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/documents/VXImageTemplateArchive.h"
#include "engine/templates/documents/VXImageTemplateDocIcon.h"
#include "engine/templates/documents/VXImageTemplateDocIconBigSur.h"
#include "engine/templates/documents/VXTemplateRenderSteps.h"
#include "platform/VXBlendModes.h"
#include "platform/VXResources.h"
#include "support/TemplateTestSupport.h"
#include "support/TestSupport.h"

#include <QPainter>

#include <functional>

namespace {

const int kDocumentCodes[] = {VXImageTemplateTypeDoc, VXImageTemplateTypeDocIcon,
                              VXImageTemplateTypeDocBigSur, VXImageTemplateTypeDocIconBigSur,
                              VXImageTemplateTypeArchive};

// A picture with a transparent frame around an opaque square.
QImage framed(int side, const QColor &color)
{
    QImage img = vxtest::solid(side, side, Qt::transparent);
    QPainter p(&img);
    p.fillRect(side / 4, side / 4, side / 2, side / 2, color);
    return img;
}

} // namespace

TEST(DocumentTemplates, DefaultsOfEveryClass)
{
    struct Row { int code; const char *className; QRectF rect; int resize; QColor background; const char *name; };
    const Row rows[] = {
        {VXImageTemplateTypeDoc, "VXImageTemplateDoc", {145, 24, 760, 1000}, 1, Qt::white, "Document (Full)"},
        {VXImageTemplateTypeDocIcon, "VXImageTemplateDocIcon", {227, 211, 600, 582}, 2, Qt::white, "Document (Center)"},
        {VXImageTemplateTypeDocBigSur, "VXImageTemplateDocBigSur", {160, 52, 688, 920}, 1, vx::clearColor(), "Document (Full)"},
        {VXImageTemplateTypeDocIconBigSur, "VXImageTemplateDocIconBigSur", {256, 240, 512, 512}, 2, vx::clearColor(), "Document (Center)"},
        {VXImageTemplateTypeArchive, "VXImageTemplateArchive", {150, 60, 725, 950}, 1, Qt::white, "Archive"},
    };
    for (const Row &row : rows) {
        auto t = vxtest::templateNamed(row.code);
        ASSERT_TRUE(t);
        EXPECT_STREQ(t->className(), row.className);
        EXPECT_EQ(t->type(), row.code);
        EXPECT_EQ(t->defaultRect(), row.rect) << row.code;
        EXPECT_EQ(t->resizeType(), row.resize) << row.code;
        EXPECT_EQ(t->defaultRotation(), 0);
        ASSERT_TRUE(t->defaultBackgroundColor());
        EXPECT_EQ(t->defaultBackgroundColor()->rgba(), row.background.rgba()) << row.code;
        EXPECT_EQ(t->unlocalizatedTemplateDescription(), QLatin1String(row.name));
        // Text pictures get the ordinary defaults, except on the Archive.
        t->setDefaultValuesForText();
        if (row.code != VXImageTemplateTypeArchive) {
            EXPECT_EQ(t->defaultRect(), row.rect) << row.code;
        }
    }
}

TEST(DocumentTemplates, SizeLaddersSetTheRectangleOfEachRender)
{
    struct Row { int code; int size; QRectF rect; };
    const Row rows[] = {
        {VXImageTemplateTypeDocIcon, 16, {250, 211, 500, 582}},
        {VXImageTemplateTypeDocIcon, 32, {208, 211, 590, 582}},
        {VXImageTemplateTypeDocIcon, 64, {227, 211, 580, 582}},
        {VXImageTemplateTypeDocIcon, 128, {227, 211, 600, 582}},
        {VXImageTemplateTypeDocIcon, 2048, {227, 211, 600, 582}},
        {VXImageTemplateTypeArchive, 16, {150, 60, 725, 950}},
        {VXImageTemplateTypeArchive, 32, {150, 50, 725, 950}},
        {VXImageTemplateTypeArchive, 48, {150, 50, 725, 950}},
        {VXImageTemplateTypeArchive, 64, {150, 50, 725, 950}},
        {VXImageTemplateTypeArchive, 100, {180, 50, 725, 950}},
        {VXImageTemplateTypeArchive, 128, {180, 50, 725, 950}},
        {VXImageTemplateTypeArchive, 256, {150, 60, 725, 950}},
        {VXImageTemplateTypeDocIconBigSur, 16, {256, 240, 512, 512}},
    };
    for (const Row &row : rows) {
        auto t = vxtest::templateNamed(row.code);
        t->setDefaultRect(QRectF(1, 2, 3, 4));  // a render starts from its own defaults
        t->applyTemplateToImage(vx::Image(vxtest::solid(40, 40, Qt::red)), QSizeF(row.size, row.size));
        EXPECT_EQ(t->defaultRect(), row.rect) << row.code << " at " << row.size;
    }

    // The Archive's text geometry is replaced by the ladder of its render.
    auto archive = vxtest::templateNamed(VXImageTemplateTypeArchive);
    archive->setDefaultValuesForText();
    EXPECT_EQ(archive->defaultRect(), QRectF(180, 60, 665, 400));
    EXPECT_EQ(archive->resizeType(), 2);
    archive->applyTemplateToTextImage(vx::Image(vxtest::solid(40, 40, Qt::red)), QSizeF(512, 512));
    EXPECT_EQ(archive->defaultRect(), QRectF(150, 60, 725, 950));
    EXPECT_EQ(archive->resizeType(), 1);
}

TEST(DocumentTemplates, ArtIsDrawnForSmallSizesAndScaledOtherwise)
{
    using Loader = std::function<vx::ci::CIImage(QSize)>;
    struct Row { Loader load; int size; const char *art; bool pixel; };
    const Row rows[] = {
        {VXImageTemplateDocIcon::docBackWithSize, 16, "doc_back_16", true},
        {VXImageTemplateDocIcon::docMaskWithSize, 32, "doc_mask_32", true},
        {VXImageTemplateDocIcon::docCurlWithSize, 64, "doc_curl_64", true},
        {VXImageTemplateDocIcon::docCurlWithSize, 128, "doc_curl", false},
        {VXImageTemplateDocIcon::docBackWithSize, 48, "doc_back", false},
        {VXImageTemplateDocIconBigSur::docBackWithSize, 16, "doc_back_16_bs", true},
        {VXImageTemplateDocIconBigSur::docMaskWithSize, 64, "doc_mask_64_bs", true},
        {VXImageTemplateDocIconBigSur::docMaskWithSize, 512, "doc_mask_bs", false},
        {VXImageTemplateArchive::archiveBackWithSize, 128, "archive_128_back", true},
        {VXImageTemplateArchive::archiveTopWithSize, 16, "archive_16_top", true},
        {VXImageTemplateArchive::archiveMaskWithSize, 48, "archive_mask", false},
        {VXImageTemplateArchive::archiveTopWithSize, 256, "archive_top", false},
    };
    for (const Row &row : rows) {
        const QSize size(row.size, row.size);
        const QImage loaded = row.load(size).render(QRect(QPoint(0, 0), size));
        const QImage expected = row.pixel
            ? vx::bundleArt(QLatin1String(row.art))
            : VXImageTemplate::CIImageFromBundleResurcePath(QLatin1String(row.art), QStringLiteral("png"),
                                                            QSizeF(size))
                  .render(QRect(QPoint(0, 0), size));
        ASSERT_FALSE(expected.isNull()) << row.art;
        EXPECT_EQ(expected.size(), size) << row.art;
        EXPECT_EQ(loaded, expected) << row.art;
    }
}

TEST(DocumentTemplates, RendersHaveExactlyTheWorkingSize)
{
    struct Size { QSizeF asked; QSize expected; };
    const Size sizes[] = {{{1024, 1024}, {1024, 1024}}, {{128, 128}, {128, 128}}, {{32, 32}, {32, 32}},
                          {{16, 16}, {16, 16}}, {{2048, 2048}, {1024, 1024}}, {{300, 200}, {300, 200}},
                          {{1500, 600}, {1024, 1024}}};
    const QImage wide = vxtest::solid(400, 100, Qt::red);
    for (const int code : kDocumentCodes) {
        for (const Size &s : sizes) {
            for (const bool byHand : {false, true}) {
                auto t = vxtest::templateNamed(code);
                t->setBackgroundColor(QColor(Qt::blue));
                if (byHand) {  // overflows the canvas
                    t->setImageCover(false);
                    t->setHorizzontalOffSet(-500);
                    t->setVerticalOffset(-500);
                    t->setZoom(3);
                    t->setRotation(20);
                }
                const vx::Image out = t->applyTemplateToImage(vx::Image(wide), s.asked);
                if (!byHand)
                    vxtest::keepRender(out, QStringLiteral("doc-sizes-%1-%2").arg(code).arg(s.asked.width()));
                EXPECT_EQ(out.bitmap().size(), s.expected) << code << " " << s.asked.width() << " " << byHand;
            }
        }
        auto t = vxtest::templateNamed(code);
        EXPECT_TRUE(t->applyTemplateToImage(vx::Image(), QSizeF(64, 64)).isNull());
        EXPECT_TRUE(t->applyTemplateToImage(vx::Image(wide), QSizeF(0, 64)).isNull());
    }
}

TEST(DocumentTemplates, CentredPictureSitsOnAWhitePageUnderTheFold)
{
    const vx::Image out = vxtest::renderTemplate(VXImageTemplateTypeDocIcon, vxtest::solid(200, 200, Qt::red), 1024);
    vxtest::keepRender(out, QStringLiteral("doc-icon-1024"));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(out, 527, 502), Qt::red));          // rect centre
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(out, 200, 100), Qt::white, 16));     // page below the picture
    EXPECT_EQ(vxtest::pixelYUp(out, 60, 500).alpha(), 0);                          // left of the page
    EXPECT_EQ(vxtest::pixelYUp(out, 1000, 1010).alpha(), 0);                       // beyond the cut corner
    EXPECT_LT(vxtest::pixelYUp(out, 870, 860).lightness(), 250);                   // the fold is drawn over the page

    // A picked colour replaces the white page.
    const vx::Image blue = vxtest::renderTemplate(VXImageTemplateTypeDocIcon, vxtest::solid(200, 200, Qt::red), 1024,
                                  false, QColor(Qt::blue));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(blue, 200, 100), Qt::blue, 4));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(blue, 527, 502), Qt::red));
}

TEST(DocumentTemplates, FullPageShowsThePageOnlyBehindTransparentPictures)
{
    // Opaque picture, automatic placement: the picture in the page's shape, no page.
    const vx::Image opaque = vxtest::renderTemplate(VXImageTemplateTypeDoc, vxtest::solid(300, 400, Qt::red), 1024);
    vxtest::keepRender(opaque, QStringLiteral("doc-opaque-1024"));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(opaque, 512, 500), Qt::red));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(opaque, 200, 40), Qt::red));
    EXPECT_EQ(vxtest::pixelYUp(opaque, 100, 500).alpha(), 0);   // outside the page
    EXPECT_EQ(vxtest::pixelYUp(opaque, 512, 8).alpha(), 0);     // below the page: no page shadow

    const QColor green(0, 160, 0);
    // Transparent picture: a page of the colour goes under it; at 64 the page
    // art with its shadow, above 64 a plain page in the page's silhouette.
    const vx::Image small = vxtest::renderTemplate(VXImageTemplateTypeDoc, framed(128, Qt::red), 64, true, green);
    const vx::Image large = vxtest::renderTemplate(VXImageTemplateTypeDoc, framed(256, Qt::red), 128, true, green);
    vxtest::keepRender(small, QStringLiteral("doc-framed-64"));
    vxtest::keepRender(large, QStringLiteral("doc-framed-128"));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(small, 20, 10), green, 4));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(large, 40, 20), green, 4));
    EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(large, 64, 64), Qt::red));
    EXPECT_GT(vxtest::pixelYUp(small, 32, 1).alpha(), 0);   // the page art's shadow
    EXPECT_EQ(vxtest::pixelYUp(large, 64, 1).alpha(), 0);   // the plain page has none
    const vx::Image smallOpaque = vxtest::renderTemplate(VXImageTemplateTypeDoc, vxtest::solid(128, 128, Qt::red), 64);
    EXPECT_EQ(vxtest::pixelYUp(smallOpaque, 32, 1).alpha(), 0);
}

TEST(DocumentTemplates, MacOS11PagesDrawThePictureInPlusDarker)
{
    // 16 pixels, mid-grey square fitted into (4, 4, 8, 8): the output is the
    // grey cut by the page silhouette, plus-darkened onto the page art.
    const QColor grey(128, 128, 128);
    const vx::Image out = vxtest::renderTemplate(VXImageTemplateTypeDocIconBigSur, vxtest::solid(32, 32, grey), 16);
    const QImage page = vx::bundleArt(QStringLiteral("doc_back_16_bs"));
    const QImage mask = vx::bundleArt(QStringLiteral("doc_mask_16_bs"));
    QImage layer = vxtest::solid(16, 16, Qt::transparent);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) {
            const int m = qGreen(mask.pixel(x, 15 - y)) * qAlpha(mask.pixel(x, 15 - y)) / 255;
            layer.setPixelColor(x, 15 - y, QColor(128, 128, 128, m));
        }
    layer = layer.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage expected = vx::plusDarker(layer, page);
    ASSERT_EQ(out.bitmap().size(), expected.size());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(out, x, y), vxtest::pixelYUp(expected, x, y), 2)) << x << "," << y;

    // On the full page the fold's shading shows through the picture.
    const vx::Image full = vxtest::renderTemplate(VXImageTemplateTypeDocBigSur, vxtest::solid(400, 400, grey), 1024);
    vxtest::keepRender(full, QStringLiteral("doc-bigsur-grey-1024"));
    const int centre = vxtest::pixelYUp(full, 500, 500).red();
    EXPECT_NEAR(centre, 128, 12);
    EXPECT_LT(vxtest::pixelYUp(full, 760, 880).red(), centre - 12);  // on the folded corner
    EXPECT_EQ(vxtest::pixelYUp(full, 80, 500).alpha(), 0);
}

TEST(DocumentTemplates, MacOS11PagesFillOnlyAPickedColour)
{
    const QImage picture = framed(256, Qt::red);
    for (const int code : {VXImageTemplateTypeDocBigSur, VXImageTemplateTypeDocIconBigSur}) {
        const vx::Image plain = vxtest::renderTemplate(code, picture, 1024, true);
        EXPECT_GT(vxtest::pixelYUp(plain, 512, 150).lightness(), 235) << code;  // page art, no fill
        const vx::Image blue = vxtest::renderTemplate(code, picture, 1024, true, QColor(0, 0, 255));
        vxtest::keepRender(blue, QStringLiteral("doc-bigsur-blue-%1").arg(code));
        const QColor c = vxtest::pixelYUp(blue, 512, 150);
        EXPECT_LT(c.red(), 20) << code;
        EXPECT_GT(c.blue(), 200) << code;
        EXPECT_EQ(vxtest::pixelYUp(blue, 60, 500).alpha(), 0) << code;  // the fill stays on the page
    }
}

TEST(DocumentTemplates, ArchiveIgnoresTheBackgroundColour)
{
    for (const int size : {16, 128, 512}) {
        const vx::Image plain = vxtest::renderTemplate(VXImageTemplateTypeArchive, framed(2 * size, Qt::red), size, true);
        const vx::Image blue = vxtest::renderTemplate(VXImageTemplateTypeArchive, framed(2 * size, Qt::red), size, true,
                                      QColor(Qt::blue));
        EXPECT_EQ(plain.bitmap(), blue.bitmap()) << size;
        if (size == 512)
            vxtest::keepRender(plain, QStringLiteral("archive-512"));
        EXPECT_TRUE(vxtest::near(vxtest::pixelYUp(plain, size / 2, size * 4 / 10), Qt::red, 8)) << size;
    }
}

TEST(DocumentTemplates, MissingArtIsATransparentLayer)
{
    const QSize canvas(16, 16);
    const QImage pixel = vx::pixelArt(QStringLiteral("no_such_document_art"), canvas).render(QRect(0, 0, 16, 16));
    const QImage scaled = vx::sizedArt(QStringLiteral("no_such_document_art_16"),
                                       QStringLiteral("no_such_document_art"), QSize(48, 48), {16})
                              .render(QRect(0, 0, 48, 48));
    ASSERT_EQ(pixel.size(), canvas);
    ASSERT_EQ(scaled.size(), QSize(48, 48));
    for (const QImage &img : {pixel, scaled})
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(qAlpha(img.pixel(x, y)), 0);
}
