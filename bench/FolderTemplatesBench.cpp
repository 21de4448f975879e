#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "engine/templates/VXImageTemplate.h"

namespace {

// range(2): 1 a transparent picture in a picked colour, 0 an opaque one
// placed automatically.
void BM_FolderTemplate(benchmark::State &state)
{
    const auto t = VXImageTemplate::templateWithName(int(state.range(0)));
    if (!t) {
        state.SkipWithError("no template");
        return;
    }
    const bool transparent = state.range(2) != 0;
    t->setImageHaveTransparentPixels(transparent);
    if (transparent)
        t->setBackgroundColor(QColor(200, 60, 160));
    const QSizeF size(state.range(1), state.range(1));
    for (auto _ : state) {
        vx::Image out = t->applyTemplateToImage(vxbench::preparedDiscPicture(), size);
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel(t->className());
}

} // namespace

BENCHMARK(BM_FolderTemplate)
    ->ArgsProduct({{VXImageTemplateTypeFolder, VXImageTemplateTypeFolderDark, VXImageTemplateTypeFolderFull,
                    VXImageTemplateTypeFolderDocuments, VXImageTemplateTypeFaviconFolder},
                   {1024, 32},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);
