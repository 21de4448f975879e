#include "engine/document/VXFloodFill.h"

#include "platform/VXBitmap.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct StackEntry
{
    int32_t state;  // 0 visit, 1 expand
    int32_t x;
    int32_t y;
};

inline bool isSeen(const uint8_t *map, qint64 i) { return map[i >> 3] & (1u << (i & 7)); }
inline void markSeen(uint8_t *map, qint64 i) { map[i >> 3] |= uint8_t(1u << (i & 7)); }

uint8_t componentByte(double c)
{
    return uint8_t(std::clamp(c, 0.0, 1.0) * 255.0);
}

} // namespace

QImage bitmapImageRepresentation(const vx::Image &image)
{
    const QImage source = image.cgImageForProposedRect(nullptr);
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return {};
    QImage bitmap = vx::makeBitmap(source.width(), source.height());
    if (bitmap.isNull())
        return {};
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(0, 0, bitmap.width(), bitmap.height()), source);
    painter.end();
    return bitmap;
}

void floodFill(Pixel *pixels, int width, int height, int startx, int starty,
               Pixel targetValue, Pixel fillValue, int threshold, uint8_t *pixelSeenMap)
{
    if (!pixels || width <= 0 || height <= 0 || startx < 0 || starty < 0 || startx >= width
        || starty >= height)
        return;
    const auto index = [width](int x, int y) { return qint64(y) * width + x; };

    const Pixel seed = pixels[index(startx, starty)];
    if (seed.alpha != 0 && pixelColorDistance(seed, targetValue) > threshold)
        return;
    const Pixel reference = seed.alpha != 0 ? seed : targetValue;

    std::vector<StackEntry> stack;
    stack.reserve(128);
    stack.push_back({0, startx, starty});
    const auto pushVisit = [&](int x, int y) {
        if (x >= 0 && x < width && y >= 0 && y < height && !isSeen(pixelSeenMap, index(x, y)))
            stack.push_back({0, x, y});
    };

    while (!stack.empty()) {
        StackEntry &top = stack.back();
        const int x = top.x;
        const int y = top.y;
        if (top.state == 0) {
            const qint64 i = index(x, y);
            if (isSeen(pixelSeenMap, i)) {
                stack.pop_back();
                continue;
            }
            markSeen(pixelSeenMap, i);
            Pixel &p = pixels[i];
            if (p.alpha > 200 && pixelColorDistance(p, reference) > threshold) {
                stack.pop_back();
                continue;
            }
            p = fillValue;
            top.state = 1;
            pushVisit(x - 1, y);
            pushVisit(x + 1, y);
        } else {
            if (y - 1 >= 0 && !isSeen(pixelSeenMap, index(x, y - 1)))
                top = {0, x, y - 1};
            else
                stack.pop_back();
            pushVisit(x, y + 1);
        }
    }
}

vx::Image imageByFloodFillingColor(const vx::Image &image, const QColor &color,
                                   const vx::Color &withColor, float andTollerance)
{
    if (color.alphaF() == 0)
        return image;

    const QColor target = vx::deviceRGB(color);
    const Pixel targetValue{componentByte(target.redF()), componentByte(target.greenF()),
                            componentByte(target.blueF()), componentByte(target.alphaF())};
    Pixel fillValue{0, 0, 0, 0};
    if (withColor) {
        // Stored premultiplied, as every other pixel of the bitmap.
        const double a = std::clamp(withColor->alphaF(), 0.0f, 1.0f);
        fillValue = Pixel{componentByte(withColor->redF() * a), componentByte(withColor->greenF() * a),
                          componentByte(withColor->blueF() * a), componentByte(a)};
    }
    // Distances run from 0 to 765: a tolerance beyond either end means the
    // same as that end, one that is not a number means none.
    const int threshold = std::isnan(andTollerance) ? 0 : int(std::clamp(andTollerance, -1.0f, 766.0f));

    QImage bitmap = bitmapImageRepresentation(image);
    if (bitmap.isNull())
        return vx::Image(QSizeF(0, 0));
    const int w = bitmap.width();
    const int h = bitmap.height();
    std::vector<uint8_t> seen(std::max<qint64>(1, (qint64(w) * h + 7) / 8), 0);
    auto *pixels = reinterpret_cast<Pixel *>(bitmap.bits());

    for (int y = 0; y < h; ++y) {
        floodFill(pixels, w, h, 0, y, targetValue, fillValue, threshold, seen.data());
        floodFill(pixels, w, h, w - 1, y, targetValue, fillValue, threshold, seen.data());
    }
    for (int x = 0; x < w; ++x) {
        floodFill(pixels, w, h, x, 0, targetValue, fillValue, threshold, seen.data());
        floodFill(pixels, w, h, x, h - 1, targetValue, fillValue, threshold, seen.data());
    }
    return vx::Image(bitmap);
}

vx::Image imageByFloodFillingColor(const vx::Image &image, const QColor &color, float withTollerance)
{
    return imageByFloodFillingColor(image, color, std::nullopt, withTollerance);
}
