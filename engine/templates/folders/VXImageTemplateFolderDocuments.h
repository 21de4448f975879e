#pragma once

// "Folder (Docs)": the picture fills the folder's shape, with papers standing
// in its pocket.

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/folders/VXFolderParts.h"

class VXImageTemplateFolderDocuments : public VXImageTemplate
{
public:
    const char *className() const override { return "VXImageTemplateFolderDocuments"; }
    vx::Image applyTemplateToImage(const vx::Image &image, QSizeF forSize) override;
    QString unlocalizatedTemplateDescription() const override;
    void setDefaultValues() override;

    // The papers-and-edge overlay of the running system generation.
    static vx::FolderArt documentsOverlayArt();
};
