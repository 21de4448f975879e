// The template classes the engine ships, one registration per class.

#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/VXTemplateCatalogue.h"

namespace vx {

void registerBuiltInTemplateClasses()
{
    VXTemplateCatalogue::registerTemplateClass(VXImageTemplateTypeOriginal, "VXImageTemplate",
                                               [] { return std::make_shared<VXImageTemplate>(); });
}

} // namespace vx
