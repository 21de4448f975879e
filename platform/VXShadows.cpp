#include "platform/VXShadows.h"

#include "platform/VXAlphaMask.h"
#include "platform/VXBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vx {

namespace {

// out[x] += k * in[x] for x in [0, n), in blocks the compiler can vectorise.
inline void accumulate(float *__restrict out, const float *__restrict in, float k, int n)
{
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        out[x + 0] += k * in[x + 0];
        out[x + 1] += k * in[x + 1];
        out[x + 2] += k * in[x + 2];
        out[x + 3] += k * in[x + 3];
        out[x + 4] += k * in[x + 4];
        out[x + 5] += k * in[x + 5];
        out[x + 6] += k * in[x + 6];
        out[x + 7] += k * in[x + 7];
    }
    for (; x < n; ++x)
        out[x] += k * in[x];
}

std::vector<float> gaussianKernel(double blur)
{
    const double sigma = blur / 2;
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> k(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double v = std::exp(-(i * i) / (2 * sigma * sigma));
        k[size_t(i + radius)] = float(v);
        sum += v;
    }
    for (float &v : k)
        v = float(v / sum);
    return k;
}

// A run of pixels [begin, end).
struct Span
{
    int begin, end;
};

// The spans in both a and [b, bEnd), into out.
void intersect(const std::vector<Span> &a, const Span *b, const Span *bEnd, std::vector<Span> &out)
{
    out.clear();
    size_t i = 0;
    while (i < a.size() && b != bEnd) {
        const int lo = std::max(a[i].begin, b->begin), hi = std::min(a[i].end, b->end);
        if (lo < hi)
            out.push_back({lo, hi});
        if (a[i].end < b->end)
            ++i;
        else
            ++b;
    }
}

// The end of the run of row[from]'s value that starts at from.
int runEnd(const uchar *row, int from, int w)
{
    const uchar v = row[from];
    const quint64 all = 0x0101010101010101ULL * v;
    int e = from + 1;
    for (; e + 8 <= w; e += 8) {
        quint64 word;
        std::memcpy(&word, row + e, 8);
        if (word != all)
            break;
    }
    while (e < w && row[e] == v)
        ++e;
    return e;
}

// Premultiplied colour times a coverage of 0..255, drawn over the pixel.
inline void shadeOver(uchar *px, const float premul[4], int coverage)
{
    if (coverage == 0)
        return;
    const float f = coverage / 255.0f;
    const float rest = 1.0f - premul[3] * f;
    for (int c = 0; c < 4; ++c)
        px[c] = uchar(std::min(255.0f, premul[c] * f * 255.0f + px[c] * rest + 0.5f));
}

void premultiplied(const QColor &color, float out[4])
{
    const QColor c = color.isValid() ? color.toRgb() : QColor(Qt::transparent);
    const float a = float(c.alphaF());
    out[0] = float(c.redF()) * a;
    out[1] = float(c.greenF()) * a;
    out[2] = float(c.blueF()) * a;
    out[3] = a;
}

// shadeOver() for every coverage, as tables: a pixel p shaded by coverage c
// becomes min(255, tint[c][i] + p[i] * rest[c] + 0.5) in each channel i.
struct ShadeTables
{
    float tint[256][4];
    float rest[256];

    explicit ShadeTables(const float premul[4])
    {
        for (int coverage = 0; coverage < 256; ++coverage) {
            const float f = coverage / 255.0f;
            rest[coverage] = 1.0f - premul[3] * f;
            for (int c = 0; c < 4; ++c)
                tint[coverage][c] = premul[c] * f * 255.0f;
        }
    }

    void over(uchar *px, int coverage) const
    {
        const float *t = tint[coverage];
        const float r = rest[coverage];
        for (int c = 0; c < 4; ++c)
            px[c] = uchar(std::min(255.0f, t[c] + px[c] * r + 0.5f));
    }
};

// A transparent canvas of w x h with the shadow of src's alpha (src placed
// with its top left at (dx, dy), y-down) blurred and coloured.
QImage shadowCanvas(int w, int h, const QImage &src, int dx, int dy, double blur, const QColor &color)
{
    if (w < 1 || h < 1 || qint64(w) * qint64(h) > kMaxBitmapPixels)
        return {};
    QImage canvas(w, h, kEngineFormat);  // every pixel is written below
    if (canvas.isNull())
        return {};
    QImage placed(w, h, QImage::Format_Alpha8);
    if (placed.isNull())
        return {};
    placed.fill(0);
    const int sw = src.width(), sh = src.height();
    const int x0 = std::max(0, -dx), x1 = std::min(sw, w - dx);
    for (int y = std::max(0, -dy); y < sh && y + dy < h; ++y) {
        const uchar *from = src.constScanLine(y);
        uchar *to = placed.scanLine(y + dy);
        for (int x = x0; x < x1; ++x)
            to[x + dx] = from[4 * x + 3];
    }
    const QImage blurred = blur > 0 && std::isfinite(blur) ? gaussianBlurAlpha(placed, blur) : placed;
    if (blurred.isNull())
        return {};
    float premul[4];
    premultiplied(color, premul);
    // Over a transparent pixel the shade depends on the coverage alone.
    quint32 shade[256];
    for (int coverage = 0; coverage < 256; ++coverage) {
        uchar px[4] = {0, 0, 0, 0};
        shadeOver(px, premul, coverage);
        std::memcpy(&shade[coverage], px, 4);
    }
    for (int y = 0; y < h; ++y) {
        const uchar *s = blurred.constScanLine(y);
        auto *p = reinterpret_cast<quint32 *>(canvas.scanLine(y));
        for (int x = 0; x < w; ++x)
            p[x] = shade[s[x]];
    }
    return canvas;
}

// src drawn over dst at (dx, dy), y-down, both engine bitmaps.
void drawOver(QImage &dst, const QImage &src, int dx, int dy)
{
    const int sw = src.width(), sh = src.height(), dw = dst.width(), dh = dst.height();
    const int x0 = std::max(0, -dx), x1 = std::min(sw, dw - dx);
    for (int y = std::max(0, -dy); y < sh && y + dy < dh; ++y) {
        const uchar *s = src.constScanLine(y);
        uchar *d = dst.scanLine(y + dy);
        for (int x = x0; x < x1; ++x) {
            const uchar *ps = s + 4 * x;
            uchar *pd = d + 4 * (x + dx);
            quint32 word;
            std::memcpy(&word, ps, 4);
            if (word == 0)
                continue;  // leaves the pixel as it is
            const int rest = 255 - ps[3];
            if (rest == 0) {
                std::memcpy(pd, ps, 4);  // covers the pixel
                continue;
            }
            for (int c = 0; c < 4; ++c)
                pd[c] = uchar(std::min(255, ps[c] + (pd[c] * rest + 127) / 255));
        }
    }
}

// Shadow sizes beyond this only waste memory: nothing of them would show.
constexpr int kMaxShadowSize = 1 << 16;

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

QImage gaussianBlurAlpha(const QImage &alpha, double blur)
{
    if (alpha.isNull())
        return {};
    QImage src = alpha.format() == QImage::Format_Alpha8 ? alpha : alpha.convertToFormat(QImage::Format_Alpha8);
    if (!(blur > 0) || !std::isfinite(blur))
        return src.copy();
    // A kernel wider than the bitmap adds nothing but time.
    blur = std::min(blur, std::max(src.width(), src.height()) / 1.5);
    const std::vector<float> k = gaussianKernel(blur);
    const int r = int(k.size() / 2);
    const int w = src.width(), h = src.height();
    QImage dst(w, h, QImage::Format_Alpha8);
    if (dst.isNull())
        return {};

    // Separable, zero beyond the edges; both passes run along rows so the
    // inner loops stay contiguous. Each sum adds its taps in kernel order, so
    // a window of zeros gives exactly 0 and an unclipped window of one value
    // one known sum: only the pixels near changes are summed tap by tap.
    float full = 0.0f;  // a row window of 255s
    for (int i = -r; i <= r; ++i)
        full += k[size_t(i + r)] * 255.0f;
    float fullBoth = 0.0f;  // a column window of full sums
    for (int i = -r; i <= r; ++i)
        fullBoth += k[size_t(i + r)] * full;
    const uchar fullByte = uchar(std::clamp(int(fullBoth + 0.5f), 0, 255));

    // Per row of the first pass, its spans of zeros and of full sums.
    std::vector<Span> zeros, fulls;
    std::vector<size_t> zeroAt(size_t(h) + 1), fullAt(size_t(h) + 1);
    std::vector<float> tmp(size_t(w) * size_t(h));
    std::vector<float> line(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const uchar *row = src.constScanLine(y);
        float *out = tmp.data() + size_t(y) * size_t(w);
        zeroAt[size_t(y)] = zeros.size();
        fullAt[size_t(y)] = fulls.size();
        int done = 0;  // pixels before this are written
        int converted = 0;  // line holds the row up to here
        auto sumUpTo = [&](int end) {
            if (end <= done)
                return;
            for (int x = std::max(converted, done - r), to = std::min(w, end + r); x < to; ++x)
                line[size_t(x)] = row[x];
            converted = std::max(converted, std::min(w, end + r));
            std::fill(out + done, out + end, 0.0f);
            for (int i = -r; i <= r; ++i) {
                const int x0 = std::max(done, -i), x1 = std::min(end, w - i);
                if (x1 > x0)
                    accumulate(out + x0, line.data() + i + x0, k[size_t(i + r)], x1 - x0);
            }
            done = end;
        };
        for (int s = 0; s < w;) {
            const uchar v = row[s];
            const int e = int(runEnd(row, s, w));
            if (v == 0 || v == 255) {
                // Outputs whose whole window lies in [s, e).
                int lo = s == 0 ? 0 : s + r, hi = e == w ? w : e - r;
                if (v == 255)
                    lo = std::max(lo, r), hi = std::min(hi, w - r);
                if (lo < hi) {
                    sumUpTo(lo);
                    std::fill(out + lo, out + hi, v ? full : 0.0f);
                    (v ? fulls : zeros).push_back({lo, hi});
                    done = hi;
                }
            }
            s = e;
        }
        sumUpTo(w);
    }
    zeroAt[size_t(h)] = zeros.size();
    fullAt[size_t(h)] = fulls.size();

    std::vector<Span> zeroWindow, fullWindow, scratch;
    auto windowOf = [&](std::vector<Span> &into, const std::vector<Span> &spans, const std::vector<size_t> &at,
                        int first, int last) {
        into.assign(spans.begin() + std::ptrdiff_t(at[size_t(first)]),
                    spans.begin() + std::ptrdiff_t(at[size_t(first) + 1]));
        for (int y = first + 1; y <= last && !into.empty(); ++y) {
            intersect(into, spans.data() + at[size_t(y)], spans.data() + at[size_t(y) + 1], scratch);
            into.swap(scratch);
        }
    };
    std::vector<float> acc(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const int lo = std::max(-r, -y), hi = std::min(r, h - 1 - y);
        windowOf(zeroWindow, zeros, zeroAt, y + lo, y + hi);
        if (lo == -r && hi == r)
            windowOf(fullWindow, fulls, fullAt, y + lo, y + hi);
        else
            fullWindow.clear();
        uchar *out = dst.scanLine(y);
        int done = 0;
        auto sumUpTo = [&](int end) {
            if (end <= done)
                return;
            std::fill(acc.begin() + done, acc.begin() + end, 0.0f);
            for (int i = lo; i <= hi; ++i)
                accumulate(acc.data() + done, tmp.data() + size_t(y + i) * size_t(w) + done, k[size_t(i + r)],
                           end - done);
            for (int x = done; x < end; ++x)
                out[x] = uchar(std::clamp(int(acc[size_t(x)] + 0.5f), 0, 255));
            done = end;
        };
        // Both lists are sorted and disjoint from each other.
        size_t zi = 0, fi = 0;
        while (zi < zeroWindow.size() || fi < fullWindow.size()) {
            const bool zero = fi == fullWindow.size()
                || (zi < zeroWindow.size() && zeroWindow[zi].begin < fullWindow[fi].begin);
            const Span span = zero ? zeroWindow[zi++] : fullWindow[fi++];
            sumUpTo(span.begin);
            std::memset(out + span.begin, zero ? 0 : fullByte, size_t(span.end - span.begin));
            done = span.end;
        }
        sumUpTo(w);
    }
    return dst;
}

QImage innerShadow(const QImage &bitmap, int size, const QColor &color)
{
    if (bitmap.isNull())
        return {};
    size = std::clamp(size, 0, kMaxShadowSize);
    QImage out = toEngineFormat(bitmap);  // scanLine() below makes it our own
    const QImage outside = maskFromAlphaChannel(out);
    if (out.isNull() || outside.isNull())
        return {};
    const QImage shade = gaussianBlurAlpha(outside, size);
    if (shade.isNull())
        return {};
    float premul[4];
    premultiplied(color, premul);
    const ShadeTables tables(premul);
    // The shadow at a pixel comes from size rows above it (y-down: fewer rows);
    // it falls on the silhouette only, where outside is 0.
    const int w = out.width(), h = out.height();
    for (int y = size; y < h; ++y) {
        const uchar *in = outside.constScanLine(y);
        const uchar *s = shade.constScanLine(y - size);
        uchar *p = out.scanLine(y);
        if (!p)
            return {};
        for (int x = 0; x < w; ++x) {
            if (in[x] == 0 && s[x] != 0)
                tables.over(p + 4 * x, s[x]);
        }
    }
    if (out.constBits() == bitmap.constBits())
        out = out.copy();  // nothing was shaded: still a copy of its own
    return out;
}

QImage outerGlow(const QImage &bitmap, int size, const QColor &color)
{
    if (bitmap.isNull())
        return {};
    size = std::clamp(size, 0, kMaxShadowSize);
    const QImage src = toEngineFormat(bitmap);
    const int w = src.width(), h = src.height() + size + 1;
    // y-down: the bitmap sits in rows [1, 1 + height), its shadow size rows lower.
    QImage out = shadowCanvas(w, h, src, 0, 1 + size, size, color);
    if (out.isNull())
        return {};
    drawOver(out, src, 0, 1);
    return out;
}

QImage imageWithDropShadow(const QImage &bitmap, const QColor &color, const QSizeF &offset, double blur)
{
    if (bitmap.isNull())
        return {};
    const double ox = finiteOrZero(offset.width()), oy = finiteOrZero(offset.height());
    const double margin = std::trunc(std::max(std::abs(ox), std::abs(oy)) + 1);
    if (margin > 1 << 20)
        return {};
    const int m = int(margin);
    const QImage src = toEngineFormat(bitmap);
    const int dx = int(std::lround(ox)), dy = int(std::lround(-oy));
    QImage out = shadowCanvas(src.width() + m, src.height() + m, src, dx, dy, finiteOrZero(blur), color);
    if (out.isNull())
        return {};
    drawOver(out, src, 0, 0);
    return out;
}

} // namespace vx

namespace vx::ci {

namespace {

template <typename Shade>
CIImage shadeExtent(const CIImage &image, Shade shade)
{
    if (image.isNull() || image.isInfinite())
        return image;
    const QRect region = integralRect(image.extent());
    const QImage bitmap = image.render(region);
    if (bitmap.isNull())
        return {};
    const QImage out = shade(bitmap);
    if (out.isNull())
        return {};
    return CIImage::fromBitmap(out, QPointF(region.x(), region.y()));
}

} // namespace

CIImage imageWithInnerShadow(const CIImage &image, int shadowSize, const QColor &color)
{
    return shadeExtent(image, [&](const QImage &b) { return innerShadow(b, shadowSize, color); });
}

CIImage imageWithOuterGlow(const CIImage &image, int shadowSize, const QColor &color)
{
    return shadeExtent(image, [&](const QImage &b) { return outerGlow(b, shadowSize, color); });
}

} // namespace vx::ci
