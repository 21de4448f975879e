#pragma once

// Keyed archive of a template: "$class" is the template's class name, then
// "imageHaveTransparentPixels", "alpha", "zoom", "verticalOffset",
// "horizzontalOffSet", "imageCover", "rotation" and the four "bgColor_"
// components. The default geometry, resize rule, settings defaults and type
// are not archived: a decoded template takes them from its class.

#include "engine/archive/VXKeyedArchiver.h"

#include <QCborMap>
#include <QStringList>

#include <functional>
#include <memory>

class VXImageTemplate;

namespace vx {

// The template's archive.
QCborMap encodeWithCoder(const VXImageTemplate &iconTemplate);

// A fresh template of the archived class (made through the catalogue, with
// its class defaults and its type), with the archived settings. Fails the
// decode and answers nothing for a class without a registered
// implementation.
std::shared_ptr<VXImageTemplate> templateWithCoder(const KeyedUnarchiver &coder);

// Every template class name of the catalogue, for decodeObjectOfClasses().
const QStringList &templateClassNames();

// Keys a template class adds to the base's: encode runs after the base keys
// are written, decode after they are read. One extension per class name; it
// applies to objects of exactly that class (an extension of a subclass calls
// its parent's itself when it needs them).
struct TemplateCodingExtension
{
    std::function<void(const VXImageTemplate &, KeyedArchiver &)> encode;
    std::function<void(VXImageTemplate &, const KeyedUnarchiver &)> decode;
};

// False (the first registration stays) when the class already has one.
bool registerTemplateCodingExtension(const QString &className, TemplateCodingExtension extension);

} // namespace vx
