#pragma once

// "Folder (Center)": the picture centred on the folder's front, the folder
// tinted by the background colour. Also the loader of the folder art that
// the other folder templates share.

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/folders/VXFolderParts.h"

class VXImageTemplateFolder : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateFolder"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;
    void setDefaultValues() override;
    // The default rectangle for a working width; nothing up to AppKit 1504.
    virtual void setDefaultValuesWithSize(double width);

    // Folder art for a working size (the height chooses the art).
    static vx::ci::CIImage folderBackWithSize(QSize size);
    static vx::ci::CIImage folderMaskWithSize(QSize size);
    static vx::ci::CIImage folderTopWithSize(QSize size);
    // The names behind them. For the mask at 512 on macOS 11 the loader
    // falls back to the scaled mask when this pixel art is missing.
    static vx::FolderArt folderBackArtWithSize(QSize size);
    static vx::FolderArt folderMaskArtWithSize(QSize size);
    static vx::FolderArt folderTopArtWithSize(QSize size);

    // The folder art in a monochrome tint of color; unchanged without a
    // visible colour.
    static vx::ci::CIImage applyBackgroundColor(const vx::Color &color, const vx::ci::CIImage &toFolderImage);
    // On macOS 11 a hand-placed rectangle sits a little lower at the sizes
    // drawn as pixel art.
    static QRectF bigSurCustomRectAdjustementsWithRect(const QRectF &rect, double andSize);
};
