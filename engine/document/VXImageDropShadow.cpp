#include "engine/document/VXImageDropShadow.h"

#include "platform/VXShadows.h"

#include <cmath>

namespace vx {

Image imageWithDropShadow(const Image &image, const Color &color, QSizeF shadowSize, float blur)
{
    if (image.isNull())
        return {};
    // The picture's size in points, used as pixels.
    const int w = int(std::lround(image.size().width()));
    const int h = int(std::lround(image.size().height()));
    QImage picture = image.bitmap();
    if (picture.isNull() || w < 1 || h < 1)
        return {};
    if (picture.size() != QSize(w, h))
        picture = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const QImage shadowed = vx::imageWithDropShadow(picture, color.value_or(clearColor()), shadowSize,
                                                    double(blur));
    if (shadowed.isNull())
        return {};
    return Image(shadowed);
}

} // namespace vx
