#include <gtest/gtest.h>

#include "platform/VXBitmap.h"
#include "platform/VXICOReader.h"
#include "platform/VXICOWriter.h"
#include "support/ICOTestSupport.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

namespace {

const QByteArray kPNGSignature("\x89PNG\r\n\x1a\n", 8);

struct DirEntry
{
    int width, height, colorCount, reserved, planes, bitCount;
    quint32 size, offset;
};

struct Directory
{
    int reserved = -1, type = -1, count = -1;
    QList<DirEntry> entries;
};

quint16 le16(const QByteArray &d, qsizetype at) { return qFromLittleEndian<quint16>(d.constData() + at); }
quint32 le32(const QByteArray &d, qsizetype at) { return qFromLittleEndian<quint32>(d.constData() + at); }

// Reads the header and directory straight from the bytes, without the reader
// under test.
Directory parseDirectory(const QByteArray &d)
{
    Directory dir;
    if (d.size() < 6)
        return dir;
    dir.reserved = le16(d, 0);
    dir.type = le16(d, 2);
    dir.count = le16(d, 4);
    for (int i = 0; i < dir.count && 6 + 16 * (i + 1) <= d.size(); ++i) {
        const qsizetype at = 6 + 16 * i;
        dir.entries.append({quint8(d[at]), quint8(d[at + 1]), quint8(d[at + 2]), quint8(d[at + 3]),
                            le16(d, at + 4), le16(d, at + 6), le32(d, at + 8), le32(d, at + 12)});
    }
    return dir;
}

// Entries must follow the directory back to back and end with the file.
void expectWellFormedLayout(const QByteArray &file, const Directory &dir)
{
    ASSERT_EQ(dir.reserved, 0);
    ASSERT_EQ(dir.type, 1);
    ASSERT_EQ(dir.entries.size(), dir.count);
    quint32 expected = quint32(6 + 16 * dir.count);
    for (const DirEntry &e : dir.entries) {
        EXPECT_EQ(e.offset, expected);
        EXPECT_GT(e.size, 0u);
        expected += e.size;
    }
    EXPECT_EQ(expected, quint32(file.size()));
}

QByteArray payloadOf(const QByteArray &file, const DirEntry &e) { return file.mid(e.offset, e.size); }

// Transparent ground, an opaque disc, a half-transparent square and a
// horizontal colour ramp, so that colour, alpha and orientation all show.
QImage testPicture(int w, int h)
{
    QImage image = vx::makeBitmap(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int x = 0; x < w; ++x)
        p.fillRect(QRect(x, 0, 1, qMax(1, h / 4)), QColor(x * 255 / qMax(1, w - 1), 40, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QRect(w / 4, h / 3, qMax(1, w / 2), qMax(1, h / 2)));
    p.fillRect(QRect(0, h * 3 / 4, qMax(1, w / 3), qMax(1, h / 4)), QColor(20, 60, 240, 128));
    p.end();
    return image;
}



} // namespace

TEST(ICOWriter, ApplicationSizesHaveRightDirectoryAndPayloads)
{
    const QList<int> sides = {256, 48, 32, 16};
    QList<QImage> pictures;
    for (int s : sides)
        pictures.append(testPicture(s, s));
    const QByteArray file = vx::writeICO(pictures);
    ASSERT_FALSE(file.isEmpty());

    const Directory dir = parseDirectory(file);
    ASSERT_EQ(dir.count, 4);
    expectWellFormedLayout(file, dir);
    for (int i = 0; i < 4; ++i) {
        const DirEntry &e = dir.entries[i];
        const int stored = sides[i] == 256 ? 0 : sides[i];
        EXPECT_EQ(e.width, stored);
        EXPECT_EQ(e.height, stored);
        EXPECT_EQ(e.colorCount, 0);
        EXPECT_EQ(e.reserved, 0);
        EXPECT_EQ(e.planes, 1);
        EXPECT_EQ(e.bitCount, 32);
        const QByteArray payload = payloadOf(file, e);
        if (sides[i] == 256) {
            EXPECT_TRUE(payload.startsWith(kPNGSignature));
            // IHDR: 256 x 256, 8 bits, colour type 6 (RGBA).
            EXPECT_EQ(qFromBigEndian<quint32>(payload.constData() + 16), 256u);
            EXPECT_EQ(quint8(payload[24]), 8);
            EXPECT_EQ(quint8(payload[25]), 6);
        } else {
            const int s = sides[i];
            const quint32 maskSize = quint32(((s + 31) / 32) * 4 * s);
            EXPECT_EQ(le32(payload, 0), 40u);
            EXPECT_EQ(le32(payload, 4), quint32(s));
            EXPECT_EQ(le32(payload, 8), quint32(2 * s));  // colour bits and mask
            EXPECT_EQ(le16(payload, 12), 1);
            EXPECT_EQ(le16(payload, 14), 32);
            EXPECT_EQ(le32(payload, 16), 0u);
            EXPECT_EQ(le32(payload, 20), quint32(s * s * 4) + maskSize);
            EXPECT_EQ(e.size, 40 + quint32(s * s * 4) + maskSize);
        }
    }

    const QList<QImage> decoded = vxtest::readICOWithQt(file);
    ASSERT_EQ(decoded.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(sides[i]);
        vxtest::expectSamePixels(pictures[i], decoded[i], 2);
    }
}

TEST(ICOWriter, EitherPayloadReadsBackInQtAtAnySize)
{
    const QList<QSize> sizes = {{1, 1}, {16, 16}, {20, 7}, {33, 33}, {48, 48}, {256, 256}, {256, 100}};
    for (vx::ICOPayload payload : {vx::ICOPayload::PNG, vx::ICOPayload::DIB}) {
        for (const QSize &size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3")
                             .arg(payload == vx::ICOPayload::PNG ? "png" : "dib")
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            const QImage picture = testPicture(size.width(), size.height());
            const QByteArray file = vx::writeICO({picture}, payload);
            ASSERT_FALSE(file.isEmpty());
            const Directory dir = parseDirectory(file);
            expectWellFormedLayout(file, dir);
            EXPECT_EQ(payloadOf(file, dir.entries[0]).startsWith(kPNGSignature),
                      payload == vx::ICOPayload::PNG);

            const QList<QImage> byQt = vxtest::readICOWithQt(file);
            ASSERT_EQ(byQt.size(), 1);
            vxtest::expectSamePixels(picture, byQt[0], 2);

            const vx::ICOImageSource source(file);
            ASSERT_EQ(source.count(), 1);
            EXPECT_EQ(source.pixelWidth(0), size.width());
            EXPECT_EQ(source.pixelHeight(0), size.height());
            EXPECT_EQ(source.bitsPerComponent(0), 8);
            vxtest::expectSamePixels(picture, source.image(0), 2);
        }
    }
}

TEST(ICOWriter, AndMaskMarksExactlyTheTransparentPixels)
{
    // 37 wide: the mask rows need padding to 32 bits.
    const QImage picture = testPicture(37, 9);
    const QByteArray file = vx::writeICO({picture}, vx::ICOPayload::DIB);
    const Directory dir = parseDirectory(file);
    ASSERT_EQ(dir.count, 1);
    const QByteArray dib = payloadOf(file, dir.entries[0]);
    const int stride = 8;
    const int maskAt = 40 + 37 * 9 * 4;
    ASSERT_EQ(dib.size(), maskAt + stride * 9);
    for (int row = 0; row < 9; ++row) {       // rows stored bottom-up
        const int y = 8 - row;
        for (int x = 0; x < 37; ++x) {
            const bool masked = (quint8(dib[maskAt + row * stride + x / 8]) >> (7 - x % 8)) & 1;
            EXPECT_EQ(masked, picture.pixelColor(x, y).alpha() == 0) << x << "," << y;
            // Colour bits: BGRA, straight alpha.
            const int at = 40 + (row * 37 + x) * 4;
            EXPECT_EQ(quint8(dib[at + 3]), picture.pixelColor(x, y).alpha());
        }
        for (int x = 37; x < 64; ++x)
            EXPECT_FALSE((quint8(dib[maskAt + row * stride + x / 8]) >> (7 - x % 8)) & 1);
    }
}

TEST(ICOWriter, RefusesEmptyListsAndSizesItCannotStore)
{
    const QImage ok = testPicture(16, 16);
    const struct
    {
        const char *name;
        QList<QImage> images;
    } cases[] = {
        {"empty list", {}},
        {"null picture", {QImage()}},
        {"257 wide", {vx::makeBitmap(257, 16)}},
        {"300 high", {vx::makeBitmap(16, 300)}},
        {"one bad among good", {ok, vx::makeBitmap(512, 512), ok}},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(vx::writeICO(c.images).isEmpty()) << c.name;
        EXPECT_TRUE(vx::writeICO(c.images, vx::ICOPayload::PNG).isEmpty()) << c.name;
    }
    EXPECT_TRUE(vx::assembleICO({}).isEmpty());
    vx::ICOEntry noPayload;
    noPayload.width = noPayload.height = 16;
    EXPECT_TRUE(vx::assembleICO({noPayload}).isEmpty());
}

TEST(ICOReader, MalformedFilesGiveNoImages)
{
    const QByteArray good = vx::writeICO({testPicture(16, 16), testPicture(32, 32)});
    ASSERT_EQ(vx::ICOImageSource(good).count(), 2);

    QByteArray badOffset = good;
    qToLittleEndian<quint32>(quint32(good.size()), badOffset.data() + 6 + 16 + 12);
    QByteArray badSize = good;
    qToLittleEndian<quint32>(0xFFFFFFF0u, badSize.data() + 6 + 8);
    QByteArray overlapsDirectory = good;
    qToLittleEndian<quint32>(6u, overlapsDirectory.data() + 6 + 12);
    QByteArray cursorType = good;
    cursorType[2] = 2;
    QByteArray countTooLarge = good;
    qToLittleEndian<quint16>(500, countTooLarge.data() + 4);

    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("this is not an icon file at all")},
        {"truncated directory", good.left(20)},
        {"truncated payload", good.left(good.size() - 1)},
        {"offset past the end", badOffset},
        {"huge size", badSize},
        {"payload inside the directory", overlapsDirectory},
        {"cursor file", cursorType},
        {"count beyond the data", countTooLarge},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vx::ICOImageSource(c.data).count(), 0) << c.name;
}

TEST(ICOReader, CorruptPayloadDecodesToNothing)
{
    QByteArray file = vx::writeICO({testPicture(256, 256)});
    const Directory dir = parseDirectory(file);
    // Keep the PNG header, spoil the data after it.
    for (quint32 i = dir.entries[0].offset + 40; i < quint32(file.size()); ++i)
        file[i] = char(0x5A);
    const vx::ICOImageSource source(file);
    ASSERT_EQ(source.count(), 1);
    EXPECT_EQ(source.pixelWidth(0), 256);
    EXPECT_TRUE(source.image(0).isNull());
}

TEST(ICOReader, ReadsOlderBitmapForms)
{
    // 2 x 2, rows bottom-up: bottom row red, blue; top row green, white. The
    // mask hides the top-right pixel.
    const auto dib = [](int bpp, bool alphaBytes) {
        QByteArray d;
        const auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); d.append(b, 2); };
        const auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); d.append(b, 4); };
        u32(40); u32(2); u32(4); u16(1); u16(quint16(bpp)); u32(0); u32(0); u32(0); u32(0); u32(0); u32(0);
        const QList<QList<quint8>> rows = {{0, 0, 255, 255, 0, 0}, {0, 255, 0, 255, 255, 255}};
        for (const auto &row : rows) {
            QByteArray line;
            for (int x = 0; x < 2; ++x) {
                line.append(char(row[x * 3])).append(char(row[x * 3 + 1])).append(char(row[x * 3 + 2]));
                if (bpp == 32)
                    line.append(char(alphaBytes ? 255 : 0));
            }
            while (line.size() % 4)
                line.append('\0');
            d.append(line);
        }
        d.append(QByteArray("\x00\x00\x00\x00", 4));  // bottom mask row
        d.append(QByteArray("\x40\x00\x00\x00", 4));  // top mask row: x = 1 hidden
        return d;
    };
    const struct
    {
        const char *name;
        int bpp;
        bool alphaBytes;
        bool maskApplies;
    } cases[] = {
        {"24-bit with mask", 24, false, true},
        {"32-bit with zero alpha bytes", 32, false, true},
        {"32-bit with alpha", 32, true, false},
    };
    for (const auto &c : cases) {
        vx::ICOEntry entry;
        entry.width = entry.height = 2;
        entry.bitCount = quint16(c.bpp);
        entry.payload = dib(c.bpp, c.alphaBytes);
        const vx::ICOImageSource source(vx::assembleICO({entry}));
        ASSERT_EQ(source.count(), 1) << c.name;
        const QImage image = source.image(0);
        ASSERT_EQ(image.size(), QSize(2, 2)) << c.name;
        EXPECT_EQ(image.pixelColor(0, 1), QColor(255, 0, 0)) << c.name;
        EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 0, 255)) << c.name;
        EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 255, 0)) << c.name;
        EXPECT_EQ(image.pixelColor(1, 0).alpha(), c.maskApplies ? 0 : 255) << c.name;
    }
}

TEST(ICOReader, ReadsFilesWrittenByQt)
{
    const QImage picture = testPicture(32, 32);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "ico").write(picture));
    const vx::ICOImageSource source(file);
    ASSERT_EQ(source.count(), 1);
    EXPECT_EQ(source.pixelWidth(0), 32);
    vxtest::expectSamePixels(picture, source.image(0), 2);
}
