#include "toolkit/VXSaveToFile.h"

namespace vx {

bool vxWriteImageFormat(const Image &, BitmapImageFileType, const QUrl &)
{
    return false;
}

bool vxWritePNGToFileURL(const Image &image, const QUrl &url)
{
    return vxWriteImageFormat(image, BitmapImageFileType::PNG, url);
}

bool vxWriteJPGToFileURL(const Image &image, const QUrl &url)
{
    return vxWriteImageFormat(image, BitmapImageFileType::JPEG, url);
}

bool vxWriteTIFFToFileURL(const Image &image, const QUrl &url)
{
    return vxWriteImageFormat(image, BitmapImageFileType::TIFF, url);
}

} // namespace vx
