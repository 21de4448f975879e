#include "platform/VXDistortion.h"

#include "platform/VXBitmap.h"

#include <algorithm>
#include <cmath>

namespace vx::ci {

namespace {

// Bilinear reads of an image's bitmap at world (y-up) positions.
class Sampler
{
public:
    explicit Sampler(const CIImage &image)
        : m_bitmap(image.bitmap()), m_opacity(image.opacity())
    {
        bool invertible = false;
        m_toBitmap = image.transform().inverted(&invertible);
        m_valid = invertible && !m_bitmap.isNull();
    }

    bool isValid() const { return m_valid; }

    // Premultiplied RGBA at world point (x, y), transparent outside.
    void sample(double x, double y, uchar *out) const
    {
        const QPointF b = m_toBitmap.map(QPointF(x, y));
        // Bitmap pixel centres sit at half pixels; rows run downwards.
        const double px = b.x() - 0.5;
        const double py = m_bitmap.height() - b.y() - 0.5;
        const double fx0 = std::floor(px), fy0 = std::floor(py);
        if (!(fx0 >= -1 && fy0 >= -1 && fx0 < m_bitmap.width() && fy0 < m_bitmap.height())) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        const int x0 = int(fx0), y0 = int(fy0);
        const double fx = px - fx0, fy = py - fy0;
        const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        const uchar *p[4] = {texel(x0, y0), texel(x0 + 1, y0), texel(x0, y0 + 1), texel(x0 + 1, y0 + 1)};
        for (int c = 0; c < 4; ++c) {
            double acc = 0;
            for (int i = 0; i < 4; ++i) {
                if (p[i])
                    acc += w[i] * p[i][c];
            }
            out[c] = uchar(std::clamp(int(acc * m_opacity + 0.5), 0, 255));
        }
    }

private:
    const uchar *texel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_bitmap.width() || y >= m_bitmap.height())
            return nullptr;
        return m_bitmap.constScanLine(y) + 4 * x;
    }

    QImage m_bitmap;
    QTransform m_toBitmap;
    double m_opacity;
    bool m_valid = false;
};

// Fills a bitmap for region by asking source(worldX, worldY, out) at each
// pixel centre.
template <typename Source>
CIImage fill(const QRect &region, Source source)
{
    if (region.isEmpty())
        return {};
    QImage out = makeBitmap(region.width(), region.height());
    if (out.isNull())
        return {};
    for (int row = 0; row < region.height(); ++row) {
        const double y = region.y() + (region.height() - 1 - row) + 0.5;
        uchar *p = out.scanLine(row);
        for (int col = 0; col < region.width(); ++col, p += 4)
            source(region.x() + col + 0.5, y, p);
    }
    return CIImage::fromBitmap(out, QPointF(region.x(), region.y()));
}

bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

CIImage perspectiveTransform(const CIImage &image, const QPointF &topLeft, const QPointF &topRight,
                             const QPointF &bottomRight, const QPointF &bottomLeft)
{
    if (image.isNull() || image.isInfinite())
        return image;
    if (!finite(topLeft) || !finite(topRight) || !finite(bottomRight) || !finite(bottomLeft))
        return {};
    const QRectF e = image.extent();
    const Sampler sampler(image);
    if (!sampler.isValid() || !(e.width() > 0 && e.height() > 0))
        return {};

    // Homography from the unit square (u, v) onto the corners:
    // p00 bottom left, p10 bottom right, p11 top right, p01 top left.
    const QPointF p00 = bottomLeft, p10 = bottomRight, p11 = topRight, p01 = topLeft;
    const double sx = p00.x() - p10.x() + p11.x() - p01.x();
    const double sy = p00.y() - p10.y() + p11.y() - p01.y();
    const double dx1 = p10.x() - p11.x(), dx2 = p01.x() - p11.x();
    const double dy1 = p10.y() - p11.y(), dy2 = p01.y() - p11.y();
    const double den = dx1 * dy2 - dx2 * dy1;
    if (std::abs(den) < 1e-12)
        return {};
    const double g = (sx * dy2 - sy * dx2) / den;
    const double h = (dx1 * sy - dy1 * sx) / den;
    const double a = p10.x() - p00.x() + g * p10.x();
    const double b = p01.x() - p00.x() + h * p01.x();
    const double c = p00.x();
    const double d = p10.y() - p00.y() + g * p10.y();
    const double ee = p01.y() - p00.y() + h * p01.y();
    const double f = p00.y();

    // Its inverse (adjugate; the scale factor cancels in the division).
    const double A = ee - f * h, B = c * h - b, C = b * f - c * ee;
    const double D = f * g - d, E = a - c * g, F = c * d - a * f;
    const double G = d * h - ee * g, H = b * g - a * h, I = a * ee - b * d;
    if (std::abs(a * A + b * D + c * G) < 1e-12)
        return {};

    const double left = std::min({p00.x(), p10.x(), p11.x(), p01.x()});
    const double right = std::max({p00.x(), p10.x(), p11.x(), p01.x()});
    const double bottom = std::min({p00.y(), p10.y(), p11.y(), p01.y()});
    const double top = std::max({p00.y(), p10.y(), p11.y(), p01.y()});
    const QRect region = integralRect(QRectF(left, bottom, right - left, top - bottom));
    if (region.isEmpty() || qint64(region.width()) * region.height() > kMaxBitmapPixels)
        return {};

    const double eps = 1e-9;
    return fill(region, [&](double x, double y, uchar *out) {
        const double w = G * x + H * y + I;
        if (std::abs(w) < eps) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        const double u = (A * x + B * y + C) / w;
        const double v = (D * x + E * y + F) / w;
        // Only points in front of the projection (positive denominator) map back.
        if (!(g * u + h * v + 1 > 0)) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        sampler.sample(e.x() + u * e.width(), e.y() + v * e.height(), out);
    });
}

CIImage bumpDistortion(const CIImage &image, const QPointF &center, double radius, double scale)
{
    if (image.isNull() || image.isInfinite() || !(radius > 0) || scale == 0 || !std::isfinite(radius)
        || !std::isfinite(scale) || !finite(center))
        return image;
    const Sampler sampler(image);
    if (!sampler.isValid())
        return {};
    const QRect region = integralRect(image.extent());
    return fill(region, [&](double x, double y, uchar *out) {
        const double px = x - center.x(), py = y - center.y();
        const double t2 = (px * px + py * py) / (radius * radius);
        double k = 1;
        if (t2 < 1) {
            const double q = 1 - t2;
            k = 1 - scale * q * q;
        }
        sampler.sample(center.x() + px * k, center.y() + py * k, out);
    });
}

} // namespace vx::ci
