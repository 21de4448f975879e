#pragma once

// "Folder (Full)": the picture fills the folder's shape.

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/folders/VXFolderParts.h"

class VXImageTemplateFolderFull : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateFolderFull"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;
    void setDefaultValues() override;

    // The picture layer over what lies under it: the tinted folder body
    // when the picture does not stand alone, else the folder's shadow.
    vx::ci::CIImage addBackgroundToImage(const vx::ci::CIImage &image, QSize withSize) const;
    // The shadow art for a working width; none below 128.
    static std::optional<vx::FolderArt> folderShadowArtWithSize(QSize size);
};
