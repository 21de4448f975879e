#pragma once

// Keyed archive of an icon document: its tolerances, its pictures as TIFF
// data, its file URL, its template and text renderer nested, its four flags,
// its three colours and the size of its cached cut-out. isLoaded and the
// preferred appearance are not archived.

#include "engine/archive/VXKeyedArchiver.h"

#include <QCborMap>

#include <memory>

class VXImageWrapper;

namespace vx {

QCborMap encodeWithCoder(const VXImageWrapper &document);

// A plain document (no factory defaults) holding the archived values: a
// missing number reads as 0 or false, a missing or unreadable picture, URL,
// colour, template or text renderer as nothing. Nothing when the decode
// fails (a class that is not allowed, a template class without an
// implementation).
std::shared_ptr<VXImageWrapper> imageWrapperWithCoder(const KeyedUnarchiver &coder);

} // namespace vx
