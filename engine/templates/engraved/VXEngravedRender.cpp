#include "engine/templates/engraved/VXEngravedRender.h"

#include "engine/document/VXCIImageScale.h"
#include "engine/templates/engraved/VXEngravedFolderParts.h"
#include "engine/templates/folders/VXFolderParts.h"
#include "platform/VXResources.h"
#include "platform/VXSystemGeneration.h"

#include <algorithm>

namespace vx {

ci::CIImage engravingTexture(const QString &fileName)
{
    QString name = fileName, type;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        type = name.mid(dot + 1);
        name.truncate(dot);
    }
    const QImage art = bundleArt(name, type);
    return art.isNull() ? ci::CIImage() : ci::CIImage::fromBitmap(art);
}

ci::CIImage textureCoveringPicture(const ci::CIImage &texture, const ci::CIImage &picture)
{
    if (texture.isNull() || picture.isNull())
        return texture;
    const QRectF t = texture.extent(), p = picture.extent();
    if (t.width() <= 0 || t.height() <= 0)
        return texture;
    // Both sit at the origin; the texture must reach the picture's far edges.
    const double scale = std::max(p.right() / t.right(), p.bottom() / t.bottom());
    return scale > 1 ? scaledImageWithScale(texture, scale) : texture;
}

void applyFolderLadder(VXImageTemplate &tmpl, double width)
{
    if (const auto step = folderLadderStep(width, systemGeneration().isMacOS11)) {
        tmpl.setDefaultY(step->y);
        tmpl.setDefaultHeight(step->height);
    }
}

Image renderEngravedFolder(VXImageTemplate &tmpl, const Image &picture, QSize canvas,
                           const EngravingRecipe &recipe)
{
    const ci::CIImage body = recipe.folderBack(canvas);
    const ci::CIImage mask = recipe.folderMask ? recipe.folderMask(canvas) : ci::CIImage();

    QRectF rect = tmpl.calcolateRectForSize(QSizeF(canvas), picture.size());
    if (!tmpl.imageCover())
        rect = engravedBigSurCorrection(rect, canvas.width());

    const Color colour = tmpl.backgroundColor();
    const double zoom = tmpl.zoom();
    const ci::CIImage source = imageWithNSImage(picture);
    const ci::CIImage scaledPicture = scaledImageWithScale(source, zoom);
    ci::CIImage texture = textureCoveringPicture(engravingTexture(recipe.textureName), source);
    texture = engravedFolderTint(colour, scaledImageWithScale(texture, zoom));

    // The texture wherever the picture has pixels; nothing without a texture.
    ci::CIImage engraving = texture.isNull() ? ci::CIImage() : ci::sourceAtop(texture, scaledPicture);
    const QRectF pictureExtent = scaledPicture.isNull() ? QRectF() : scaledPicture.extent();
    engraving = ci::crop(engraving, QRectF(0, 0, pictureExtent.width(), pictureExtent.height()));
    if (alphaOf(colour) == 0 && recipe.shade)
        engraving = recipe.shade(engraving, canvas);

    engraving = tmpl.applyAlphaToImage(engraving);
    engraving = tmpl.rotateImage(engraving);
    engraving = ci::translated(engraving, rect.x(), rect.y());

    const ci::CIImage tintedBody = engravedFolderTint(colour, body);
    ci::CIImage result = ci::blendWithMask(engraving, tintedBody, mask);
    result = ci::sourceAtop(result, tintedBody);
    // Cut to the working canvas: the glow and an overflowing picture reach beyond it.
    const QImage out = result.isNull() ? QImage() : result.render(QRect(QPoint(0, 0), canvas));
    return out.isNull() ? Image() : Image(out);
}

} // namespace vx
