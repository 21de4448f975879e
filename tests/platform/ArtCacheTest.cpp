#include <gtest/gtest.h>

#include "platform/VXArtCache.h"
#include "platform/VXBitmap.h"
#include "platform/VXCoreImage.h"
#include "platform/VXCoreImageTint.h"
#include "platform/VXResources.h"

#include <QImageReader>

#include <atomic>
#include <thread>
#include <vector>

using vx::ArtCache;

namespace {

// A w x w bitmap: 4 w^2 bytes.
QImage square(int w, int shade = 0)
{
    QImage img = vx::makeBitmap(w, w);
    img.fill(QColor(shade, shade, shade));
    return img;
}

} // namespace

TEST(ArtCache, EvictsTheLeastRecentlyUsedOverTheBudget)
{
    const qint64 each = square(8).sizeInBytes();  // 256 bytes
    ArtCache cache(3 * each);
    cache.insert("a", square(8, 1));
    cache.insert("b", square(8, 2));
    cache.insert("c", square(8, 3));
    EXPECT_EQ(cache.bytes(), 3 * each);

    ASSERT_TRUE(cache.find("a"));  // "a" is now the most recent; "b" the oldest
    cache.insert("d", square(8, 4));
    EXPECT_FALSE(cache.find("b"));
    EXPECT_TRUE(cache.find("a"));
    EXPECT_TRUE(cache.find("c"));
    EXPECT_EQ(cache.find("d")->pixelColor(0, 0), QColor(4, 4, 4));
    EXPECT_EQ(cache.bytes(), 3 * each);

    // Replacing a key frees its old bytes; a big image pushes out several.
    cache.insert("a", square(4));
    EXPECT_EQ(cache.bytes(), 2 * each + square(4).sizeInBytes());
    cache.insert("big", square(12));  // 576 bytes: only "big" and the newest small one fit
    EXPECT_TRUE(cache.find("big"));
    EXPECT_TRUE(cache.find("a"));
    EXPECT_FALSE(cache.find("c"));
    EXPECT_FALSE(cache.find("d"));
    EXPECT_LE(cache.bytes(), cache.byteBudget());
}

TEST(ArtCache, NullAndOversizedImagesAreNotStored)
{
    const qint64 each = square(8).sizeInBytes();
    ArtCache cache(2 * each);
    cache.insert("a", square(8));
    cache.insert("huge", square(32));
    cache.insert("null", QImage());
    EXPECT_FALSE(cache.find("huge"));
    EXPECT_FALSE(cache.find("null"));
    EXPECT_TRUE(cache.find("a"));  // nothing evicted for an image that cannot fit
    cache.insert("a", QImage());   // a null image under a stored key drops it
    EXPECT_FALSE(cache.find("a"));
    EXPECT_EQ(cache.bytes(), 0);

    int made = 0;
    const auto make = [&made] {
        ++made;
        return square(8, 9);
    };
    EXPECT_EQ(cache.findOrMake("m", make).pixelColor(0, 0), QColor(9, 9, 9));
    EXPECT_EQ(cache.findOrMake("m", make).pixelColor(0, 0), QColor(9, 9, 9));
    EXPECT_EQ(made, 1);
    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.bytes(), 0);
}

TEST(ArtCache, StoredImagesStayUnchangedWhenCallersPaintTheirCopies)
{
    ArtCache cache(1 << 20);
    cache.insert("a", square(4, 10));
    QImage copy = *cache.find("a");
    copy.fill(Qt::red);  // detaches
    EXPECT_EQ(cache.find("a")->pixelColor(0, 0), QColor(10, 10, 10));
}

TEST(ArtCache, ManyThreadsKeepTheBudget)
{
    const qint64 each = square(8).sizeInBytes();
    ArtCache cache(10 * each);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&cache, &wrong, t] {
            for (int i = 0; i < 2000; ++i) {
                const int k = (i * 7 + t) % 25;
                const QImage img = cache.findOrMake(QString::number(k), [k] { return square(8, k); });
                if (img.pixelColor(0, 0) != QColor(k, k, k))
                    ++wrong;
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(cache.bytes(), cache.byteBudget());
    EXPECT_LE(cache.count(), 10);
}

TEST(ArtCache, BundleArtIsDecodedOnceAndEqualsADirectDecode)
{
    const QImage first = vx::bundleArt(QStringLiteral("folder_back"));
    ASSERT_FALSE(first.isNull());
    const QImage second = vx::bundleArt(QStringLiteral("folder_back"));
    EXPECT_EQ(first.cacheKey(), second.cacheKey());  // shared, not decoded again
    QImageReader reader(QStringLiteral(":/art/folder_back.png"));
    EXPECT_EQ(first, vx::toEngineFormat(reader.read()));

    // Missing art is null every time.
    EXPECT_TRUE(vx::bundleArt(QStringLiteral("no_such_art_anywhere")).isNull());
    EXPECT_TRUE(vx::bundleArt(QStringLiteral("no_such_art_anywhere")).isNull());
}

TEST(ArtCache, ResamplesOfBundleArtAreKeptAndEqualFreshOnes)
{
    const QImage art = vx::bundleArt(QStringLiteral("folder_back"));
    ASSERT_FALSE(art.isNull());
    EXPECT_TRUE(vx::artCache().holds(art.cacheKey()));
    QImage painted = art;
    painted.setPixelColor(0, 0, Qt::red);  // detaches: no longer the stored art
    EXPECT_FALSE(vx::artCache().holds(painted.cacheKey()));

    using namespace vx::ci;
    const auto place = [](const QImage &bitmap) {
        return translated(scaled(CIImage::fromBitmap(bitmap), 0.37), 0.3, -2.5);
    };
    const QRect region(-3, -4, 400, 390);
    const QImage first = place(art).render(region);
    const QImage again = place(art).render(region);
    EXPECT_EQ(first.cacheKey(), again.cacheKey());  // painted once
    const QImage fresh = place(art.copy()).render(region);  // a copy is not cached art
    EXPECT_NE(fresh.cacheKey(), first.cacheKey());
    EXPECT_EQ(fresh, first);

    // Another placement, size or opacity is a different resample.
    const QImage shifted = translated(place(art), 0.5, 0).render(region);
    EXPECT_NE(shifted, first);
    const QImage fainter = colorMatrixAlpha(place(art), 0.5).render(region);
    EXPECT_NE(fainter, first);
    EXPECT_EQ(fainter, colorMatrixAlpha(place(art.copy()), 0.5).render(region));
    EXPECT_EQ(place(art).render(QRect(-3, -4, 200, 390)).size(), QSize(200, 390));

    // Painting into a kept resample leaves the kept one as it was.
    QImage mine = place(art).render(region);
    mine.fill(Qt::blue);
    EXPECT_EQ(place(art).render(region), fresh);
}

TEST(ArtCache, TintsOfBundleArtAreKeptPerColourAndEqualFreshOnes)
{
    using namespace vx::ci;
    const QImage art = vx::bundleArt(QStringLiteral("folder_back"));
    ASSERT_FALSE(art.isNull());
    const CIImage placed = CIImage::fromBitmap(art, QPointF(4, -2));
    const CIImage first = colorMonochrome(placed, QColor(200, 60, 160), 1.0);
    const CIImage again = colorMonochrome(placed, QColor(200, 60, 160), 1.0);
    EXPECT_EQ(first.bitmap().cacheKey(), again.bitmap().cacheKey());
    EXPECT_EQ(first.extent(), placed.extent());
    const CIImage fresh = colorMonochrome(CIImage::fromBitmap(art.copy(), QPointF(4, -2)), QColor(200, 60, 160), 1.0);
    EXPECT_EQ(fresh.renderExtent(), first.renderExtent());

    // Another colour or intensity is another tint.
    EXPECT_NE(colorMonochrome(placed, QColor(200, 60, 161), 1.0).renderExtent(), first.renderExtent());
    EXPECT_EQ(colorMonochrome(placed, QColor(20, 60, 160), 0.5).renderExtent(),
              colorMonochrome(CIImage::fromBitmap(art.copy(), QPointF(4, -2)), QColor(20, 60, 160), 0.5).renderExtent());
    // The art itself is untouched.
    EXPECT_EQ(vx::bundleArt(QStringLiteral("folder_back")), art);
    EXPECT_EQ(art, vx::toEngineFormat(QImage(QStringLiteral(":/art/folder_back.png"))));
}
