#include <benchmark/benchmark.h>

#include "platform/VXBitmap.h"
#include "platform/VXCoreImage.h"
#include "platform/VXDistortion.h"
#include "platform/VXShadows.h"

#include <QPainter>

using namespace vx::ci;

namespace {

// An opaque picture with some structure, so resampling does real work.
QImage picture(int size)
{
    QImage img = vx::makeBitmap(size, size);
    QPainter p(&img);
    QLinearGradient g(0, 0, size, size);
    g.setColorAt(0, QColor(220, 40, 40));
    g.setColorAt(1, QColor(40, 60, 220));
    p.fillRect(img.rect(), g);
    p.setBrush(QColor(250, 230, 60));
    p.drawEllipse(QRectF(size * 0.2, size * 0.2, size * 0.6, size * 0.6));
    return img;
}

// The hand-placed "Original" chain: scale by zoom, alpha, rotation about the
// extent centre, translation, then a blend with mask against the canvas art.
CIImage placeOriginal(const CIImage &pic, const CIImage &background, const CIImage &mask)
{
    CIImage p = scaled(pic, 0.5);
    p = colorMatrixAlpha(p, 0.8);
    const QRectF e = p.extent();
    QTransform r;
    r.translate(e.width() / 2, e.height() / 2);
    r.rotate(10);
    r.translate(-e.width() / 2, -e.height() / 2);
    p = affineTransform(p, r);
    p = translated(p, 60, 40);
    return blendWithMask(p, background, mask);
}

void BM_OriginalHandPlaced2048To1024(benchmark::State &state)
{
    const CIImage pic = CIImage::fromBitmap(picture(2048));
    const CIImage background = CIImage::fromBitmap(vx::makeBitmap(1024, 1024));
    QImage maskBits = vx::makeBitmap(1024, 1024);
    maskBits.fill(Qt::white);
    const CIImage mask = CIImage::fromBitmap(maskBits);
    for (auto _ : state) {
        const QImage out = placeOriginal(pic, background, mask).render(QRect(0, 0, 1024, 1024));
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_OriginalHandPlaced2048To1024)->Unit(benchmark::kMillisecond);

// The resample alone, for comparison with the whole chain.
void BM_RotatedResample2048To1024(benchmark::State &state)
{
    const CIImage pic = CIImage::fromBitmap(picture(2048));
    QTransform t;
    t.scale(0.5, 0.5);
    t.rotate(10);
    const CIImage placed = affineTransform(pic, t);
    for (auto _ : state) {
        const QImage out = placed.render(QRect(0, 0, 1024, 1024));
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_RotatedResample2048To1024)->Unit(benchmark::kMillisecond);

void BM_BlendWithMask1024(benchmark::State &state)
{
    const CIImage a = CIImage::fromBitmap(picture(1024));
    const CIImage b = CIImage::fromBitmap(vx::makeBitmap(1024, 1024));
    const CIImage m = CIImage::fromBitmap(picture(1024));
    for (auto _ : state) {
        const QImage out = blendWithMask(a, b, m).renderExtent();
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_BlendWithMask1024)->Unit(benchmark::kMillisecond);

// The drive templates' trapezoid on the placed picture.
void BM_PerspectiveOfPlaced2048To1024(benchmark::State &state)
{
    const CIImage placed = scaled(CIImage::fromBitmap(picture(2048)), 0.5);
    for (auto _ : state) {
        const CIImage q = perspectiveTransform(placed, {86, 776}, {938, 776}, {1024, 0}, {0, 0});
        benchmark::DoNotOptimize(q.bitmap().constBits());
    }
}
BENCHMARK(BM_PerspectiveOfPlaced2048To1024)->Unit(benchmark::kMillisecond);

void BM_Bump1024(benchmark::State &state)
{
    const CIImage img = CIImage::fromBitmap(picture(1024));
    for (auto _ : state) {
        const CIImage b = bumpDistortion(img, {512, 512}, 512, 0.2);
        benchmark::DoNotOptimize(b.bitmap().constBits());
    }
}
BENCHMARK(BM_Bump1024)->Unit(benchmark::kMillisecond);

// The dark engraved shading at 1024: inner shadows of 2 and 8, glow of 2.
void BM_EngravedShading1024(benchmark::State &state)
{
    const QImage img = picture(1024);
    for (auto _ : state) {
        QImage out = vx::innerShadow(img, 2, QColor(0, 0, 0, 26));
        out = vx::innerShadow(out, 8, QColor(0, 0, 0, 26));
        out = vx::outerGlow(out, 2, QColor(128, 194, 222));
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_EngravedShading1024)->Unit(benchmark::kMillisecond);

} // namespace
