#include "platform/VXBlendModes.h"

#include "platform/VXBitmap.h"

#include <algorithm>

namespace vx {

QImage plusDarker(const QImage &source, const QImage &destination)
{
    if (destination.isNull())
        return {};
    QImage out = toEngineFormat(destination).copy();
    if (source.isNull() || out.isNull())
        return out;
    const QImage src = toEngineFormat(source);
    const int w = std::min(src.width(), out.width());
    const int h = std::min(src.height(), out.height());
    for (int yUp = 0; yUp < h; ++yUp) {
        const uchar *s = src.constScanLine(src.height() - 1 - yUp);
        uchar *d = out.scanLine(out.height() - 1 - yUp);
        for (int x = 0; x < w; ++x, s += 4, d += 4) {
            const int as = s[3], ad = d[3];
            const int a = std::min(255, as + ad);
            for (int c = 0; c < 3; ++c)
                d[c] = uchar(std::clamp(a - (as - s[c]) - (ad - d[c]), 0, a));
            d[3] = uchar(a);
        }
    }
    return out;
}

} // namespace vx
