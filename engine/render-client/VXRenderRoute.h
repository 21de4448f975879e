#pragma once

// Renders marked for the rendering service go there. The reply runs later,
// serially, on the service connection's thread, never inside the call.

#include "engine/document/VXImageWrapper.h"
#include "engine/render-client/VXAgentMessage.h"

namespace vx {

void renderOutOfProcess(VXAgentMessage message, const std::shared_ptr<VXImageWrapper> &document,
                        const QSizeF &size, VXImageWrapper::ImageReply imageReply,
                        VXImageWrapper::ICOReply icoReply);

} // namespace vx
