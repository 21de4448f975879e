/*
 * Renders short texts and checks the chosen font, the size of the bitmap and where its ink falls.
 * Most tests set up a renderer, call render() and then read fontToRender(), because the render is
 * what settles the font and its size. Expected sizes come from measured() and lineHeightOf(),
 * which repeat the measurement with Qt's own metrics, so the tests do not depend on fixed glyph
 * sizes. Ink is found through alpha, which works as long as the background is clear. Several tests
 * also save their bitmaps for viewing, and nothing reads those files back.
 */
#include <gtest/gtest.h>

#include "engine/text/VXTextRenderer.h"
#include "platform/VXBitmap.h"
#include "platform/VXResources.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <limits>

namespace {

// The face the setup script installs.
const QString kFamily = QStringLiteral("DejaVu Sans");

// Leaves the font size at its default of -1, so render() fits the size automatically unless the
// test calls setFontSize. The face must exist in the family, since a missing one makes the
// renderer fall back to the default font.
std::shared_ptr<VXTextRenderer> dejaVuRenderer(const QString &text, const QString &face = QStringLiteral("Book"))
{
    auto renderer = VXTextRenderer::Renderer();
    renderer->setFontFamily(kFamily);
    renderer->setFontWieght(face);
    renderer->setTextToRender(text);
    return renderer;
}

// Written next to the build for a look by eye: the render as it is, and
// framed in red on a light backdrop so its edges show.
void save(const QImage &image, const QString &name)
{
    const QString dir = QStringLiteral(PICTAVO_BINARY_DIR "/text-renders");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    // Two extra pixels on each side form the frame, so a 100 x 50 render gives a 104 x 54 view.
    // The backdrop then covers the red everywhere but in that border, before the render is drawn
    // over it.
    QImage framed(image.width() + 4, image.height() + 4, QImage::Format_RGB32);
    framed.fill(Qt::red);
    QPainter painter(&framed);
    painter.fillRect(2, 2, image.width(), image.height(), QColor(220, 235, 255));
    painter.drawImage(2, 2, image);
    painter.end();
    framed.save(dir + QLatin1Char('/') + name + QStringLiteral("-view.png"));
}

// Measured like the renderer measures: at 72 dpi, a point is a pixel.
QSizeF measured(const QString &text, QFont font, double pointSize)
{
    QImage device(1, 1, QImage::Format_RGBA8888_Premultiplied);
    // 2835 dots per metre times 0.0254 is 72.009, which Qt rounds to 72 dpi. Both directions must
    // be set before the metrics are built, because QFontMetricsF takes the resolution from the
    // device in its constructor.
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    font.setPointSizeF(pointSize);
    const QFontMetricsF metrics(font, &device);
    return QSizeF(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent());
}

// The font must carry a point size; one set in pixels reports -1 here.
int lineHeightOf(const QFont &font)
{
    const QSizeF size = measured(QStringLiteral("x"), font, font.pointSizeF());
    // Narrowing to float first drops tiny excesses of double arithmetic: 30.00000001 becomes 30
    // and stays 30, where ceil on the double would give 31 and the expected bitmap height would be
    // one row too large.
    return int(std::ceil(float(size.height())));
}

// Bounding box (y down) of the pixels with any coverage; null when none.
QRect inkBounds(const QImage &image)
{
    // A default QRect is null, and uniting it with another rectangle gives that other one, so the
    // first inked pixel starts the box. An opaque background would count as ink and return the
    // whole bitmap.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Total coverage, used to compare how heavy two faces are. It is 64 bits wide because a full 1024
// x 1024 bitmap sums to 267,386,880, and the bold test multiplies the sum by 11, which would
// overflow a signed 32-bit integer.
qint64 inkSum(const QImage &image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

QImage bitmapOf(const vx::Image &image)
{
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_EQ(image.representations().size(), 1);
    return image.bitmap();
}

} // namespace

TEST(TextRenderer, DefaultsOfANewRenderer)
{
    const auto r = VXTextRenderer::Renderer();
    EXPECT_TRUE(r->textToRender().isNull());
    EXPECT_TRUE(r->fontFamily().isNull());
    EXPECT_TRUE(r->fontWieght().isNull());
    // -1 stands for automatic fit; a positive size is taken as fixed and scaled to the area.
    EXPECT_EQ(r->fontSize(), -1.0);
    EXPECT_EQ(r->fontColor(), vx::blackColor());
    ASSERT_TRUE(r->backgroundColor().has_value());
    EXPECT_EQ(r->backgroundColor()->alphaF(), 0.0);
    EXPECT_EQ(r->alignment(), 1);
    EXPECT_EQ(r->areaWidth(), 1024.0);
    EXPECT_EQ(r->areaHeight(), 1024.0);
    EXPECT_EQ(r->padding(), 0.0);
    EXPECT_EQ(r->fontToRender().pointSizeF(), 12.0);
    EXPECT_EQ(r->fontToRender().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_TRUE(r->stringToRender().isEmpty());
    EXPECT_TRUE(VXTextRenderer::supportsSecureCoding());
}

TEST(TextRenderer, NilOrEmptyTextGivesTheTransparentCanvas)
{
    // The expected canvas is the bundled art itself, compared pixel for pixel. The ink check below
    // then holds that art to being fully transparent.
    const QImage canvas = vx::bundleArt(QStringLiteral("template_background"));
    ASSERT_EQ(canvas.size(), QSize(1024, 1024));
    for (const QString &text : {QString(), QString(QLatin1String(""))}) {
        auto r = dejaVuRenderer(text);
        const vx::Image image = r->render();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSizeF(1024, 1024));
        const QImage bitmap = bitmapOf(image);
        EXPECT_EQ(bitmap, canvas);
        EXPECT_TRUE(inkBounds(bitmap).isNull());
    }
}

// Text that is only whitespace differs from empty text: it trims down to nothing and yields a null
// image, where empty text yields the transparent canvas.
TEST(TextRenderer, WhitespaceOnlyTextGivesNothing)
{
    auto r = dejaVuRenderer(QStringLiteral("  \n  "));
    EXPECT_TRUE(r->render().isNull());
    EXPECT_TRUE(r->stringToRender().isEmpty());
    EXPECT_TRUE(r->renderString(QStringLiteral("\t \n\n ")).isNull());
}

TEST(TextRenderer, TextIsTrimmedBeforeDrawing)
{
    auto r = dejaVuRenderer(QStringLiteral("  Hi\n"));
    const vx::Image image = r->render();
    // stringToRender holds the trimmed text once render() has run, while textToRender is the
    // input.
    EXPECT_EQ(r->stringToRender(), QStringLiteral("Hi"));
    // One line: the trailing newline does not add a second.
    EXPECT_EQ(image.size().height(), lineHeightOf(r->fontToRender()));
}

// One text with its area and padding. The padding is taken once from each dimension, not once per
// side: 200 on an area of 1024 leaves a box of 824.
struct FitCase
{
    const char *text;
    double width;
    double height;
    double padding;
};

// Adds nothing to the fixture; it exists to bind FitCase as the parameter type of the TEST_P
// below.
class AutomaticFit : public ::testing::TestWithParam<FitCase>
{
};

// The fitted size is the largest at which the line is strictly inside its
// box less padding: one point more does not fit.
TEST_P(AutomaticFit, OneLineIsStrictlyInsideAndOnePointMoreIsNot)
{
    const FitCase c = GetParam();
    auto r = dejaVuRenderer(QString::fromUtf8(c.text));
    r->setAreaWidth(c.width);
    r->setAreaHeight(c.height);
    r->setPadding(c.padding);
    const vx::Image image = r->render();
    ASSERT_FALSE(image.isNull());

    const QFont font = r->fontToRender();
    const double size = font.pointSizeF();
    const QString text = QString::fromUtf8(c.text);
    const QSizeF at = measured(text, font, size);
    EXPECT_LT(at.width(), c.width - c.padding) << size;
    EXPECT_LT(at.height(), c.height - c.padding) << size;
    const QSizeF above = measured(text, font, size + 1);
    // One dimension reaching its limit is enough, since a wide text is stopped by the width and a
    // single letter by the height. A size that exactly meets the limit counts as not fitting.
    EXPECT_TRUE(above.width() >= c.width - c.padding || above.height() >= c.height - c.padding) << size;

    // The fit compares with the full fractional width, but the bitmap drops the fraction: an area
    // of 512.7 gives 512 pixels. The height is that of the line and not of the area.
    EXPECT_EQ(image.size(), QSizeF(std::trunc(c.width), lineHeightOf(font)));
    save(bitmapOf(image), QStringLiteral("fit-%1-%2x%3").arg(text.size()).arg(c.width).arg(c.height));
}

// The values cover both limits, narrow letters, a fractional width and a padding. Without an
// instantiation the TEST_P above would have no cases to run.
INSTANTIATE_TEST_SUITE_P(TextRenderer, AutomaticFit,
                         ::testing::Values(FitCase{"Pictavo", 1024, 1024, 0},   // width decides
                                           FitCase{"W", 1024, 1024, 0},         // height decides
                                           FitCase{"iiiiii", 1024, 1024, 0},
                                           FitCase{"Icon maker", 512.7, 300, 0},
                                           FitCase{"AB", 1024, 1024, 200}));

TEST(TextRenderer, TwoLinesTheLongerDecidesTheOneSize)
{
    auto r = dejaVuRenderer(QStringLiteral("A\nMuch longer line"));
    const vx::Image image = r->render();
    ASSERT_FALSE(image.isNull());
    const double used = r->fontToRender().pointSizeF();

    // Two lines share the area height, so each is fitted into 1024 / 2 = 512. The longer line
    // gives the smaller size, and that size is used for both.
    const QSizeF halfBox(1024, 512);
    const double longer = r->bestFontSizeWithString(QStringLiteral("Much longer line"), halfBox);
    const double shorter = r->bestFontSizeWithString(QStringLiteral("A"), halfBox);
    EXPECT_LT(longer, shorter);
    EXPECT_FLOAT_EQ(float(used), float(longer));
    // Both lines drawn, one below the other, at the same size.
    const int lineHeight = lineHeightOf(r->fontToRender());
    EXPECT_EQ(image.size(), QSizeF(1024, 2 * lineHeight));
    const QImage bitmap = bitmapOf(image);
    // Cutting the bitmap into bands one line high shows that each line has ink in its own band.
    EXPECT_FALSE(inkBounds(bitmap.copy(0, 0, 1024, lineHeight)).isNull());
    EXPECT_FALSE(inkBounds(bitmap.copy(0, lineHeight, 1024, lineHeight)).isNull());
    save(bitmap, QStringLiteral("two-lines"));

    // bestFontwithLines keeps the face and takes the smallest size.
    const QFont best = r->bestFontwithLines({QStringLiteral("A"), QStringLiteral("Much longer line")});
    EXPECT_EQ(best.family(), kFamily);
    EXPECT_FLOAT_EQ(float(best.pointSizeF()), float(used));
    // With no lines there is nothing to fit, and the point size of the current font comes back.
    EXPECT_EQ(r->bestFontwithLines({}).pointSizeF(), r->fontToRender().pointSizeF());
}

TEST(TextRenderer, FixedSizeIsRelativeToAnAreaOf1024)
{
    auto r = dejaVuRenderer(QStringLiteral("Hello"));
    r->setFontSize(100);
    r->setAreaWidth(512);
    r->setAreaHeight(512);
    const vx::Image image = r->render();
    // 100 * 512 / 1024 = 50 points.
    EXPECT_DOUBLE_EQ(r->fontToRender().pointSizeF(), 50.0);
    EXPECT_EQ(image.size(), QSizeF(512, lineHeightOf(r->fontToRender())));
}

TEST(TextRenderer, TooWideLineWrapsButTheBitmapCountsOnlyTextLines)
{
    auto r = dejaVuRenderer(QStringLiteral("WWWWWWWWWWWW"));
    r->setFontSize(200);
    const vx::Image image = r->render();
    const QImage bitmap = bitmapOf(image);
    // The height counts the lines separated by newlines in the text, which is one here, and takes
    // no account of lines made by wrapping.
    EXPECT_EQ(bitmap.size(), QSize(1024, lineHeightOf(r->fontToRender())));
    // The first part fills the width; the rest falls below the bottom edge.
    const QRect ink = inkBounds(bitmap);
    EXPECT_GT(ink.width(), 700);
    save(bitmap, QStringLiteral("wrapped"));
}

TEST(TextRenderer, FlushFactorOfEachAlignment)
{
    const struct
    {
        // 0 is left, 1 centre and 2 right; values outside that range, such as 5 and -1, are
        // treated as centre. The flush is the share of the free width placed before the line, and
        // 0, 0.5 and 1 are exact in binary, so EXPECT_EQ is precise enough.
        int alignment;
        float flush;
    } cases[] = {{0, 0.0f}, {1, 0.5f}, {2, 1.0f}, {5, 0.5f}, {-1, 0.5f}};
    auto r = VXTextRenderer::Renderer();
    for (const auto &c : cases) {
        r->setAlignment(c.alignment);
        EXPECT_EQ(r->currentFlush(), c.flush) << c.alignment;
    }
}

TEST(TextRenderer, TenLinesAreCappedAtTheAreaHeight)
{
    auto r = dejaVuRenderer(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
    r->setFontSize(100);
    r->setAreaHeight(300.9);
    const QImage bitmap = bitmapOf(r->render());
    // Makes sure the case tests the cap at all: if ten lines fitted into 300 rows, the height
    // below would prove nothing. The area height of 300.9 loses its fraction as the width does.
    ASSERT_GT(lineHeightOf(r->fontToRender()) * 10, 300);
    EXPECT_EQ(bitmap.size(), QSize(1024, 300));
    EXPECT_GE(inkBounds(bitmap).bottom(), 250);  // the third line is cut at the bottom edge
    save(bitmap, QStringLiteral("ten-lines"));
}

TEST(TextRenderer, ClearBackgroundLeavesTheBitmapTransparent)
{
    auto r = dejaVuRenderer(QStringLiteral("Ab"));
    r->setFontColor(QColor(200, 30, 40));
    const QImage bitmap = bitmapOf(r->render());
    EXPECT_EQ(bitmap.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(bitmap.pixelColor(bitmap.width() - 1, bitmap.height() - 1).alpha(), 0);
    // The glyphs are drawn in the font colour.
    bool sawFontColor = false;
    // QColor compares alpha as well, so a match needs a pixel that a glyph covers completely;
    // smoothed edge pixels are partly transparent and don't count. Both loops end at the first
    // match.
    for (int y = 0; y < bitmap.height() && !sawFontColor; ++y)
        for (int x = 0; x < bitmap.width() && !sawFontColor; ++x)
            sawFontColor = bitmap.pixelColor(x, y) == QColor(200, 30, 40);
    EXPECT_TRUE(sawFontColor);
    EXPECT_EQ(r->backgroundColor()->alphaF(), 0.0);
}

TEST(TextRenderer, OpaqueBackgroundFillsTheWholeBitmapAndIsStoredAsDeviceRGB)
{
    auto r = dejaVuRenderer(QStringLiteral("Ab"));
    r->setFontSize(300);
    r->setBackgroundColor(QColor::fromHsvF(0.6, 0.8, 0.9));
    const QImage bitmap = bitmapOf(r->render());
    const QColor fill = *r->backgroundColor();
    EXPECT_EQ(fill.spec(), QColor::Rgb);
    // The colour was set as HSV and comes back as RGB, so its hue is recomputed from rounded
    // channels and can't be compared exactly.
    EXPECT_NEAR(fill.hsvHueF(), 0.6, 1e-3);
    // Only as high as the line, and filled up to every edge.
    EXPECT_EQ(bitmap.height(), lineHeightOf(r->fontToRender()));
    // The bitmap is 1024 wide, so x = 1023 is the last column; the four corners show that the fill
    // reaches all the edges and not just the area behind the glyphs.
    for (const QPoint p : {QPoint(0, 0), QPoint(1023, 0), QPoint(0, bitmap.height() - 1),
                           QPoint(1023, bitmap.height() - 1)})
        EXPECT_EQ(bitmap.pixelColor(p).rgba(), fill.rgba()) << p.x() << "," << p.y();
    save(bitmap, QStringLiteral("background"));
}

TEST(TextRenderer, FontNamesOfFamiliesAndFaces)
{
    EXPECT_TRUE(VXTextRenderer::availableFontFamilies().contains(kFamily));
    const QStringList faces = VXTextRenderer::availableMembersOfFontFamily(kFamily);
    EXPECT_TRUE(faces.contains(QStringLiteral("Book")));
    EXPECT_TRUE(faces.contains(QStringLiteral("Bold")));

    // An unknown family or face gives an empty name. Qt treats null and empty strings as equal, so
    // either passes.
    EXPECT_EQ(VXTextRenderer::completeFontNameForFamily(kFamily, QStringLiteral("No Such Face")), QString());
    EXPECT_EQ(VXTextRenderer::completeFontNameForFamily(QStringLiteral("No Such Family"), QStringLiteral("Book")),
              QString());
    EXPECT_FALSE(VXTextRenderer::completeFontNameForFamily(kFamily, QStringLiteral("Bold")).isEmpty());
}

TEST(TextRenderer, TheChosenFaceIsTheOneDrawn)
{
    auto book = dejaVuRenderer(QStringLiteral("Ab"));
    auto bold = dejaVuRenderer(QStringLiteral("Ab"), QStringLiteral("Bold"));
    auto mono = VXTextRenderer::Renderer();
    mono->setFontFamily(QStringLiteral("DejaVu Sans Mono"));
    mono->setFontWieght(QStringLiteral("Book"));
    for (auto *r : {&book, &bold, &mono}) {
        (*r)->setFontSize(200);
        (*r)->setTextToRender(QStringLiteral("Ab"));
    }
    const QImage bookImage = bitmapOf(book->render());
    const QImage boldImage = bitmapOf(bold->render());
    // The image is not needed, but the render is: fontToRender() reports the chosen font after it.
    mono->render();
    EXPECT_EQ(book->fontToRender().family(), kFamily);
    EXPECT_EQ(bold->fontToRender().weight(), QFont::Bold);
    // A family whose name begins with another family's name keeps its own.
    EXPECT_EQ(mono->fontToRender().family(), QStringLiteral("DejaVu Sans Mono"));
    // Bold must have over 10 percent more coverage than Book, more than small differences in
    // smoothing would explain. Multiplying before dividing keeps the integer arithmetic from
    // losing the tenth.
    EXPECT_GT(inkSum(boldImage), inkSum(bookImage) * 11 / 10);
    save(boldImage, QStringLiteral("bold"));
}

TEST(TextRenderer, MissingFamilyOrFaceFallsBackToTheDefaultFace)
{
    const QString defaultFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    struct
    {
        // Family and face count as a pair. If either is missing or unknown, both are dropped, so a
        // valid family with an unknown face does not keep that family.
        QString family, face;
    } cases[] = {{QString(), QStringLiteral("Bold")},
                 {kFamily, QString()},
                 {kFamily, QStringLiteral("No Such Face")}};
    for (const auto &c : cases) {
        auto r = VXTextRenderer::Renderer();
        r->setFontFamily(c.family);
        r->setFontWieght(c.face);
        r->setTextToRender(QStringLiteral("Ab"));
        const vx::Image image = r->render();
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(r->fontToRender().family(), defaultFamily);
        EXPECT_FALSE(inkBounds(bitmapOf(image)).isNull());
    }
}

// The automatic fit ends, whatever the area, padding or text.
TEST(TextRenderer, AutomaticFitAlwaysEnds)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char *text;
        double width, height, padding;
        bool givesImage;
    } cases[] = {
        {"Pictavo", 1024, 1024, 2000, true},    // padding larger than the area
        {"Pictavo", 1024, 1024, 1024, true},    // padding equal to the area
        {"\u200B", 1024, 1024, 0, true},        // zero-width text
        {"A\n\nB", 1024, 1024, 0, true},        // an empty line
        {"Pictavo", 0.5, 0.5, 0, false},        // under one pixel
        {"Pictavo", 3, 2, 0, true},             // tiny area
        {"Pictavo", 1024, 1024, nan, true},
        {"Pictavo", inf, inf, 0, false},
        {"Pictavo", nan, nan, 0, false},
        {"Pictavo", -5, 100, 0, false},
    };
    for (const auto &c : cases) {
        auto r = dejaVuRenderer(QString::fromUtf8(c.text));
        r->setAreaWidth(c.width);
        r->setAreaHeight(c.height);
        r->setPadding(c.padding);
        const vx::Image image = r->render();
        EXPECT_EQ(!image.isNull(), c.givesImage) << c.text << " " << c.width << " " << c.padding;
        const double size = r->fontToRender().pointSizeF();
        // Checked even when no image results, since the font must stay usable: NaN or infinity in
        // the area must not reach the point size.
        EXPECT_TRUE(std::isfinite(size) && size >= 1.0) << c.text << " " << c.width << " " << size;
        if (!image.isNull()) {
            EXPECT_EQ(image.size().width(), std::trunc(c.width));
        }
    }
    auto r = dejaVuRenderer(QStringLiteral("x"));
    // Neither text has any width, so it can't stop the fit by growing wider; the height must do
    // that. In an empty box no size fits, and the result is the floor of 1.
    for (const QString &text : {QString(), QStringLiteral("\u200B")}) {
        const double size = r->bestFontSizeWithString(text, QSizeF(0, 0));
        EXPECT_EQ(size, 1.0);
        EXPECT_TRUE(std::isfinite(r->bestFontSizeWithString(text, QSizeF(100, 100))));
    }
}

TEST(TextRenderer, FixedSizeInAnAreaUnderOnePixelGivesNothing)
{
    auto r = dejaVuRenderer(QStringLiteral("Pictavo"));
    r->setFontSize(100);
    r->setAreaWidth(0.5);
    r->setAreaHeight(0.5);
    EXPECT_TRUE(r->render().isNull());
    // The 12 points are not scaled to the area; scaling would give 12 * 64 / 1024 = 0.75.
    r->setFontSize(0);  // no size: 12 points, as a font of size 0 means
    r->setAreaWidth(64);
    r->setAreaHeight(64);
    EXPECT_FALSE(r->render().isNull());
    EXPECT_EQ(r->fontToRender().pointSizeF(), 12.0);
}

TEST(TextRenderer, AlignmentMovesTheInk)
{
    QRect boxes[3];
    for (int alignment = 0; alignment < 3; ++alignment) {
        auto r = dejaVuRenderer(QStringLiteral("Icon\nI"));
        r->setFontSize(200);
        r->setAlignment(alignment);
        const QImage bitmap = bitmapOf(r->render());
        const int lineHeight = lineHeightOf(r->fontToRender());
        // Holds the ink of the second line, "I". The copy starts at the left edge, so x positions
        // are those of the full bitmap, while y counts from the top of the line.
        boxes[alignment] = inkBounds(bitmap.copy(0, lineHeight, bitmap.width(), lineHeight));
        const QRect first = inkBounds(bitmap.copy(0, 0, bitmap.width(), lineHeight));
        // A null box has left 0, which would pass the left-edge checks without any ink.
        ASSERT_FALSE(boxes[alignment].isNull());
        ASSERT_FALSE(first.isNull());
        switch (alignment) {
        case 0:  // both lines start at the left edge
            EXPECT_LT(first.left(), 60);
            EXPECT_LT(boxes[0].left(), 60);
            EXPECT_NEAR(first.left(), boxes[0].left(), 10);
            break;
        case 1:  // both centred
            EXPECT_NEAR((first.left() + first.right()) / 2.0, 512, 20);
            EXPECT_NEAR((boxes[1].left() + boxes[1].right()) / 2.0, 512, 20);
            break;
        case 2:  // both end at the right edge
            EXPECT_GT(first.right(), 1024 - 60);
            EXPECT_GT(boxes[2].right(), 1024 - 60);
            break;
        }
        save(bitmap, QStringLiteral("align-%1").arg(alignment));
    }
    // The short line moves by the whole free width, and by half of it.
    const int freeWidth = boxes[2].left() - boxes[0].left();
    EXPECT_GT(freeWidth, 700);
    EXPECT_NEAR(boxes[1].left() - boxes[0].left(), freeWidth / 2.0, 1.5);
}

TEST(TextRenderer, RendersOnBackgroundThreads)
{
    // Each call builds its own renderer, so the runs share no renderer state. The lambda captures
    // nothing and can be handed to several threads.
    const auto renderOnce = [] {
        auto r = dejaVuRenderer(QStringLiteral("Pictavo\nicons"));
        r->setAreaWidth(512);
        r->setAreaHeight(512);
        return bitmapOf(r->render());
    };
    // The reference is rendered on the test's own thread before the others start. result() then
    // waits for each run, and the bitmaps must match in every pixel.
    const QImage expected = renderOnce();
    QList<QFuture<QImage>> futures;
    for (int i = 0; i < 4; ++i)
        futures.append(QtConcurrent::run(renderOnce));
    for (auto &future : futures)
        EXPECT_EQ(future.result(), expected);
}

// The flush places a right-to-left line too; the layout adds no alignment of
// its own.
TEST(TextRenderer, RightToLeftLineFollowsTheSameFlush)
{
    int left[3];
    int right[3];
    for (int alignment = 0; alignment < 3; ++alignment) {
        // Hebrew letters, which run from right to left. Alignment 0 still means the left edge and
        // not the side where reading starts; if the layout aligned the line to the right by
        // itself, the ink for 0 would not begin near x = 0.
        auto r = dejaVuRenderer(QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd"));
        r->setFontSize(200);
        r->setAlignment(alignment);
        const QRect ink = inkBounds(bitmapOf(r->render()));
        ASSERT_FALSE(ink.isNull());
        left[alignment] = ink.left();
        right[alignment] = ink.right();
    }
    EXPECT_LT(left[0], 60);
    EXPECT_NEAR((left[1] + right[1]) / 2.0, 512, 20);
    EXPECT_GT(right[2], 1024 - 60);
}
