#include "app/editor/preview/VXEditorPreview.h"

#include "app/VXGuiThread.h"
#include "app/editor/preview/VXDropAreaViews.h"
#include "app/editor/preview/VXIconPreviewLayer.h"
#include "app/editor/preview/VXKeyedAnimations.h"
#include "app/editor/preview/pauseRestartAnimation.h"
#include "engine/document/VXImageRepresentations.h"
#include "platform/VXSerialQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPropertyAnimation>

namespace {

constexpr int kPopDuration = 600;
constexpr int kStripeDuration = 500;
constexpr int kLinesDuration = 600;
constexpr int kOpacityDuration = 200;

// The timing curves of layer animations.
QEasingCurve easeIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Scale keyframes at the key times 0, 0.5, 0.9 and 1.
QPropertyAnimation *popAnimation(QObject *target, std::initializer_list<double> values)
{
    auto *animation = new QPropertyAnimation(target, "scale");
    animation->setDuration(kPopDuration);
    const double times[] = {0.0, 0.5, 0.9, 1.0};
    int i = 0;
    for (double value : values)
        animation->setKeyValueAt(times[i++], value);
    return animation;
}

QPropertyAnimation *opacityAnimation(QObject *target, double from, double to)
{
    auto *animation = new QPropertyAnimation(target, "opacity");
    animation->setDuration(kOpacityDuration);
    animation->setStartValue(from);
    animation->setEndValue(to);
    return animation;
}

QImage previewBitmap(const vx::Image &image)
{
    return image.isNull() ? QImage() : image.bitmap();
}

// An in-process render on the calling thread.
vx::Image renderNow(VXImageWrapper &document, QSizeF size, bool *loaded)
{
    vx::Image rendered;
    document.previewForSize(size, [&rendered](const vx::Image &image) { rendered = image; }, false);
    *loaded = document.isLoaded() && !rendered.isNull();
    return rendered;
}

} // namespace

VXEditorPreview::VXEditorPreview(const Views &views, VXSerialQueue &renderingQueue, QObject *parent)
    : QObject(parent), m_views(views), m_renderingQueue(renderingQueue),
      m_lightStripesIdleFrame(views.lightStripes->geometry()), m_darkStripesIdleFrame(views.darkStripes->geometry())
{
}

void VXEditorPreview::showIconPreview(const std::shared_ptr<VXImageWrapper> &document)
{
    VX_ASSERT_GUI_THREAD();
    ++m_backgroundTicket;
    if (!document)
        return;
    const QSizeF size = m_views.iconPreviewLayer->renderPixelSize();
    const quint64 ticket = ++m_showTicket;
    QPointer<VXEditorPreview> self(this);
    m_renderingQueue.addOperation([self, document, size, ticket] {
        bool loaded = false;
        const vx::Image rendered = renderNow(*document, size, &loaded);
        QMetaObject::invokeMethod(qApp, [self, rendered, loaded, ticket] {
            if (self && ticket == self->m_showTicket)
                self->showPreviewImage(rendered, loaded, true);
        }, Qt::QueuedConnection);
    });
}

bool VXEditorPreview::refresh(const std::shared_ptr<VXImageWrapper> &document)
{
    VX_ASSERT_GUI_THREAD();
    ++m_backgroundTicket;
    bool loaded = false;
    const vx::Image image = renderNow(*document, m_views.iconPreviewLayer->renderPixelSize(), &loaded);
    showPreviewImage(image, loaded, false);
    return loaded;
}

void VXEditorPreview::showThroughService(const std::shared_ptr<VXImageWrapper> &document,
                                         std::function<void(bool loaded)> shown)
{
    VX_ASSERT_GUI_THREAD();
    ++m_backgroundTicket;
    QPointer<VXEditorPreview> self(this);
    document->previewForSize(m_views.iconPreviewLayer->renderPixelSize(),
                             [self, document, shown](const vx::Image &image) {
        // Arrives from the rendering service's thread.
        QMetaObject::invokeMethod(qApp, [self, document, shown, image] {
            if (!self)
                return;
            const bool loaded = document->isLoaded() && !image.isNull();
            self->showPreviewImage(image, loaded, false);
            if (shown)
                shown(loaded);
        }, Qt::QueuedConnection);
    }, true);
}

VXLatestRequestQueue &VXEditorPreview::backgroundQueue()
{
    if (!m_backgroundQueue)
        m_backgroundQueue = std::make_unique<VXLatestRequestQueue>(VXLatestRequestQueue::Rule::Coalesce,
                                                                   std::chrono::milliseconds(0));
    return *m_backgroundQueue;
}

void VXEditorPreview::showInBackground(Render render, std::chrono::milliseconds delay)
{
    VX_ASSERT_GUI_THREAD();
    if (!render)
        return;
    VXLatestRequestQueue &queue = backgroundQueue();
    queue.setDelay(delay);
    QPointer<VXEditorPreview> self(this);
    const quint64 ticket = m_backgroundTicket;
    queue.submit([self, render = std::move(render), ticket] {
        bool loaded = false;
        const vx::Image rendered = render(&loaded);
        QMetaObject::invokeMethod(qApp, [self, rendered, loaded, ticket] {
            // The preview has shown or dropped something else since.
            if (!self || ticket != self->m_backgroundTicket)
                return;
            // Out of the pop-down's shrink, unless a pop animation runs.
            VXIconPreviewLayer *layer = self->m_views.iconPreviewLayer;
            auto *animations = VXKeyedAnimations::of(layer);
            if (!animations->has(QStringLiteral("VXPopUpAnimation")) &&
                !animations->has(QStringLiteral("VXPopDownAnimation")))
                layer->setScale(1.0);
            self->showPreviewImage(rendered, loaded, false);
            Q_EMIT self->backgroundPreviewShown(loaded);
        }, Qt::QueuedConnection);
    });
}

void VXEditorPreview::showInBackground(const std::shared_ptr<VXImageWrapper> &privateCopy, QSizeF size,
                                       std::chrono::milliseconds delay)
{
    if (!privateCopy)
        return;
    showInBackground([privateCopy, size](bool *loaded) { return renderNow(*privateCopy, size, loaded); }, delay);
}

void VXEditorPreview::showRendered(const vx::Image &image, bool loaded)
{
    VX_ASSERT_GUI_THREAD();
    showPreviewImage(image, loaded, false);
}

void VXEditorPreview::clear()
{
    ++m_backgroundTicket;
    m_views.iconPreviewLayer->setContents(QImage());
}

void VXEditorPreview::showPreviewImage(const vx::Image &image, bool loaded, bool popUp)
{
    VXIconPreviewLayer *layer = m_views.iconPreviewLayer;
    layer->setContents(loaded ? previewBitmap(image) : previewBitmap(LoadingErrorImage()));
    if (popUp)
        Q_EMIT previewPoppedUp(loaded);
    Q_EMIT previewChanged();
    if (!popUp)
        return;
    moveStripesAway(true);
    auto *popUpAnimation = popAnimation(layer, {0.1, 1.2, 1.0, 1.0});
    connect(popUpAnimation, &QAbstractAnimation::finished, this, &VXEditorPreview::animationDidStop);
    layer->setScale(0.1);
    VXKeyedAnimations::of(layer)->add(QStringLiteral("VXPopUpAnimation"), popUpAnimation);
}

void VXEditorPreview::hideIconPreview()
{
    VX_ASSERT_GUI_THREAD();
    auto *popDown = popAnimation(m_views.iconPreviewLayer, {1.0, 0.5, 0.1, 0.1});
    connect(popDown, &QAbstractAnimation::finished, this, &VXEditorPreview::animationDidStop);
    VXKeyedAnimations::of(m_views.iconPreviewLayer)->add(QStringLiteral("VXPopDownAnimation"), popDown);
}

void VXEditorPreview::moveStripesAway(bool away)
{
    VX_ASSERT_GUI_THREAD();
    QRectF light = m_lightStripesIdleFrame;
    QRectF dark = m_darkStripesIdleFrame;
    if (away) {
        // Beyond the circle's lower-left and upper-right corners.
        const QRectF circle = m_views.circleFrame;
        light.moveTopLeft(QPointF(circle.left() - 450, circle.bottom() + 414 - light.height()));
        dark.moveTopLeft(QPointF(circle.right(), circle.top() - dark.height()));
    }
    const QString name = away ? QStringLiteral("StripOpening") : QStringLiteral("StripClosing");
    auto makeAnimation = [&](QWidget *view, const QRectF &target) {
        auto *animation = new QPropertyAnimation(view, "geometry");
        animation->setObjectName(name);
        animation->setDuration(kStripeDuration);
        animation->setEasingCurve(away ? easeIn() : easeOut());
        animation->setEndValue(target.toRect());
        return animation;
    };
    VXDropPictureView *picture = m_views.dropPicture;
    VXDropPictureView *lines = m_views.dropPictureLines;
    auto *lightAnimation = makeAnimation(m_views.lightStripes, light);
    auto *darkAnimation = makeAnimation(m_views.darkStripes, dark);
    connect(lightAnimation, &QAbstractAnimation::finished, this, [picture, lines, name] {
        const double alpha = name == QLatin1String("StripOpening") ? 0.0 : 1.0;
        picture->setAlpha(alpha);
        lines->setAlpha(alpha);
    });
    VXKeyedAnimations::of(m_views.lightStripes)->add(QStringLiteral("stripMovingLight"), lightAnimation);
    VXKeyedAnimations::of(m_views.darkStripes)->add(QStringLiteral("stripMovingDark"), darkAnimation);
    // The drop picture hides while the stripes move.
    if (picture->alpha() == 1.0) {
        picture->setAlpha(0.0);
        lines->setAlpha(0.0);
    }
}

void VXEditorPreview::moveDropLines()
{
    VX_ASSERT_GUI_THREAD();
    QWidget *lines = m_views.dropPictureLines;
    auto *animations = VXKeyedAnimations::of(lines);
    if (animations->has(QStringLiteral("LinesMoving"))) {
        restartAnimation(lines);
        return;
    }
    // Up by 10 points and back, without end.
    auto *bob = new QPropertyAnimation(lines, "offset");
    bob->setDuration(2 * kLinesDuration);
    bob->setKeyValueAt(0.0, QPointF(0, 0));
    bob->setKeyValueAt(0.5, QPointF(0, -10));
    bob->setKeyValueAt(1.0, QPointF(0, 0));
    bob->setLoopCount(-1);
    animations->add(QStringLiteral("LinesMoving"), bob);
}

void VXEditorPreview::stopDropLines()
{
    VX_ASSERT_GUI_THREAD();
    pauseAnimation(m_views.dropPictureLines);
}

void VXEditorPreview::showCutOutBackground()
{
    m_views.blueSquares->setImageNamed(QStringLiteral("droparea_cutout"));
    hideStandardBackGround();
}

void VXEditorPreview::showMovingBackground()
{
    m_views.blueSquares->setImageNamed(QStringLiteral("droparea_moving"));
    hideStandardBackGround();
}

void VXEditorPreview::hideStandardBackGround()
{
    VX_ASSERT_GUI_THREAD();
    auto *animations = VXKeyedAnimations::of(m_views.squares);
    animations->remove(QStringLiteral("opacityUp"));
    if (!animations->has(QStringLiteral("opacityDown")))
        animations->add(QStringLiteral("opacityDown"), opacityAnimation(m_views.squares, 1.0, 0.0), false);
}

void VXEditorPreview::showStandardBackGround()
{
    VX_ASSERT_GUI_THREAD();
    auto *animations = VXKeyedAnimations::of(m_views.squares);
    animations->remove(QStringLiteral("opacityDown"));
    if (!animations->has(QStringLiteral("opacityUp")))
        animations->add(QStringLiteral("opacityUp"), opacityAnimation(m_views.squares, 0.0, 1.0), false);
}
