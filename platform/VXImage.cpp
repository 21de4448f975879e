#include "platform/VXImage.h"

#include "platform/VXBitmap.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>

namespace vx {

int ImageRep::pixelsWide() const
{
    return isBitmap() ? bitmap.width() : int(std::lround(size.width()));
}

int ImageRep::pixelsHigh() const
{
    return isBitmap() ? bitmap.height() : int(std::lround(size.height()));
}

ImageRep ImageRep::fromBitmap(const QImage &bitmap, Appearance appearance)
{
    ImageRep rep;
    rep.bitmap = toEngineFormat(bitmap);
    rep.size = QSizeF(rep.bitmap.size());
    rep.appearance = appearance;
    return rep;
}

ImageRep ImageRep::fromVector(std::shared_ptr<const VectorSource> source, Appearance appearance)
{
    ImageRep rep;
    if (source)
        rep.size = source->naturalSize();
    rep.vector = std::move(source);
    rep.appearance = appearance;
    return rep;
}

Image::Image(const QImage &bitmap)
{
    if (bitmap.isNull())
        return;
    m_size = QSizeF(bitmap.size());
    m_reps.append(ImageRep::fromBitmap(bitmap));
}

void Image::addRepresentation(const ImageRep &rep)
{
    if (!rep.isBitmap() && !rep.isVector())
        return;
    if (m_reps.isEmpty() && m_size.isEmpty())
        m_size = rep.size;
    m_reps.append(rep);
}

QImage Image::cgImageForProposedRect(const QRectF *rect, Appearance appearance) const
{
    if (m_reps.isEmpty())
        return {};
    const QSizeF target = rect ? rect->size() : m_size;
    const double tw = target.width() > 0 ? target.width() : 0;
    const double th = target.height() > 0 ? target.height() : 0;

    // Reps of the asked appearance first; others only when none matches.
    QList<const ImageRep *> pool;
    for (const ImageRep &rep : m_reps)
        if (rep.appearance == appearance || appearance == Appearance::Any)
            pool.append(&rep);
    if (pool.isEmpty())
        for (const ImageRep &rep : m_reps)
            pool.append(&rep);

    const ImageRep *bestLarger = nullptr;
    const ImageRep *largest = nullptr;
    const ImageRep *vector = nullptr;
    for (const ImageRep *rep : pool) {
        if (rep->isVector()) {
            if (!vector)
                vector = rep;
            continue;
        }
        const qint64 area = qint64(rep->pixelsWide()) * rep->pixelsHigh();
        if (!largest || area > qint64(largest->pixelsWide()) * largest->pixelsHigh())
            largest = rep;
        if (rep->pixelsWide() >= tw && rep->pixelsHigh() >= th) {
            if (!bestLarger
                || area < qint64(bestLarger->pixelsWide()) * bestLarger->pixelsHigh())
                bestLarger = rep;
        }
    }
    if (vector && (!bestLarger || (bestLarger->pixelsWide() != std::lround(tw)
                                   || bestLarger->pixelsHigh() != std::lround(th)))) {
        QSize px(int(std::lround(tw)), int(std::lround(th)));
        if (px.isEmpty())
            px = QSize(int(std::lround(vector->size.width())), int(std::lround(vector->size.height())));
        const QImage rendered = vector->vector->render(px);
        if (!rendered.isNull())
            return rendered;
    }
    if (bestLarger)
        return bestLarger->bitmap;
    return largest ? largest->bitmap : QImage();
}

QByteArray Image::tiffRepresentation() const
{
    const QImage image = bitmap();
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    if (!writer.write(image))
        return {};
    return data;
}

} // namespace vx
