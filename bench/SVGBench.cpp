#include <benchmark/benchmark.h>

#include "engine/document/VXSVGRasterizer.h"
#include "engine/document/VXSVGVectorSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A folder for the generated document and the converted files, removed at exit.
QTemporaryDir &workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// An unsized drawing of `count` filled, stroked curves spread over the page.
QString writeDrawing(int count)
{
    const QString path = workFolder().filePath(QStringLiteral("paths-%1.svg").arg(count));
    if (QFile::exists(path))
        return path;
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1024 1024'>\n";
    for (int i = 0; i < count; ++i) {
        const double a = i * 2.399963;  // golden angle
        const double r = 40 + 440 * std::sqrt(double(i) / count);
        const double x = 512 + r * std::cos(a), y = 512 + r * std::sin(a);
        svg += QStringLiteral("<path d='M%1 %2 c 20 -40 60 -40 80 0 s 60 40 80 0 l -40 60 z' "
                              "fill='hsl(%3,70%,50%)' fill-opacity='0.7' stroke='#222' stroke-width='2'/>\n")
                   .arg(x - 80, 0, 'f', 1)
                   .arg(y, 0, 'f', 1)
                   .arg(i * 37 % 360)
                   .toUtf8();
    }
    svg += "</svg>\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(svg);
    return path;
}

} // namespace

static void BM_SVGLoad(benchmark::State &state)
{
    const QString path = writeDrawing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::SVGVectorSource::fromFile(path));
}
BENCHMARK(BM_SVGLoad)->Arg(300)->Unit(benchmark::kMillisecond);

static void BM_SVGRasterizePage(benchmark::State &state)
{
    const auto source = vx::SVGVectorSource::fromFile(writeDrawing(int(state.range(0))));
    if (!source) {
        state.SkipWithError("cannot load the generated drawing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::rasterizedSVG(*source));
}
BENCHMARK(BM_SVGRasterizePage)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BM_SVGToPngFile(benchmark::State &state)
{
    // Working folders go into the bench's own folder, not the user's.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(workFolder().path()));
    const QString path = writeDrawing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::pngFileFromSVGFile(path));
}
BENCHMARK(BM_SVGToPngFile)->Arg(300)->Unit(benchmark::kMillisecond);
