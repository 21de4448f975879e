#include <benchmark/benchmark.h>

#include "engine/templates/VXImageTemplate.h"
#include "platform/VXBitmap.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// A 2048 picture as the document hands it to a 1024 render: a shaded disc on
// transparency, so the folder shows behind it.
const vx::Image &preparedPicture()
{
    static const vx::Image picture = [] {
        QImage img = vx::makeBitmap(2048, 2048);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, 0, 2048);
        shade.setColorAt(0, QColor(240, 120, 60));
        shade.setColorAt(1, QColor(60, 90, 200));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawEllipse(QRectF(64, 64, 1920, 1920));
        p.end();
        return vx::Image(img);
    }();
    return picture;
}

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
        vx::Image out = t->applyTemplateToImage(preparedPicture(), size);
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
