#pragma once

// Turns the service's TIFF reply into the picture the caller waits for.

#include "engine/document/VXImageWrapper.h"
#include "engine/render-client/VXAgent.h"

namespace vx {

// The picture of reply data: null for null data or data that does not decode
// within the render size limits.
vx::Image imageFromTIFFData(const QByteArray &data);

// A data reply that hands reply its picture.
Agent::DataReply imageReplyFromTIFFData(VXImageWrapper::ImageReply reply);

} // namespace vx
