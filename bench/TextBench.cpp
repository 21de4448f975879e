#include <benchmark/benchmark.h>

#include "engine/text/VXTextRenderer.h"

// A two-line text icon at 1024 with the automatic fit, as a text document
// renders it.
static void BM_TextRender1024AutomaticFit(benchmark::State &state)
{
    auto renderer = VXTextRenderer::Renderer();
    renderer->setFontFamily(QStringLiteral("DejaVu Sans"));
    renderer->setFontWieght(QStringLiteral("Bold"));
    renderer->setTextToRender(QStringLiteral("Pictavo\nicons"));
    renderer->setAreaWidth(1024);
    renderer->setAreaHeight(1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer->render());
}
BENCHMARK(BM_TextRender1024AutomaticFit)->Unit(benchmark::kMillisecond);
