// The render pipeline of the icon document.

#include "engine/document/VXImageWrapper.h"

#include "engine/document/VXFloodFill.h"
#include "engine/document/VXImageRepresentations.h"
#include "engine/ico/VXICOFamily.h"
#include "engine/render-client/VXRenderRoute.h"
#include "engine/templates/VXImageTemplate.h"
#include "engine/text/VXTextRenderer.h"
#include "platform/VXCoreImage.h"
#include "toolkit/imaging/VXThumb.h"
#include "toolkit/imaging/VXTransparentDetection.h"

#include <cmath>

namespace {

QSize pixelSize(const QSizeF &size)
{
    return QSize(int(size.width()), int(size.height()));
}

// The picture at exactly size pixels (templates may clamp their output).
vx::Image conformToSize(const vx::Image &image, const QSizeF &size)
{
    if (image.isNull())
        return {};
    const QImage bitmap = image.bitmap();
    if (bitmap.size() == pixelSize(size))
        return image;
    return vx::vxThumbForSize(image, size, false);
}

} // namespace

vx::Image VXImageWrapper::errorPictureAtSize(const QSizeF &size)
{
    return conformToSize(LoadingErrorImage(), size);
}

template <class Work>
auto VXImageWrapper::renderPrivately(Work &&work)
{
    std::lock_guard lock(m_workMutex);
    const State before = snapshot();
    vx::PrivateCopy<VXImageTemplate> iconTemplate(before.iconTemplate);
    vx::PrivateCopy<VXTextRenderer> text(before.textRenderer);

    VXImageWrapper document;
    State start = before;
    start.iconTemplate = iconTemplate.work();
    start.textRenderer = text.work();
    document.m_state.assign(std::move(start));
    auto result = std::forward<Work>(work)(document);

    const State after = document.snapshot();
    m_state.write([&](State &state) {
        commitCutOut(state, before, after);
        state.isLoaded = after.isLoaded;
    });
    iconTemplate.commit();
    text.commit();
    return result;
}

VXImageWrapper::Prepared VXImageWrapper::renderAtSize(const QSizeF &size)
{
    Prepared out;
    const State state = snapshot();
    const auto &tpl = state.iconTemplate;
    const QSizeF work(size.width() * 2, size.height() * 2);

    if (const auto &renderer = state.textRenderer) {
        renderer->setAreaWidth(work.width());
        renderer->setAreaHeight(work.height());
        const vx::Image text = renderer->render();
        out.prepared = cutOutedImageWithImage(text, work);
        out.cutOut = out.prepared;
        if (tpl) {
            tpl->setImageHaveTransparentPixels(true);
            if (!out.prepared.isNull())
                out.rendered = tpl->applyTemplateToTextImage(out.prepared, size);
        }
        return out;
    }

    out.cutOut = cutOutedImageWithImage(state.originalImage);
    if (out.cutOut.isNull())
        return out;
    out.prepared = vx::vxThumbForSize(out.cutOut, work, true);
    if (out.prepared.isNull() || !tpl)
        return out;
    tpl->setImageHaveTransparentPixels(vx::vxHasTransparency(out.prepared.cgImageForProposedRect(nullptr)));
    out.rendered = tpl->applyTemplateToImage(out.prepared, size);
    return out;
}

vx::Image VXImageWrapper::withAliasArrow(const vx::Image &rendered, const QSizeF &size) const
{
    if (rendered.isNull() || !addAliasArrow())
        return rendered;
    const auto arrow = VXImageTemplate::templateWithName(VXImageTemplateTypeAlias);
    if (!arrow)
        return rendered;
    return arrow->applyTemplateToImage(rendered, size);
}

vx::Image VXImageWrapper::renderProcessedOriginal()
{
    const QSizeF size(1024, 1024);
    const vx::Image result = conformToSize(renderAtSize(size).rendered, size);
    setLoaded(!result.isNull());
    return result;
}

vx::Image VXImageWrapper::renderThumbnail(const QSizeF &size)
{
    const vx::Image result = conformToSize(withAliasArrow(renderAtSize(size).rendered, size), size);
    setLoaded(!result.isNull());
    return result;
}

vx::Image VXImageWrapper::renderThumbnailContained(const QSizeF &size)
{
    const Prepared p = renderAtSize(size);
    if (!isTextDocument() && (p.cutOut.isNull() || p.prepared.isNull() || p.rendered.isNull())) {
        setLoaded(false);
        return errorPictureAtSize(size);
    }
    const vx::Image result = conformToSize(withAliasArrow(p.rendered, size), size);
    setLoaded(!result.isNull());
    return result;
}

vx::Image VXImageWrapper::renderPreview(const QSizeF &size)
{
    if (originalImage().isNull()) {
        setLoaded(false);
        return errorPictureAtSize(size);
    }
    const Prepared p = renderAtSize(size);
    if (p.prepared.isNull() || (!isTextDocument() && p.cutOut.isNull())) {
        setLoaded(false);
        return errorPictureAtSize(size);
    }
    const vx::Image result = conformToSize(p.rendered, size);
    setLoaded(!result.isNull());
    return result;
}

vx::Image VXImageWrapper::processedOriginal()
{
    return renderPrivately([](VXImageWrapper &document) { return document.renderProcessedOriginal(); });
}

vx::Image VXImageWrapper::thumbnailForSize(const QSizeF &size)
{
    return renderPrivately([&](VXImageWrapper &document) { return document.renderThumbnail(size); });
}

vx::Image VXImageWrapper::thumbnailContainedInSize(const QSizeF &size)
{
    return renderPrivately([&](VXImageWrapper &document) { return document.renderThumbnailContained(size); });
}

vx::Image VXImageWrapper::previewForSize(const QSizeF &size)
{
    return renderPrivately([&](VXImageWrapper &document) { return document.renderPreview(size); });
}

vx::Image VXImageWrapper::coverThumbnailForSize(const QSizeF &size)
{
    const vx::Image original = processedOriginal();
    if (original.isNull())
        return {};
    return vx::vxThumbCoverForSize(original, size, VXThumbAlignCenter, VXThumbAlignCenter);
}

void VXImageWrapper::processedOriginalWithReply(ImageReply withReply, bool usingXPC)
{
    if (!usingXPC) {
        withReply(processedOriginal());
        return;
    }
    vx::renderOutOfProcess(VXAgentMessage::processedOriginal, shared_from_this(), QSizeF(),
                           std::move(withReply), nullptr);
}

void VXImageWrapper::thumbnailForSize(const QSizeF &size, ImageReply withReply, bool usingXPC)
{
    if (!usingXPC) {
        withReply(thumbnailForSize(size));
        return;
    }
    vx::renderOutOfProcess(VXAgentMessage::thumbnailForSize, shared_from_this(), size,
                           std::move(withReply), nullptr);
}

void VXImageWrapper::thumbnailContainedInSize(const QSizeF &size, ImageReply withReply, bool usingXPC)
{
    if (!usingXPC) {
        withReply(thumbnailContainedInSize(size));
        return;
    }
    vx::renderOutOfProcess(VXAgentMessage::thumbnailContainedInSize, shared_from_this(), size,
                           std::move(withReply), nullptr);
}

void VXImageWrapper::previewForSize(const QSizeF &size, ImageReply withReply, bool usingXPC)
{
    if (!usingXPC) {
        withReply(previewForSize(size));
        return;
    }
    vx::renderOutOfProcess(VXAgentMessage::previewForSize, shared_from_this(), size,
                           std::move(withReply), nullptr);
}

void VXImageWrapper::coverThumbnailForSize(const QSizeF &size, ImageReply withReply, bool usingXPC)
{
    if (!usingXPC) {
        withReply(coverThumbnailForSize(size));
        return;
    }
    vx::renderOutOfProcess(VXAgentMessage::coverThumbnailForSize, shared_from_this(), size,
                           std::move(withReply), nullptr);
}

void VXImageWrapper::icoFamilyWithReply(ICOReply withReply, bool usingXPC)
{
    if (!usingXPC) {
        withReply(VXICOFamily::iconFamilyWithThumbnailsOfImage(processedOriginal(),
                                                               int(vx::InterpolationQuality::High)));
        return;
    }
    vx::renderOutOfProcess(VXAgentMessage::icoWithImage, shared_from_this(), QSizeF(), nullptr,
                           std::move(withReply));
}

void VXImageWrapper::faviconFamilyWithReply(ICOReply withReply, bool usingXPC)
{
    if (!usingXPC) {
        withReply(VXICOFamily::faviconFamilyWithThumbnailsOfImage(processedOriginal(),
                                                                  int(vx::InterpolationQuality::High)));
        return;
    }
    vx::renderOutOfProcess(VXAgentMessage::faviconWithImage, shared_from_this(), QSizeF(), nullptr,
                           std::move(withReply));
}

QImage VXImageWrapper::correctGammaForImageRef(const QImage &image)
{
    if (image.isNull())
        return {};
    const double power = double(1.19f);
    return vx::ci::gammaAdjust(vx::ci::CIImage::fromBitmap(image), power).renderExtent();
}

vx::Image VXImageWrapper::decorrectGammaForImageRef(const vx::Image &image)
{
    const QImage bitmap = image.bitmap();
    if (bitmap.isNull())
        return image;
    return vx::Image(vx::ci::gammaAdjust(vx::ci::CIImage::fromBitmap(bitmap), 1.0).renderExtent());
}
