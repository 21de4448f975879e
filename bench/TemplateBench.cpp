#include <benchmark/benchmark.h>

#include "engine/templates/VXImageTemplate.h"
#include "platform/VXBitmap.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// A square picture as the document hands it to a 1024 render: prepared at
// twice the output size.
const vx::Image &preparedPicture()
{
    static const vx::Image picture = [] {
        QImage img = vx::makeBitmap(2048, 2048);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 2048);
        sky.setColorAt(0, QColor(70, 120, 200));
        sky.setColorAt(1, QColor(230, 200, 160));
        p.fillRect(img.rect(), sky);
        QRadialGradient sun(QPointF(1400, 600), 500);
        sun.setColorAt(0, QColor(255, 230, 120));
        sun.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(sun);
        p.drawEllipse(QPointF(1400, 600), 500, 500);
        p.end();
        return vx::Image(img);
    }();
    return picture;
}

void BM_OriginalFit(benchmark::State &state)
{
    const auto t = VXImageTemplate::templateWithName(VXImageTemplateTypeOriginal);
    const QSizeF size(state.range(0), state.range(0));
    for (auto _ : state) {
        vx::Image out = t->applyTemplateToImage(preparedPicture(), size);
        benchmark::DoNotOptimize(out);
    }
}

void BM_OriginalPlacedRotated(benchmark::State &state)
{
    const auto t = VXImageTemplate::templateWithName(VXImageTemplateTypeOriginal);
    t->setImageCover(false);
    t->setZoom(0.5);
    t->setHorizzontalOffSet(0);
    t->setVerticalOffset(0);
    t->setRotation(15);
    t->setAlpha(0.8);
    t->setBackgroundColor(QColor(40, 40, 48));
    const QSizeF size(state.range(0), state.range(0));
    for (auto _ : state) {
        vx::Image out = t->applyTemplateToImage(preparedPicture(), size);
        benchmark::DoNotOptimize(out);
    }
}

} // namespace

BENCHMARK(BM_OriginalFit)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OriginalPlacedRotated)->Arg(1024)->Unit(benchmark::kMillisecond);
