#include "engine/templates/engraved/VXEngravedFolderParts.h"

#include "engine/templates/folders/VXImageTemplateFolder.h"
#include "engine/templates/folders/VXImageTemplateFolderDark.h"

namespace vx {

ci::CIImage engravedFolderBack(QSize canvas)
{
    return VXImageTemplateFolder::folderBackWithSize(canvas);
}

ci::CIImage engravedDarkFolderBack(QSize canvas)
{
    return VXImageTemplateFolderDark::folderBackWithSize(canvas);
}

ci::CIImage engravedFolderMask(QSize canvas)
{
    return VXImageTemplateFolder::folderMaskWithSize(canvas);
}

ci::CIImage engravedFolderTint(const Color &color, const ci::CIImage &image)
{
    return VXImageTemplateFolder::applyBackgroundColor(color, image);
}

QRectF engravedBigSurCorrection(const QRectF &rect, int width)
{
    return VXImageTemplateFolder::bigSurCustomRectAdjustementsWithRect(rect, width);
}

} // namespace vx
