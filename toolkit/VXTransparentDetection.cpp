#include "toolkit/VXTransparentDetection.h"

namespace vx {

bool vxHasTransparency(const QImage &)
{
    return false;
}

bool vxIsFullyTransparent(const QImage &)
{
    return true;
}

bool vxHasTransparency(const ImageRep &rep)
{
    return rep.isBitmap() && vxHasTransparency(rep.bitmap);
}

bool vxIsFullyTransparent(const ImageRep &rep)
{
    return !rep.isBitmap() || vxIsFullyTransparent(rep.bitmap);
}

} // namespace vx
