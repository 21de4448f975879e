#include "engine/document/VXBoundaryColor.h"

#include "engine/document/OPixel.h"
#include "engine/document/VXFloodFill.h"

#include <QHash>

#include <vector>

vx::Color boundaryColorWithBitMap(const QImage &bitmap, int startX, int startY, int width, int height)
{
    if (bitmap.isNull())
        return std::nullopt;
    const int W = bitmap.width();
    const int H = bitmap.height();
    const auto *pixels = reinterpret_cast<const Pixel *>(bitmap.constBits());
    const auto at = [&](int x, int y) -> const Pixel * {
        if (x < 0 || y < 0 || x >= W || y >= H)
            return nullptr;
        return &pixels[qint64(y) * W + x];
    };

    std::vector<Pixel> ring;
    for (int x = startX; x < width; ++x) {
        if (const Pixel *p = at(x, startY))
            ring.push_back(*p);
        if (const Pixel *p = at(x, height - 1))
            ring.push_back(*p);
    }
    for (int y = startY; y < height; ++y) {
        if (const Pixel *p = at(startX, y))
            ring.push_back(*p);
        if (const Pixel *p = at(width - 1, y))
            ring.push_back(*p);
    }

    std::vector<Pixel> representatives;
    QHash<QString, int> counts;
    for (const Pixel &p : ring) {
        if (p.alpha == 0)
            continue;
        bool taken = false;
        for (const Pixel &rep : representatives) {
            if (pixelColorDistance(rep, p) < 200) {
                ++counts[OPixel::OPixelWithPixel(rep)->identifier()];
                taken = true;
                break;
            }
        }
        if (!taken) {
            representatives.push_back(p);
            counts[OPixel::OPixelWithPixel(p)->identifier()] = 1;
        }
    }
    if (representatives.empty())
        return std::nullopt;

    // Ties go to the group found first.
    QString best;
    int bestCount = -1;
    for (const Pixel &rep : representatives) {
        const QString id = OPixel::OPixelWithPixel(rep)->identifier();
        if (counts.value(id) > bestCount) {
            bestCount = counts.value(id);
            best = id;
        }
    }
    const auto pixel = OPixel::OPixelWithIdentifier(best);
    if (!pixel)
        return std::nullopt;
    return pixel->toNSColor();
}

vx::Color boundaryColor(const vx::Image &image)
{
    const QImage bitmap = bitmapImageRepresentation(image);
    if (bitmap.isNull())
        return std::nullopt;
    const int W = bitmap.width();
    const int H = bitmap.height();
    const int limit = std::max(W / 5, H / 5);
    for (int i = 0; i < limit && i <= W - 1 - i && i <= H - 1 - i; ++i) {
        if (vx::Color c = boundaryColorWithBitMap(bitmap, i, i, W - i, H - i))
            return c;
    }
    return std::nullopt;
}
