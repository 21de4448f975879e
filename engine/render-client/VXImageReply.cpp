#include "engine/render-client/VXImageReply.h"

#include "engine/render-client/VXAgentWire.h"
#include "platform/VXImageReader.h"

namespace vx {

vx::Image imageFromTIFFData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    ImageReadLimits limits;
    limits.maxPixels = qint64(wire::kMaxRenderSide) * qint64(wire::kMaxRenderSide);
    limits.scaledLongSide = int(wire::kMaxRenderSide);
    return imageWithData(data, limits);
}

Agent::DataReply imageReplyFromTIFFData(VXImageWrapper::ImageReply reply)
{
    return [reply = std::move(reply)](const QByteArray &data) {
        if (reply)
            reply(imageFromTIFFData(data));
    };
}

} // namespace vx
