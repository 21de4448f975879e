#include "toolkit/VXThumb.h"

QImage vxCreateScaledCGImageFromCGImage(const QImage &, std::int64_t, std::int64_t, bool, bool, bool,
                                        double, double, double, bool, vx::InterpolationQuality,
                                        const QColorSpace *)
{
    return {};
}

QRectF vxCenterRectInRect(const QRectF &rect, const QRectF &inRect)
{
    return QRectF(inRect.x() + (inRect.width() - rect.width()) * 0.5,
                  inRect.y() + (inRect.height() - rect.height()) * 0.5, rect.width(), rect.height());
}

namespace vx {

Image vxThumbForSize(const Image &, QSizeF, bool, bool, bool, double, double, InterpolationQuality, bool,
                     float, const QColorSpace *)
{
    return {};
}

Image vxThumbForSize(const Image &image, QSizeF size, bool preserveRatio, float alpha)
{
    return vxThumbForSize(image, size, preserveRatio, false, false, VXThumbAlignCenter, VXThumbAlignCenter,
                          InterpolationQuality::High, true, alpha, nullptr);
}

Image vxThumbForSize(const Image &image, QSizeF size, bool preserveRatio)
{
    return vxThumbForSize(image, size, preserveRatio, 1.0f);
}

Image vxThumbCoverForSize(const Image &image, QSizeF size, double xAlign, double yAlign)
{
    return vxThumbForSize(image, size, true, false, true, xAlign, yAlign, InterpolationQuality::High, true,
                          1.0f, nullptr);
}

Image vxThumbContainedInSize(const Image &image, QSizeF size, double xAlign, double yAlign)
{
    return vxThumbForSize(image, size, true, true, false, xAlign, yAlign, InterpolationQuality::High, true,
                          1.0f, nullptr);
}

ImageRep vxThumbForSize(const ImageRep &, QSizeF, bool, bool, bool, double, double, InterpolationQuality,
                        bool, float, const QColorSpace *)
{
    return {};
}

ImageRep vxThumbForSize(const ImageRep &rep, QSizeF size, bool preserveRatio, float alpha)
{
    return vxThumbForSize(rep, size, preserveRatio, false, false, VXThumbAlignCenter, VXThumbAlignCenter,
                          InterpolationQuality::High, true, alpha, nullptr);
}

ImageRep vxThumbForSize(const ImageRep &rep, QSizeF size, bool preserveRatio)
{
    return vxThumbForSize(rep, size, preserveRatio, 1.0f);
}

} // namespace vx
