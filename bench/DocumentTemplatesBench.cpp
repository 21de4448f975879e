#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "engine/templates/VXImageTemplate.h"

namespace {

void BM_Template(benchmark::State &state)
{
    const auto t = VXImageTemplate::templateWithName(int(state.range(0)));
    if (!t) {
        state.SkipWithError("no template");
        return;
    }
    t->setImageHaveTransparentPixels(true);
    const QSizeF size(state.range(1), state.range(1));
    for (auto _ : state) {
        vx::Image out = t->applyTemplateToImage(vxbench::preparedDiscPicture(), size);
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel(t->className());
}

} // namespace

BENCHMARK(BM_Template)
    ->ArgsProduct({{VXImageTemplateTypeDoc, VXImageTemplateTypeDocIcon, VXImageTemplateTypeDocBigSur,
                    VXImageTemplateTypeDocIconBigSur, VXImageTemplateTypeArchive,
                    VXImageTemplateTypeFolderWaterMark, VXImageTemplateTypeFolderDarkWaterMark},
                   {1024, 32}})
    ->Unit(benchmark::kMillisecond);
