#pragma once

// The template table: every type code with its class name, display name and
// whether its art carries a shadow, and the registry of the classes that
// implement the codes (VXImageTemplate::templateWithName() builds through it).

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class VXImageTemplate;

namespace vx {

// Translation context of the template display names; the key is the English
// name.
inline constexpr char kTemplateNamesContext[] = "VXImageTemplate";

struct TemplateCatalogueEntry
{
    int code;
    const char *enumerator;   // "VXImageTemplateTypeOriginal"
    const char *className;    // "VXImageTemplate"
    const char *displayName;  // English key: "Original"
    bool shadowPrerendered;   // the art carries a shadow
};

// Makes a new, constructed template object (initilize() is run by the caller).
using TemplateFactory = std::function<std::shared_ptr<VXImageTemplate>()>;

class VXTemplateCatalogue
{
public:
    // Every row, in code order.
    static const QList<TemplateCatalogueEntry> &entries();
    // The row of a code or of a class name; none when there is no such row.
    static std::optional<TemplateCatalogueEntry> entryForCode(int code);
    static std::optional<TemplateCatalogueEntry> entryForClassName(const QString &className);
    static std::optional<int> codeForClassName(const QString &className);

    // Registers the class that implements a row. Refused (false, one log
    // line) when the code has no row, the class name is not the row's, or
    // the code already has a class: the first registration stays.
    static bool registerTemplateClass(int code, const char *className, TemplateFactory factory);
    // Whether a code has a registered class.
    static bool hasTemplateClass(int code);

    // A fresh object of the code's class, constructed and initialised, with
    // both offsets not set and type = code; empty for a code without a row
    // or without a class.
    static std::shared_ptr<VXImageTemplate> templateWithName(int code);

    // The translated display name for an English key.
    static QString localizedDisplayName(const QString &englishName);
};

// Registers the template classes the engine ships (one line per class, in
// VXTemplateRegistrations.cpp); run once, before the first lookup.
void registerBuiltInTemplateClasses();

} // namespace vx
