#include "engine/document/VXImageWrapper.h"

#include "engine/VXEngineLog.h"
#include "engine/document/VXFileTypes.h"
#include "engine/document/VXImageRepresentations.h"
#include "engine/document/VXPDFLoader.h"
#include "engine/document/VXSVGVectorSource.h"
#include "engine/templates/VXImageTemplate.h"
#include "engine/text/VXTextRenderer.h"
#include "platform/VXImageReader.h"
#include "platform/VXSystemGeneration.h"
#include "platform/VXWorkspace.h"
#include "toolkit/imaging/VXTransparentDetection.h"

#include <QFileInfo>

VX_GUARDED_REF_PROPERTY(VXImageWrapper, QUrl, imageFileURL, setImageFileURL, imageFileURL)
VX_GUARDED_REF_PROPERTY(VXImageWrapper, vx::Image, originalImage, setOriginalImage, originalImage)
VX_GUARDED_REF_PROPERTY(VXImageWrapper, vx::Color, cutOutColor, setCutOutColor, cutOutColor)
VX_GUARDED_REF_PROPERTY(VXImageWrapper, vx::Color, cutReplaceColor, setCutReplaceColor, cutReplaceColor)
VX_GUARDED_REF_PROPERTY(VXImageWrapper, std::shared_ptr<VXImageTemplate>, iconTemplate, setIconTemplate,
                        iconTemplate)
VX_GUARDED_REF_PROPERTY(VXImageWrapper, vx::Image, cachedCutoutImage, setCachedCutoutImage,
                        cachedCutoutImage)
VX_GUARDED_REF_PROPERTY(VXImageWrapper, vx::Color, cachedCutOutColor, setCachedCutOutColor,
                        cachedCutOutColor)
VX_GUARDED_REF_PROPERTY(VXImageWrapper, std::shared_ptr<VXTextRenderer>, textRenderer, setTextRenderer,
                        textRenderer)
VX_GUARDED_REF_PROPERTY(VXImageWrapper, QSizeF, cachedCutOutSize, setCachedCutOutSize, cachedCutOutSize)
VX_GUARDED_PROPERTY(VXImageWrapper, bool, isICNS, setICNS, isICNS)
VX_GUARDED_PROPERTY(VXImageWrapper, bool, isFile, setFile, isFile)
VX_GUARDED_PROPERTY(VXImageWrapper, bool, isBlankImage, setBlankImage, isBlankImage)
VX_GUARDED_PROPERTY(VXImageWrapper, bool, isLoaded, setLoaded, isLoaded)
VX_GUARDED_PROPERTY(VXImageWrapper, bool, addAliasArrow, setAddAliasArrow, addAliasArrow)
VX_GUARDED_PROPERTY(VXImageWrapper, float, cutOutTollerance, setCutOutTollerance, cutOutTollerance)
VX_GUARDED_PROPERTY(VXImageWrapper, float, cachedCutOutTollerance, setCachedCutOutTollerance,
                    cachedCutOutTollerance)
VX_GUARDED_PROPERTY(VXImageWrapper, vx::Appearance, preferredAppearance, setPreferredAppearance,
                    preferredAppearance)

VXImageWrapper::VXImageWrapper() = default;

VXImageWrapper::State VXImageWrapper::snapshot() const
{
    return m_state.snapshot();
}

std::shared_ptr<VXImageWrapper> VXImageWrapper::detachedCopy() const
{
    State state = snapshot();
    if (state.iconTemplate)
        if (auto copy = state.iconTemplate->detachedCopy())
            state.iconTemplate = std::move(copy);
    if (state.textRenderer)
        state.textRenderer = state.textRenderer->detachedCopy();
    auto document = std::make_shared<VXImageWrapper>();
    document->m_state.assign(std::move(state));
    return document;
}

namespace {

// What every factory sets before loading.
std::shared_ptr<VXImageWrapper> freshDocument()
{
    auto wrapper = std::make_shared<VXImageWrapper>();
    wrapper->setICNS(false);
    wrapper->setFile(false);
    wrapper->setBlankImage(false);
    wrapper->setAddAliasArrow(false);
    wrapper->setCutOutColor(std::nullopt);
    wrapper->setCutOutTollerance(200.0f);
    wrapper->setIconTemplate(VXImageTemplate::templateWithName(VXImageTemplateTypeOriginal));
    return wrapper;
}

} // namespace

std::shared_ptr<VXImageWrapper> VXImageWrapper::imageWrapperWithImage(const vx::Image &image)
{
    if (image.isNull())
        return {};
    auto wrapper = freshDocument();
    wrapper->setOriginalImage(image);
    wrapper->setLoaded(true);
    return wrapper;
}

std::shared_ptr<VXImageWrapper> VXImageWrapper::imageWrapperWithContentsOfFile(
    const QString &path, vx::Appearance andPreferredAppearance)
{
    auto wrapper = freshDocument();
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    wrapper->setImageFileURL(url);
    wrapper->setPreferredAppearance(andPreferredAppearance);
    const vx::Image image = wrapper->loadImageForFileURL(url);
    wrapper->setOriginalImage(image);
    wrapper->setLoaded(!image.isNull());
    if (image.isNull())
        return {};
    return wrapper;
}

std::shared_ptr<VXImageWrapper> VXImageWrapper::imageWrapperWithTextRenderer(
    const std::shared_ptr<VXTextRenderer> &renderer)
{
    auto wrapper = freshDocument();
    wrapper->setLoaded(true);
    wrapper->setTextRenderer(renderer);
    if (renderer)
        wrapper->setOriginalImage(renderer->render());
    if (auto tpl = wrapper->iconTemplate())
        tpl->setImageHaveTransparentPixels(true);
    return wrapper;
}

std::shared_ptr<VXImageWrapper> VXImageWrapper::imageWrapperWithImageWrapper(
    const std::shared_ptr<VXImageWrapper> &source)
{
    if (!source)
        return {};
    // Everything but the preferred appearance; the picture, the cut-out
    // cache and the text renderer are shared, the template copied. The
    // replacement colour is kept so that a copy cuts out as its source does.
    State state = source->snapshot();
    state.preferredAppearance = vx::Appearance::Any;
    if (state.iconTemplate)
        state.iconTemplate = state.iconTemplate->copy();
    if (state.iconTemplate)
        state.iconTemplate->setImageHaveTransparentPixels(
            vx::vxHasTransparency(state.originalImage.cgImageForProposedRect(nullptr)));
    auto copy = std::make_shared<VXImageWrapper>();
    copy->m_state.assign(std::move(state));
    return copy;
}

vx::Image VXImageWrapper::loadImageForFileURL(const QUrl &url)
{
    const vx::Appearance appearance = preferredAppearance();
    const auto best = [appearance](const vx::Image &image) {
        return vx::systemGeneration().isMacOS1014 ? imageWithBestRepresentation(image, appearance)
                                                  : imageWithBestRepresentation(image);
    };
    const QString path = url.toLocalFile();

    if (isImage(url)) {
        vx::Image image;
        if (isPDF(url)) {
            image = vx::loadPDFFirstPage(path);
        } else if (isSVG(url)) {
            if (auto source = vx::SVGVectorSource::fromFile(path)) {
                image = vx::Image(source->naturalSize());
                image.addRepresentation(vx::ImageRep::fromVector(source));
            }
        } else {
            image = vx::imageWithContentsOfFile(path);
        }
        if (image.isNull())
            return {};
        image = best(image);
        if (::isICNS(url)) {
            setICNS(true);
            image = cutTransparency(image);
        }
        return image;
    }

    setFile(true);
    const QImage icon = vx::iconForFile(path);
    if (icon.isNull()) {
        qCWarning(vxEngineLog, "no icon for %s", qPrintable(path));
        return {};
    }
    return cutTransparency(decorrectGammaForImageRef(best(vx::Image(icon))));
}
