#include "toolkit/VXMask.h"

QImage vxMaskCGImageWithCGImageMask(const QImage &, const QImage &)
{
    return {};
}

QImage vxRedrawImage(const QImage &)
{
    return {};
}

namespace vx {

Image vxMaskWithImage(const Image &, const Image &)
{
    return {};
}

} // namespace vx
