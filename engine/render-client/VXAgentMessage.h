#pragma once

// The messages of the rendering service's Agent protocol.

#include <QString>

#include <optional>

enum class VXAgentMessage {
    previewForSize,
    thumbnailForSize,
    processedOriginal,
    coverThumbnailForSize,
    thumbnailContainedInSize,
    icoWithImage,
    faviconWithImage,
};

// The selector text of a message ("previewForSize:withImage:withReply:").
QString VXAgentSelector(VXAgentMessage message);
std::optional<VXAgentMessage> VXAgentMessageFromSelector(const QString &selector);

// Whether the message carries a size.
bool VXAgentMessageTakesSize(VXAgentMessage message);
