#pragma once

// The cut-out panel of the central area: it removes a uniform background
// colour from every document of the working set. The panel holds a swatch
// of the colour (a click opens the colour panel), the tolerance slider and
// the lens button of the colour loupe; the cut-out button opens it. Every
// change goes into every document and re-renders the preview through a
// short debounce on the cut-out queue; final changes (a release, a colour
// chosen, the loupe's click or end) also ask for the template browser's
// thumbnails. Closing the panel takes the cut-out away again.
//
// The panel and the loupe live on the GUI thread; the renders run on the
// cut-out queue and hand their pictures back.

#include "app/editor/controls/VXSlider.h"
#include "app/editor/cutout/VXExportContentView.h"
#include "app/editor/cutout/VXLoupeScreen.h"
#include "app/editor/preview/VXLatestRequestQueue.h"
#include "engine/document/VXImageWrapper.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class LoupeViewController;
class QAbstractButton;
class QWidget;
class VXColorPickerView;
class VXEditorPreview;
class VXIconPreviewLayer;

class VXEditorCutOut : public QObject, public VXSliderDelegate, public VXLoupeEventsDelegate
{
    Q_OBJECT

public:
    using ImageList = QList<std::shared_ptr<VXImageWrapper>>;
    using WorkingSet = std::function<ImageList()>;

    static constexpr int kDefaultTolerance = 200;
    // Three channels of 255: every colour is this close to every other.
    static constexpr int kLargestTolerance = 765;
    static constexpr std::chrono::milliseconds kDebounce{50};

    // The views of the layout the panel works on.
    struct Views
    {
        QAbstractButton *cutoutButton = nullptr;
        QWidget *cutoutPanel = nullptr;
        VXSlider *cutOutSlider = nullptr;
        VXColorPickerView *cutOutColorView = nullptr;
        QAbstractButton *cutOutLensButton = nullptr;
        QAbstractButton *cutOutCloseButton = nullptr;
        VXExportContentView *contentView = nullptr;
        VXIconPreviewLayer *iconPreviewLayer = nullptr;
    };

    VXEditorCutOut(const Views &views, VXEditorPreview &preview, WorkingSet workingSet, QObject *parent = nullptr);
    ~VXEditorCutOut() override;

    bool isOpen() const;
    // The cut-out button shows in the image-loaded mode only.
    void setLoadedMode(bool loaded);

    // The debounced renders run here: the newest request of a burst, 50 ms
    // after its first, and again for what came during a render.
    VXLatestRequestQueue &cutOutQueue() const { return *m_cutOutQueue; }
    // A new cut-out queue that waits with wait; tests step it by hand.
    void setDebounceWait(VXLatestRequestQueue::Wait wait);

    // What the loupe reads the screen with; the lens button is disabled,
    // saying why, where the screen cannot be read.
    const VXLoupeScreen &loupeScreen() const { return m_loupeScreen; }
    void setLoupeScreen(VXLoupeScreen screen);
    // Non-null exactly while the loupe is active.
    LoupeViewController *cutOutLoupeViewController() const { return m_loupe.get(); }

    // The panel's operations.
    void showCutOutController();
    void hideCutOutControllers();
    void closeCutOutController();
    void tolleranceChanged();
    void sliderMoved();
    void sliderReleased();
    void sliderReleased(VXSlider *slider, const QMouseEvent &mouseDown) override;
    void openColorPicker();
    void colorChanged(const QColor &color);
    void openLoupeColorPicker();
    void loupeClick() override;
    void loupeClosed() override;
    // The debounced refresh of the preview; withTemplates also asks for the
    // browser's thumbnails once the picture is shown.
    void updatePreviewAndTemplates(bool withTemplates);

Q_SIGNALS:
    // The user closed the panel: the export button and label are normal
    // again.
    void panelClosed();
    // The browser's thumbnails are to follow document (without reload).
    void templatesRefreshRequested(const std::shared_ptr<VXImageWrapper> &document);
    // A cut-out preview could not be rendered; the preview shows the error
    // picture.
    void previewFailed();
    // A picture of the debounced refresh is shown.
    void cutOutPreviewShown(bool loaded);

private:
    // One debounced render.
    struct Request
    {
        std::shared_ptr<VXImageWrapper> document;
        QSizeF size;
        quint64 serial = 0;
    };

    void connectViews();
    void styleViews();
    // On the queue's thread.
    void render(const Request &request);
    void showRendered(const Request &request, const vx::Image &image, bool loaded);
    // Drops the pending refresh and any picture still on its way.
    void cancelPendingPreview();
    void endLoupe(bool refresh);
    void setCutOutColorOfAll(const vx::Color &color);
    // The slider's tolerance into every document.
    void setCutOutTolleranceOfAll();
    void showLensState(bool active);

    Views m_views;
    VXEditorPreview &m_preview;
    WorkingSet m_workingSet;
    VXLoupeScreen m_loupeScreen;
    std::unique_ptr<LoupeViewController> m_loupe;
    bool m_loadedMode = false;

    // Counts requests; those up to m_cancelledSerial show nothing.
    quint64 m_serial = 0;
    quint64 m_cancelledSerial = 0;
    // The thumbnails follow once the newest request is shown.
    bool m_templatesPending = false;
    // Last: its thread ends before the state above goes.
    std::unique_ptr<VXLatestRequestQueue> m_cutOutQueue;
};
