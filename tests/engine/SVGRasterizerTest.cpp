#include <gtest/gtest.h>

#include "engine/document/VXSVGRasterizer.h"
#include "engine/document/VXSVGVectorSource.h"
#include "platform/VXBitmap.h"
#include "platform/VXTemporaryDirectory.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QImage loadPng(const QString &path)
{
    QImageReader reader(path);
    return vx::toEngineFormat(reader.read());
}

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y).toRgb();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(data);
}

void writeSolidPng(const QString &path, const QColor &colour)
{
    ASSERT_TRUE(vxtest::solid(8, 8, colour).save(path, "PNG")) << qPrintable(path);
}

QByteArray fixtureData(const QString &name)
{
    QFile file(vxtest::fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A bitmap of w x h, transparent but for the given opaque rectangles.
QImage withContent(int w, int h, const QList<QRect> &content)
{
    QImage image = vx::makeBitmap(w, h);
    for (const QRect &r : content)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                image.setPixelColor(x, y, QColor(10, 20, 30, 40));
    return image;
}

// A listening socket on the loopback address that tells whether anyone connected.
class LoopbackListener
{
public:
    LoopbackListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_fd, 4) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }
    bool wasContacted() const
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 200) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace

TEST(TransparentAreaCrop, CutsEveryClearMarginAndReportsTheRect)
{
    struct Case
    {
        const char *what;
        QSize size;
        QList<QRect> content;
        QRect expected;
    };
    const Case cases[] = {
        {"centred block", {20, 10}, {QRect(5, 2, 4, 3)}, QRect(5, 2, 4, 3)},
        {"content only in the lower rows", {16, 16}, {QRect(3, 12, 2, 4), QRect(9, 14, 1, 1)}, QRect(3, 12, 7, 4)},
        {"single corner pixel", {7, 5}, {QRect(6, 4, 1, 1)}, QRect(6, 4, 1, 1)},
        {"touching every edge", {6, 6}, {QRect(0, 2, 6, 1), QRect(2, 0, 1, 6)}, QRect(0, 0, 6, 6)},
        {"two separate blobs", {30, 30}, {QRect(2, 20, 3, 3), QRect(25, 4, 2, 2)}, QRect(2, 4, 25, 19)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage source = withContent(c.size.width(), c.size.height(), c.content);
        QRect rect;
        const QImage cropped = vx::representationByRemovingTransparentAreasWithFinalRect(source, &rect);
        EXPECT_EQ(rect, c.expected);
        ASSERT_EQ(cropped.size(), c.expected.size());
        EXPECT_EQ(cropped, source.copy(c.expected));
    }
}

TEST(TransparentAreaCrop, FullyTransparentBitmapComesBackWholeWithNegativeRect)
{
    const QImage source = vx::makeBitmap(12, 9);
    QRect rect;
    const QImage result = vx::representationByRemovingTransparentAreasWithFinalRect(source, &rect);
    EXPECT_EQ(result, source);
    EXPECT_EQ(rect.x(), 12);
    EXPECT_EQ(rect.y(), 9);
    EXPECT_EQ(rect.width(), -12);
    EXPECT_EQ(rect.height(), -9);
}

TEST(TransparentAreaCrop, AlphaValueReadsTheFourthSampleFromTheTop)
{
    QImage image = vx::makeBitmap(3, 2);
    image.setPixelColor(2, 0, QColor(255, 0, 0, 128));
    EXPECT_EQ(vx::alphaValueAtX(image, 2, 0), 128);
    EXPECT_EQ(vx::alphaValueAtX(image, 2, 1), 0);
    EXPECT_EQ(vx::alphaValueAtX(image, 5, 0), 0);
    EXPECT_EQ(vx::alphaValueAtX(image, -1, 0), 0);
}

TEST(SVGRasterizer, SizedDocumentKeepsItsOwnSizeUncropped)
{
    const std::optional<QString> png = vx::pngFileFromSVGFile(vxtest::fixture(QStringLiteral("svg/sized.svg")));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(QFileInfo(*png).fileName(), QStringLiteral("sized.png"));
    EXPECT_TRUE(QFileInfo(*png).absolutePath().startsWith(vx::systemTemporaryFolder() + QStringLiteral("/pctvxTmpFolder/t.")));

    const QImage image = loadPng(*png);
    ASSERT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(at(image, 0, 0).alpha(), 0);
    EXPECT_TRUE(vxtest::near(at(image, 100, 70), QColor(0x1e, 0x64, 0xc8)));
    EXPECT_EQ(at(image, 160, 70).alpha(), 0);
    image.save(vxtest::privateHome() + QStringLiteral("/svg-sized.png"));
}

TEST(SVGRasterizer, UnsizedDocumentIsDrawnOnThePageAndCroppedToItsContent)
{
    const std::optional<QString> png = vx::pngFileFromSVGFile(vxtest::fixture(QStringLiteral("svg/unsized.svg")));
    ASSERT_TRUE(png.has_value());
    const QImage image = loadPng(*png);
    // Content spans x 100..800, y 600..900 of the 1024 page.
    ASSERT_EQ(image.size(), QSize(700, 300));
    EXPECT_TRUE(vxtest::near(at(image, 0, 0), QColor(0xc8, 0x1e, 0x1e)));
    EXPECT_TRUE(vxtest::near(at(image, 600, 200), QColor(0x1e, 0xc8, 0x3c)));
    EXPECT_EQ(at(image, 400, 10).alpha(), 0);
    image.save(vxtest::privateHome() + QStringLiteral("/svg-unsized.png"));
}

TEST(SVGRasterizer, NonSVGPathComesBackUnchangedWithoutAFolder)
{
    const QString dir = vxtest::makeTempDir();
    const QString pngPath = dir + QStringLiteral("/picture.png");
    writeSolidPng(pngPath, Qt::red);
    const QString root = vx::temporaryRoots().first();
    const QStringList before = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    EXPECT_EQ(vx::pngFileFromSVGFile(pngPath), std::optional<QString>(pngPath));
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST(SVGRasterizer, BadDocumentsGiveNothing)
{
    // huge-width has an own size of 1e9 pixels: refused before any allocation.
    for (const char *name : {"svg/malformed.svg", "svg/empty.svg", "svg/huge-width.svg", "svg/missing.svg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(vx::pngFileFromSVGFile(vxtest::fixture(QString::fromLatin1(name))).has_value());
        EXPECT_FALSE(vx::SVGVectorSource::fromFile(vxtest::fixture(QString::fromLatin1(name))));
    }
}

TEST(SVGRasterizer, HugeViewBoxIsScaledOntoThePage)
{
    const std::optional<QString> png = vx::pngFileFromSVGFile(vxtest::fixture(QStringLiteral("svg/huge-viewbox.svg")));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(loadPng(*png).size(), QSize(512, 512));
}

TEST(SVGRasterizer, OversizedOwnSizeIsRefusedAtTheLimit)
{
    const QString dir = vxtest::makeTempDir();
    const QString atLimit = dir + QStringLiteral("/at-limit.svg");
    const QString over = dir + QStringLiteral("/over.svg");
    writeFile(atLimit, QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='8192' height='2'/>"));
    writeFile(over, QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='8193' height='2'/>"));

    const auto accepted = vx::SVGVectorSource::fromFile(atLimit);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->ownPixelSize(), std::optional<QSize>(QSize(8192, 2)));
    EXPECT_FALSE(vx::SVGVectorSource::fromFile(over));
}

TEST(SVGRasterizer, WebReferencesAreNeverFetched)
{
    LoopbackListener server;
    ASSERT_NE(server.port(), 0);
    const QString dir = vxtest::makeTempDir();
    const QString svg = dir + QStringLiteral("/web-image.svg");
    writeFile(svg, fixtureData(QStringLiteral("svg/web-image.svg")).replace("@PORT@", QByteArray::number(server.port())));

    const std::optional<QString> png = vx::pngFileFromSVGFile(svg);
    ASSERT_TRUE(png.has_value());
    EXPECT_FALSE(server.wasContacted());

    // Only the half-transparent green rectangle is drawn.
    const QImage image = loadPng(*png);
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_TRUE(vxtest::near(at(image, 32, 32), QColor(0, 255, 0, 128), 3));
}

TEST(SVGRasterizer, ExternalFilesLoadOnlyFromTheDocumentsFolder)
{
    // <tmp>/outside.{png,css} red; <tmp>/doc/inside.{png,css} green;
    // <tmp>/doc/link.png a symbolic link to the outside picture.
    const QString tmp = vxtest::makeTempDir();
    const QString doc = tmp + QStringLiteral("/doc");
    ASSERT_TRUE(QDir().mkpath(doc));
    writeSolidPng(tmp + QStringLiteral("/outside.png"), Qt::red);
    writeFile(tmp + QStringLiteral("/outside.css"), ".fromOutside { fill: #ff0000; }\n");
    writeSolidPng(doc + QStringLiteral("/inside.png"), QColor(0, 255, 0));
    writeFile(doc + QStringLiteral("/inside.css"), ".fromInside { fill: #00ff00; }\n");
    ASSERT_TRUE(QFile::link(QStringLiteral("../outside.png"), doc + QStringLiteral("/link.png")));
    ASSERT_TRUE(QFile::copy(vxtest::fixture(QStringLiteral("svg/outside-ref.svg")), doc + QStringLiteral("/outside-ref.svg")));

    const std::optional<QString> png = vx::pngFileFromSVGFile(doc + QStringLiteral("/outside-ref.svg"));
    ASSERT_TRUE(png.has_value());
    const QImage image = loadPng(*png);
    ASSERT_EQ(image.size(), QSize(80, 64));
    image.save(vxtest::privateHome() + QStringLiteral("/svg-outside-ref.png"));

    EXPECT_EQ(at(image, 8, 32).alpha(), 0) << "picture outside the folder";
    EXPECT_EQ(at(image, 24, 32).alpha(), 0) << "link out of the folder";
    EXPECT_TRUE(vxtest::near(at(image, 40, 32), QColor(0, 255, 0))) << "picture inside the folder";
    EXPECT_TRUE(vxtest::near(at(image, 56, 32), QColor(0, 0, 255))) << "style sheet outside the folder";
    EXPECT_TRUE(vxtest::near(at(image, 72, 32), QColor(0, 255, 0))) << "style sheet inside the folder";

    // Absolute file addresses and xml:base lead nowhere else either.
    const QByteArray outsideUrl = QUrl::fromLocalFile(tmp + QStringLiteral("/outside.png")).toEncoded();
    const QByteArray baseUrl = QUrl::fromLocalFile(tmp + QLatin1Char('/')).toEncoded();
    writeFile(doc + QStringLiteral("/absolute.svg"),
              "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='16'>"
              "<rect width='32' height='16' fill='#0000ff'/>"
              "<image width='16' height='16' href='" + outsideUrl + "'/>"
              "<g xml:base='" + baseUrl + "'><image x='16' width='16' height='16' href='outside.png'/></g></svg>");
    const std::optional<QString> absolute = vx::pngFileFromSVGFile(doc + QStringLiteral("/absolute.svg"));
    ASSERT_TRUE(absolute.has_value());
    const QImage absoluteImage = loadPng(*absolute);
    ASSERT_EQ(absoluteImage.size(), QSize(32, 16));
    EXPECT_TRUE(vxtest::near(at(absoluteImage, 8, 8), QColor(0, 0, 255))) << "absolute file address";
    EXPECT_TRUE(vxtest::near(at(absoluteImage, 24, 8), QColor(0, 0, 255))) << "xml:base out of the folder";
}

TEST(SVGRasterizer, OutputNameDropsOnlyTheLastExtension)
{
    const QString dir = vxtest::makeTempDir();
    const QString svg = dir + QStringLiteral("/my.icon.SVG");
    ASSERT_TRUE(QFile::copy(vxtest::fixture(QStringLiteral("svg/sized.svg")), svg));
    const std::optional<QString> png = vx::pngFileFromSVGFile(svg);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(QFileInfo(*png).fileName(), QStringLiteral("my.icon.png"));
}

TEST(SVGVectorSource, RendersAtAnyPixelSize)
{
    const auto sized = vx::SVGVectorSource::fromFile(vxtest::fixture(QStringLiteral("svg/sized.svg")));
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->naturalSize(), QSizeF(300, 200));
    const QImage doubled = sized->render(QSize(600, 400));
    ASSERT_EQ(doubled.size(), QSize(600, 400));
    EXPECT_EQ(doubled.format(), vx::kEngineFormat);
    EXPECT_TRUE(vxtest::near(at(doubled, 200, 140), QColor(0x1e, 0x64, 0xc8)));
    EXPECT_EQ(at(doubled, 320, 140).alpha(), 0);
    EXPECT_TRUE(sized->render(QSize(0, 10)).isNull());
    EXPECT_TRUE(sized->render(QSize(100000, 100000)).isNull());

    const auto unsized = vx::SVGVectorSource::fromFile(vxtest::fixture(QStringLiteral("svg/unsized.svg")));
    ASSERT_TRUE(unsized);
    EXPECT_FALSE(unsized->ownPixelSize().has_value());
    EXPECT_EQ(unsized->naturalSize(), QSizeF(1024, 1024));
    const QImage small = unsized->render(QSize(128, 128));
    ASSERT_EQ(small.size(), QSize(128, 128));
    EXPECT_TRUE(vxtest::near(at(small, 25, 95), QColor(0xc8, 0x1e, 0x1e)));
}

TEST(SVGVectorSource, ServesAnImageRepresentation)
{
    const auto source = vx::SVGVectorSource::fromFile(vxtest::fixture(QStringLiteral("svg/sized.svg")));
    ASSERT_TRUE(source);
    vx::Image image(source->naturalSize());
    image.addRepresentation(vx::ImageRep::fromVector(source));
    const QRectF rect(0, 0, 150, 100);
    EXPECT_EQ(image.cgImageForProposedRect(&rect).size(), QSize(150, 100));
}
