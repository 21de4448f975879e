#include "app/editor/VXIconSetRequest.h"

#include <QtGlobal>

namespace vx {

void requestIconSet(const std::shared_ptr<VXImageWrapper> &, const QUrl &url, std::function<void()> reply)
{
    // TEMPORARY until the engine's icon-set export lands.
    qWarning("icon set export not available: %s", qPrintable(url.toLocalFile()));
    if (reply)
        reply();
}

} // namespace vx
