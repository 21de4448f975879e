#include "engine/render-client/VXAgentMessage.h"

namespace {

struct Entry
{
    VXAgentMessage message;
    const char *selector;
    bool takesSize;
};

constexpr Entry kMessages[] = {
    {VXAgentMessage::previewForSize, "previewForSize:withImage:withReply:", true},
    {VXAgentMessage::thumbnailForSize, "thumbnailForSize:withImage:withReply:", true},
    {VXAgentMessage::processedOriginal, "processedOriginal:withReply:", false},
    {VXAgentMessage::coverThumbnailForSize, "coverThumbnailForSize:withImage:withReply:", true},
    {VXAgentMessage::thumbnailContainedInSize, "thumbnailContainedInSize:withImage:withReply:", true},
    {VXAgentMessage::icoWithImage, "icoWithImage:withReply:", false},
    {VXAgentMessage::faviconWithImage, "faviconWithImage:withReply:", false},
};

} // namespace

QString VXAgentSelector(VXAgentMessage message)
{
    for (const Entry &e : kMessages)
        if (e.message == message)
            return QString::fromLatin1(e.selector);
    return {};
}

std::optional<VXAgentMessage> VXAgentMessageFromSelector(const QString &selector)
{
    for (const Entry &e : kMessages)
        if (selector == QLatin1String(e.selector))
            return e.message;
    return std::nullopt;
}

bool VXAgentMessageTakesSize(VXAgentMessage message)
{
    for (const Entry &e : kMessages)
        if (e.message == message)
            return e.takesSize;
    return false;
}
