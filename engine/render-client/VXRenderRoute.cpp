#include "engine/render-client/VXRenderRoute.h"

#include "engine/render-client/VXAsyncronousRenderer.h"
#include "engine/render-client/VXImageReply.h"

namespace vx {

void renderOutOfProcess(VXAgentMessage message, const std::shared_ptr<VXImageWrapper> &document,
                        const QSizeF &size, VXImageWrapper::ImageReply imageReply,
                        VXImageWrapper::ICOReply icoReply)
{
    Agent *proxy = VXAsyncronousRenderer::sharedRenderer()->agent()->remoteObjectProxy();
    switch (message) {
    case VXAgentMessage::previewForSize:
        proxy->previewForSize(size, document, imageReplyFromTIFFData(std::move(imageReply)));
        break;
    case VXAgentMessage::thumbnailForSize:
        proxy->thumbnailForSize(size, document, imageReplyFromTIFFData(std::move(imageReply)));
        break;
    case VXAgentMessage::processedOriginal:
        proxy->processedOriginal(document, imageReplyFromTIFFData(std::move(imageReply)));
        break;
    case VXAgentMessage::coverThumbnailForSize:
        proxy->coverThumbnailForSize(size, document, imageReplyFromTIFFData(std::move(imageReply)));
        break;
    case VXAgentMessage::thumbnailContainedInSize:
        proxy->thumbnailContainedInSize(size, document, imageReplyFromTIFFData(std::move(imageReply)));
        break;
    case VXAgentMessage::icoWithImage:
        proxy->icoWithImage(document, std::move(icoReply));
        break;
    case VXAgentMessage::faviconWithImage:
        proxy->faviconWithImage(document, std::move(icoReply));
        break;
    }
}

} // namespace vx
