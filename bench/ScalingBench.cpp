#include <benchmark/benchmark.h>

#include "platform/VXBitmap.h"

static void BM_MakeBitmap1024(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::makeBitmap(1024, 1024));
}
BENCHMARK(BM_MakeBitmap1024);
