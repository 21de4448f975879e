#include "engine/document/VXImageGreyMonocrome.h"

#include "engine/document/VXCIImageScale.h"
#include "platform/VXCoreImageTint.h"

namespace vx {

Image imageGreyMonocrome(const Image &image)
{
    const ci::CIImage input = imageWithNSImage(image);
    if (input.isNull())
        return {};
    return toNSImage(ci::colorMonochrome(input, QColor::fromRgbF(0.75, 0.75, 0.75), 1.0));
}

} // namespace vx
