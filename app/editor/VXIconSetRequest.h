#pragma once

// The engine's icon-set export as the editor calls it: the ten PNG files of
// an icon set written into the folder at url, then reply (on the rendering
// client's thread).

#include "engine/document/VXImageWrapper.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace vx {

void requestIconSet(const std::shared_ptr<VXImageWrapper> &document, const QUrl &url, std::function<void()> reply);

} // namespace vx
