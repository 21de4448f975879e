#pragma once

// The preview of the central area: the rendered icon that pops up when
// pictures arrive and pops down when the user leaves the loaded mode, the two
// stripe views that uncover and cover it, the lines that bob on the empty
// drop area while a drag hovers, and the fades of its backgrounds. Renders
// are made off the GUI thread where the caller allows it; the views are only
// touched on the GUI thread.

#include "app/editor/preview/VXLatestRequestQueue.h"
#include "engine/document/VXImageWrapper.h"

#include <QObject>
#include <QRectF>

#include <chrono>
#include <functional>
#include <memory>

class VXDropAreaBackground;
class VXDropPictureView;
class VXIconPreviewLayer;
class VXSerialQueue;
class VXStripesView;

class VXEditorPreview : public QObject
{
    Q_OBJECT

public:
    // The views of the layout the preview works on.
    struct Views
    {
        VXIconPreviewLayer *iconPreviewLayer = nullptr;
        VXStripesView *lightStripes = nullptr;
        VXStripesView *darkStripes = nullptr;
        VXDropPictureView *dropPicture = nullptr;
        VXDropPictureView *dropPictureLines = nullptr;
        VXDropAreaBackground *squares = nullptr;
        VXDropAreaBackground *blueSquares = nullptr;
        // The round drop area, in the stripes' coordinates.
        QRectF circleFrame;
    };

    // Renders queued by showIconPreview() run on renderingQueue.
    VXEditorPreview(const Views &views, VXSerialQueue &renderingQueue, QObject *parent = nullptr);

    QRectF lightStripesIdleFrame() const { return m_lightStripesIdleFrame; }
    QRectF darkStripesIdleFrame() const { return m_darkStripesIdleFrame; }
    QRectF circleFrame() const { return m_views.circleFrame; }

    // Renders document in process on the rendering queue, at the preview's
    // pixel size read now, then pops the picture up (the error picture when
    // nothing could be rendered): previewPoppedUp. The last call wins over
    // renders still pending.
    void showIconPreview(const std::shared_ptr<VXImageWrapper> &document);
    // Renders document in process, now, and shows it without a pop-up;
    // answers whether it rendered.
    bool refresh(const std::shared_ptr<VXImageWrapper> &document);
    // Renders document through the rendering service; once the reply is
    // back on the GUI thread the picture is shown and shown(loaded) called.
    void showThroughService(const std::shared_ptr<VXImageWrapper> &document, std::function<void(bool loaded)> shown);
    // Renders off the GUI thread and shows the picture without a pop-up
    // (the error picture when render answers not loaded), then
    // backgroundPreviewShown(loaded). Of a burst of calls the newest renders
    // at most delay after the first; the older ones still waiting are
    // dropped, and so is a picture that comes after the preview was given
    // another one or emptied. render runs on the background queue and may
    // only touch what it owns, such as a private copy of a document.
    using Render = std::function<vx::Image(bool *loaded)>;
    void showInBackground(Render render, std::chrono::milliseconds delay);
    // The same for a private copy of a document (nobody else holds it),
    // rendered in process at size.
    void showInBackground(const std::shared_ptr<VXImageWrapper> &privateCopy, QSizeF size,
                          std::chrono::milliseconds delay);
    // The queue of showInBackground(), made on first use.
    VXLatestRequestQueue &backgroundQueue();
    // Shows a picture rendered elsewhere, without a pop-up; the error
    // picture when loaded is false.
    void showRendered(const vx::Image &image, bool loaded);
    // Empties the preview.
    void clear();

    void hideIconPreview();
    void moveStripesAway(bool away);
    void moveDropLines();
    void stopDropLines();
    void showCutOutBackground();
    void showMovingBackground();
    void hideStandardBackGround();
    void showStandardBackGround();

Q_SIGNALS:
    // The pop-up has started with the rendered picture, or the error picture
    // when loaded is false.
    void previewPoppedUp(bool loaded);
    // The preview shows a new picture.
    void previewChanged();
    // The pop-up or the pop-down has ended.
    void animationDidStop();
    // A picture of showInBackground() is shown; loaded false: the error picture.
    void backgroundPreviewShown(bool loaded);

private:
    void showPreviewImage(const vx::Image &image, bool loaded, bool popUp);

    Views m_views;
    VXSerialQueue &m_renderingQueue;
    QRectF m_lightStripesIdleFrame;
    QRectF m_darkStripesIdleFrame;
    // Counts showIconPreview() calls; a render of an older call is dropped.
    quint64 m_showTicket = 0;
    // Counts what else the preview showed or dropped; a background picture
    // of an older count is not shown.
    quint64 m_backgroundTicket = 0;
    // Last: its thread ends before the views go.
    std::unique_ptr<VXLatestRequestQueue> m_backgroundQueue;
};
