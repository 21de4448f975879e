#include "engine/document/VXImageDropShadow.h"

#include "platform/VXBitmap.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx {

namespace {

// Separable Gaussian blur of an 8-bit alpha plane, zero beyond its edges.
void blurAlpha(QImage &plane, double sigma)
{
    if (sigma <= 0.0)
        return;
    const int radius = int(std::ceil(3.0 * sigma));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0.f;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = float(std::exp(-(i * i) / (2.0 * sigma * sigma)));
        sum += kernel[i + radius];
    }
    for (float &k : kernel)
        k /= sum;

    const int w = plane.width();
    const int h = plane.height();
    std::vector<float> a(size_t(w) * h), tmp(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar *row = plane.constScanLine(y);
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = row[x];
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc = 0.f;
            for (int k = std::max(-radius, -x); k <= std::min(radius, w - 1 - x); ++k)
                acc += kernel[k + radius] * a[size_t(y) * w + x + k];
            tmp[size_t(y) * w + x] = acc;
        }
    for (int y = 0; y < h; ++y) {
        uchar *row = plane.scanLine(y);
        for (int x = 0; x < w; ++x) {
            float acc = 0.f;
            for (int k = std::max(-radius, -y); k <= std::min(radius, h - 1 - y); ++k)
                acc += kernel[k + radius] * tmp[size_t(y + k) * w + x];
            row[x] = uchar(std::clamp(std::lround(acc), 0L, 255L));
        }
    }
}

} // namespace

Image imageWithDropShadow(const Image &image, const Color &color, QSizeF shadowSize, float blur)
{
    if (image.isNull())
        return {};
    QImage picture = image.bitmap();
    const int w = int(std::lround(image.size().width()));
    const int h = int(std::lround(image.size().height()));
    if (picture.isNull() || w < 1 || h < 1)
        return {};
    if (picture.size() != QSize(w, h))
        picture = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const int margin = int(std::max(std::fabs(shadowSize.width()), std::fabs(shadowSize.height())) + 1.0);
    QImage canvas = makeBitmap(w + margin, h + margin);
    if (canvas.isNull())
        return {};

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (color && color->alpha() > 0) {
        // The silhouette moved by the offset (y up, so a negative dy goes down
        // the rows), blurred, then coloured.
        QImage silhouette(canvas.size(), QImage::Format_Alpha8);
        silhouette.fill(0);
        {
            QPainter sp(&silhouette);
            sp.setRenderHint(QPainter::SmoothPixmapTransform);
            sp.drawImage(QPointF(shadowSize.width(), -shadowSize.height()), picture);
        }
        blurAlpha(silhouette, std::max(0.0, double(blur)) / 2.0);
        QImage shadow(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(*color);
        {
            QPainter cp(&shadow);
            cp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            cp.drawImage(0, 0, silhouette);
        }
        painter.drawImage(0, 0, shadow);
    }
    painter.drawImage(0, 0, picture);
    painter.end();

    Image result(canvas);
    result.setSize(QSizeF(w + margin, h + margin));
    return result;
}

} // namespace vx
