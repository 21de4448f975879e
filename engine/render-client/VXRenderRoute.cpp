#include "engine/render-client/VXRenderRoute.h"

#include "engine/document/VXImageWrapper.h"

#include <QThreadPool>

namespace vx {

namespace {

// One serial worker stands in for the service's connection queue.
QThreadPool &serialQueue()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

void renderOutOfProcess(VXAgentMessage message, const std::shared_ptr<VXImageWrapper> &document,
                        const QSizeF &size, VXImageWrapper::ImageReply imageReply,
                        VXImageWrapper::ICOReply icoReply)
{
    // The service works on its own copy, so the caller's document keeps its
    // flags and cut-out cache.
    auto copy = VXImageWrapper::imageWrapperWithImageWrapper(document);
    if (copy && document)
        copy->setPreferredAppearance(document->preferredAppearance());
    serialQueue().start([=]() {
        if (!copy) {
            if (imageReply)
                imageReply(vx::Image());
            if (icoReply)
                icoReply(nullptr);
            return;
        }
        switch (message) {
        case VXAgentMessage::previewForSize:
            imageReply(copy->previewForSize(size));
            break;
        case VXAgentMessage::thumbnailForSize:
            imageReply(copy->thumbnailForSize(size));
            break;
        case VXAgentMessage::processedOriginal:
            imageReply(copy->processedOriginal());
            break;
        case VXAgentMessage::coverThumbnailForSize:
            imageReply(copy->coverThumbnailForSize(size));
            break;
        case VXAgentMessage::thumbnailContainedInSize:
            imageReply(copy->thumbnailContainedInSize(size));
            break;
        case VXAgentMessage::icoWithImage:
            copy->icoFamilyWithReply(icoReply, false);
            break;
        case VXAgentMessage::faviconWithImage:
            copy->faviconFamilyWithReply(icoReply, false);
            break;
        }
    });
}

} // namespace vx
