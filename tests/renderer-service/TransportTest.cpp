// The pieces pictures cross with: digests, sealed memory files and the
// service's picture and result caches.

#include <gtest/gtest.h>

#include "VXPictureCache.h"
#include "VXRenderResults.h"

#include "engine/render-client/VXPictureDigest.h"
#include "engine/render-client/VXSharedPicture.h"
#include "platform/VXBitmap.h"
#include "support/TestSupport.h"
#include "support/Waiting.h"

#include <QPainter>
#include <QTemporaryFile>
#include <QThreadPool>

#include <atomic>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

QImage noise(int w, int h, quint32 seed)
{
    QImage image = vx::makeBitmap(w, h);
    quint32 x = seed;
    for (int y = 0; y < h; ++y) {
        uchar *p = image.scanLine(y);
        for (int i = 0; i < w; ++i) {
            x = x * 1664525u + 1013904223u;
            const uchar a = uchar(x >> 24);
            p[4 * i + 0] = uchar(((x >> 8) & 0xff) * a / 255);
            p[4 * i + 1] = uchar(((x >> 16) & 0xff) * a / 255);
            p[4 * i + 2] = uchar((x & 0xff) * a / 255);
            p[4 * i + 3] = a;
        }
    }
    return image;
}

// A memory file of length bytes holding pattern, with the given seals.
vx::UniqueDescriptor memoryFile(qint64 length, int seals, char pattern = 7)
{
    vx::UniqueDescriptor memory(::memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    EXPECT_TRUE(memory.isValid());
    EXPECT_EQ(::ftruncate(memory.get(), length), 0);
    const QByteArray bytes(qsizetype(length), pattern);
    EXPECT_EQ(::pwrite(memory.get(), bytes.constData(), size_t(length), 0), length);
    if (seals) {
        EXPECT_EQ(::fcntl(memory.get(), F_ADD_SEALS, seals), 0);
    }
    return memory;
}

constexpr int kAllSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

} // namespace

TEST(PictureDigest, SamePixelsSameNameWhateverTheRowLayout)
{
    // Tall enough for many bands, so the bands are hashed side by side.
    const QImage picture = noise(700, 1900, 1);
    const QByteArray digest = vx::pictureDigest(picture);
    EXPECT_EQ(digest.size(), vx::kPictureDigestBytes);
    EXPECT_EQ(vx::pictureDigest(picture.copy()), digest);

    // The same pixels in a buffer with padded rows.
    const int stride = 700 * 4 + 64;
    QByteArray padded(qsizetype(stride) * 1900, '\0');
    for (int y = 0; y < 1900; ++y)
        memcpy(padded.data() + qsizetype(y) * stride, picture.constScanLine(y), 700 * 4);
    const QImage strided(reinterpret_cast<const uchar *>(padded.constData()), 700, 1900, stride,
                         vx::kEngineFormat);
    EXPECT_EQ(vx::pictureDigest(strided), digest);

    QImage changed = picture.copy();
    changed.scanLine(1899)[4 * 699] ^= 1;
    EXPECT_NE(vx::pictureDigest(changed), digest);
    // Same bytes, another shape.
    const QImage reshaped(picture.constBits(), 1400, 950, 1400 * 4, vx::kEngineFormat);
    EXPECT_NE(vx::pictureDigest(reshaped), digest);
    EXPECT_TRUE(vx::pictureDigest(QImage()).isEmpty());
    EXPECT_TRUE(vx::pictureDigest(picture.convertToFormat(QImage::Format_ARGB32)).isEmpty());

    // Remembered for the picture, and told apart after a change.
    EXPECT_EQ(vx::rememberedPictureDigest(picture), digest);
    EXPECT_EQ(vx::rememberedPictureDigest(picture), digest);
    QImage edited = picture;
    edited.scanLine(0)[0] ^= 1;
    EXPECT_EQ(vx::rememberedPictureDigest(edited), vx::pictureDigest(edited));
    EXPECT_NE(vx::rememberedPictureDigest(edited), digest);
}

TEST(SharedPicture, PixelsCrossWholeInASealedFile)
{
    const QImage picture = noise(123, 45, 2);
    QString error;
    vx::UniqueDescriptor memory = vx::sharedMemoryOfPicture(picture, &error);
    ASSERT_TRUE(memory.isValid()) << error.toStdString();
    const int seals = ::fcntl(memory.get(), F_GET_SEALS);
    EXPECT_EQ(seals & kAllSeals, kAllSeals);
    // Nobody may change it any more.
    const char byte = 0;
    EXPECT_LT(::pwrite(memory.get(), &byte, 1, 0), 0);
    EXPECT_NE(::ftruncate(memory.get(), 10), 0);

    const QImage received = vx::pictureFromSharedMemory(std::move(memory), picture.size(), &error);
    ASSERT_FALSE(received.isNull()) << error.toStdString();
    EXPECT_EQ(received.format(), vx::kEngineFormat);
    EXPECT_EQ(received, picture);
    // Read-only mapping: a change goes to a private copy.
    QImage edited = received;
    edited.scanLine(0)[0] ^= 0xff;
    EXPECT_EQ(received, picture);
}

// A descriptor from the peer is refused unless it is a memory file sealed
// against change holding exactly the stated picture.
TEST(SharedPicture, DescriptorsThatAreNotASealedFileOfTheSizeAreRefused)
{
    const QSize size(16, 8);
    const qint64 bytes = 16 * 8 * 4;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[1]);
    QTemporaryFile regular;
    ASSERT_TRUE(regular.open());
    regular.write(QByteArray(bytes, 'x'));
    regular.flush();

    struct Case
    {
        const char *name;
        std::function<vx::UniqueDescriptor()> make;
        QSize size;
        const char *why;
        // The reason where the file system answers otherwise (nullptr: none).
        const char *whyElsewhere = nullptr;
    };
    const Case cases[] = {
        {"no descriptor", [] { return vx::UniqueDescriptor(); }, size, "no descriptor"},
        {"a pipe", [&] { return vx::UniqueDescriptor(pipeEnds[0]); }, size, "not a memory file"},
        // A file on tmpfs answers the seal query with no seals.
        {"a regular file", [&] { return vx::UniqueDescriptor(::open(qPrintable(regular.fileName()), O_RDONLY)); },
         size, "not a memory file", "not sealed"},
        {"an unsealed memory file", [&] { return memoryFile(bytes, 0); }, size, "not sealed"},
        {"sealed against shrinking only", [&] { return memoryFile(bytes, F_SEAL_SHRINK | F_SEAL_GROW); }, size,
         "not sealed"},
        {"one byte short", [&] { return memoryFile(bytes - 1, kAllSeals); }, size, "holds"},
        {"one row long", [&] { return memoryFile(bytes + 64, kAllSeals); }, size, "holds"},
        {"no pixels stated", [&] { return memoryFile(bytes, kAllSeals); }, QSize(0, 8), "refused"},
        {"more pixels than a bitmap may have", [&] { return memoryFile(bytes, kAllSeals); }, QSize(1 << 16, 1 << 16),
         "refused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_TRUE(vx::pictureFromSharedMemory(c.make(), c.size, &error).isNull());
        EXPECT_TRUE(error.contains(QLatin1String(c.why))
                    || (c.whyElsewhere && error.contains(QLatin1String(c.whyElsewhere))))
            << error.toStdString();
    }
    // The exact file passes.
    QString error;
    EXPECT_FALSE(vx::pictureFromSharedMemory(memoryFile(bytes, kAllSeals), size, &error).isNull())
        << error.toStdString();
}

TEST(PictureCache, KeepsTheMostRecentlyUsedWithinItsBudget)
{
    const QImage a = noise(256, 256, 3), b = noise(256, 256, 4), c = noise(256, 256, 5);  // 256 KiB each
    VXPictureCache cache(600 * 1024);
    cache.insert("a", a);
    cache.insert("b", b);
    EXPECT_EQ(cache.find("a"), a);  // a is now the most recent
    cache.insert("c", c);           // over the budget: b goes
    EXPECT_TRUE(cache.find("b").isNull());
    EXPECT_EQ(cache.find("a"), a);
    EXPECT_EQ(cache.find("c"), c);
    EXPECT_EQ(cache.count(), 2);
    EXPECT_EQ(cache.heldBytes(), 2 * a.sizeInBytes());
    // Handed over again: kept once.
    cache.insert("c", c);
    EXPECT_EQ(cache.count(), 2);

    // A picture larger than the whole budget is kept while it is the newest.
    const QImage large = noise(512, 512, 6);
    cache.insert("large", large);
    EXPECT_EQ(cache.find("large"), large);
    EXPECT_EQ(cache.count(), 1);
    cache.insert("a", a);
    EXPECT_TRUE(cache.find("large").isNull());
    EXPECT_EQ(cache.find("a"), a);
}

TEST(RenderResults, OneRenderServesEveryRequestOfTheSameKey)
{
    QThreadPool pool;
    VXRenderResults results(pool, 1024 * 1024);
    std::atomic<int> renders{0};
    vxtest::Arrivals<QSize> sizes;
    // The render waits until all requests of its key came.
    std::mutex gate;
    std::unique_lock held(gate);
    const auto render = [&] {
        std::lock_guard wait(gate);
        ++renders;
        return VXRenderResults::Result{noise(64, 32, 7), nullptr, true, {}};
    };
    const auto reply = [&](const VXRenderResults::Result &result) { sizes.add(result.picture.size()); };
    for (int i = 0; i < 5; ++i)
        results.resultFor("same", render, reply);
    held.unlock();
    EXPECT_EQ(sizes.waitFor(5).size(), 5u);
    // Later requests take the kept result.
    results.resultFor("same", render, reply);
    EXPECT_EQ(sizes.waitFor(6).size(), 6u);
    pool.waitForDone();
    EXPECT_EQ(renders.load(), 1);
    EXPECT_EQ(results.rendersRun(), 1);
    EXPECT_EQ(results.resultsShared(), 5);

    // A failed render is not kept; a result over the budget is not kept either.
    const auto failing = [&] {
        ++renders;
        return VXRenderResults::Result{{}, nullptr, false, QStringLiteral("no")};
    };
    const auto huge = [&] {
        ++renders;
        return VXRenderResults::Result{noise(1024, 1024, 8), nullptr, true, {}};
    };
    for (const auto &make : {std::function<VXRenderResults::Result()>(failing), std::function<VXRenderResults::Result()>(huge)}) {
        vxtest::Arrivals<QString> errors;
        const int before = renders.load();
        results.resultFor("other", make, [&](const VXRenderResults::Result &r) { errors.add(r.error); });
        errors.waitFor(1);
        pool.waitForDone();
        results.resultFor("other", make, [&](const VXRenderResults::Result &r) { errors.add(r.error); });
        errors.waitFor(2);
        pool.waitForDone();
        EXPECT_EQ(renders.load(), before + 2);
    }
}
