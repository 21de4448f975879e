#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "engine/templates/VXImageTemplate.h"

namespace {

// A square picture as the document hands it to a 1024 render: prepared at
// twice the output size.
const vx::Image &preparedPicture()
{
    static const vx::Image picture(vxbench::skyWithSun(2048, 2048, QPointF(1400, 600), 500));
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
