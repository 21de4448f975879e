// The template classes the engine ships, one registration per class.

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/VXTemplateCatalogue.h"

// documents and engraved folders
#include "engine/templates/documents/VXImageTemplateArchive.h"
#include "engine/templates/documents/VXImageTemplateDoc.h"
#include "engine/templates/documents/VXImageTemplateDocBigSur.h"
#include "engine/templates/documents/VXImageTemplateDocIcon.h"
#include "engine/templates/documents/VXImageTemplateDocIconBigSur.h"
#include "engine/templates/engraved/VXImageTemplateFolderDarkWaterMark.h"
#include "engine/templates/engraved/VXImageTemplateFolderWaterMark.h"

// folders
#include "engine/templates/folders/VXImageTemplateFaviconFolder.h"
#include "engine/templates/folders/VXImageTemplateFolder.h"
#include "engine/templates/folders/VXImageTemplateFolderDark.h"
#include "engine/templates/folders/VXImageTemplateFolderDocuments.h"
#include "engine/templates/folders/VXImageTemplateFolderFull.h"

namespace vx {

void registerBuiltInTemplateClasses()
{
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeOriginal, "VXImageTemplate",
                                               [] { return std::make_shared<VXImageTemplate>(); });
    // documents and engraved folders
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeDoc, "VXImageTemplateDoc",
                                               [] { return std::make_shared<VXImageTemplateDoc>(); });
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeDocIcon, "VXImageTemplateDocIcon",
                                               [] { return std::make_shared<VXImageTemplateDocIcon>(); });
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeDocBigSur, "VXImageTemplateDocBigSur",
                                               [] { return std::make_shared<VXImageTemplateDocBigSur>(); });
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeDocIconBigSur, "VXImageTemplateDocIconBigSur",
                                               [] { return std::make_shared<VXImageTemplateDocIconBigSur>(); });
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeArchive, "VXImageTemplateArchive",
                                               [] { return std::make_shared<VXImageTemplateArchive>(); });
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeFolderWaterMark, "VXImageTemplateFolderWaterMark",
                                               [] { return std::make_shared<VXImageTemplateFolderWaterMark>(); });
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeFolderDarkWaterMark,
                                               "VXImageTemplateFolderDarkWaterMark",
                                               [] { return std::make_shared<VXImageTemplateFolderDarkWaterMark>(); });
    // folders
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeFolder, "VXImageTemplateFolder",
                                               [] { return std::make_shared<VXImageTemplateFolder>(); });
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeFolderDark, "VXImageTemplateFolderDark",
                                               [] { return std::make_shared<VXImageTemplateFolderDark>(); });
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeFolderFull, "VXImageTemplateFolderFull",
                                               [] { return std::make_shared<VXImageTemplateFolderFull>(); });
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeFolderDocuments, "VXImageTemplateFolderDocuments",
                                               [] { return std::make_shared<VXImageTemplateFolderDocuments>(); });
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeFaviconFolder, "VXImageTemplateFaviconFolder",
                                               [] { return std::make_shared<VXImageTemplateFaviconFolder>(); });
}

} // namespace vx
