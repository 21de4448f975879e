#include <benchmark/benchmark.h>

#include "engine/archive/VXArchive.h"
#include "engine/document/VXImageWrapper.h"
#include "engine/templates/VXImageTemplate.h"
#include "platform/VXBitmap.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// A document holding a 4000 x 3000 picture with gradients and grain, placed
// by the Original template.
std::shared_ptr<VXImageWrapper> largeDocument()
{
    QImage picture = vx::makeBitmap(4000, 3000);
    {
        QPainter p(&picture);
        QLinearGradient sky(0, 0, 4000, 3000);
        sky.setColorAt(0, QColor(70, 120, 200));
        sky.setColorAt(1, QColor(230, 200, 160));
        p.fillRect(picture.rect(), sky);
    }
    QRandomGenerator rng(42);
    for (int y = 0; y < picture.height(); ++y) {
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < picture.width() * 4; x += 4)
            line[x] = uchar(line[x] ^ (rng.generate() & 7));
    }
    auto document = VXImageWrapper::imageWrapperWithImage(vx::Image(picture));
    auto iconTemplate = VXImageTemplate::templateWithName(VXImageTemplateTypeOriginal);
    iconTemplate->setZoom(1.5);
    document->setIconTemplate(iconTemplate);
    document->setCutOutColor(QColor(Qt::white));
    document->setCutOutTollerance(20);
    return document;
}

void BM_ArchiveEncodeLargePicture(benchmark::State &state)
{
    const auto document = largeDocument();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = vxArchivedDataWithRootObject(document);
        bytes = data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["archive_MB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ArchiveEncodeLargePicture)->Unit(benchmark::kMillisecond);

void BM_ArchiveDecodeLargePicture(benchmark::State &state)
{
    const QByteArray data = vxArchivedDataWithRootObject(largeDocument());
    for (auto _ : state) {
        auto document = vxUnarchivedDocumentFromData(data);
        if (!document || document->originalImage().isNull()) {
            state.SkipWithError("the archive did not decode");
            break;
        }
        benchmark::DoNotOptimize(document.get());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * data.size());
}
BENCHMARK(BM_ArchiveDecodeLargePicture)->Unit(benchmark::kMillisecond);

} // namespace
