#include "app/editor/cutout/VXEditorCutOut.h"

#include "app/VXGuiThread.h"
#include "app/editor/controls/VXColorPanel.h"
#include "app/editor/controls/VXColorPickerView.h"
#include "app/editor/controls/VXTintedArt.h"
#include "app/editor/cutout/LoupeViewController.h"
#include "app/editor/preview/VXEditorPreview.h"
#include "app/editor/preview/VXIconPreviewLayer.h"
#include "engine/document/VXBoundaryColor.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QPointer>

VXEditorCutOut::VXEditorCutOut(const Views &views, VXEditorPreview &preview, WorkingSet workingSet, QObject *parent)
    : QObject(parent), m_views(views), m_preview(preview), m_workingSet(std::move(workingSet)),
      m_loupeScreen(VXLoupeScreen::system()),
      m_cutOutQueue(std::make_unique<VXLatestRequestQueue>(VXLatestRequestQueue::Rule::Coalesce, kDebounce))
{
    connectViews();
    styleViews();
    setLoupeScreen(m_loupeScreen);
    m_views.cutoutPanel->hide();
    m_views.cutoutButton->hide();
}

VXEditorCutOut::~VXEditorCutOut()
{
    // The loupe's filter and cursor and the colour panel go with the panel;
    // the queue ends before the state its renders read.
    endLoupe(false);
    VXColorPanel::sharedColorPanel().closeFor(this);
    m_cutOutQueue.reset();
}

void VXEditorCutOut::connectViews()
{
    VXSlider *slider = m_views.cutOutSlider;
    slider->setRange(0, kLargestTolerance);
    slider->setSingleStep(1);
    slider->setPageStep(25);
    slider->setValue(kDefaultTolerance);
    slider->setDelegate(this);
    // A drag moves the value continuously; a key or a click on the groove
    // changes it in one step.
    connect(slider, &QAbstractSlider::valueChanged, this, [this, slider] {
        if (slider->isSliderDown())
            sliderMoved();
        else
            tolleranceChanged();
    });
    connect(m_views.cutoutButton, &QAbstractButton::clicked, this, &VXEditorCutOut::showCutOutController);
    connect(m_views.cutOutCloseButton, &QAbstractButton::clicked, this, &VXEditorCutOut::hideCutOutControllers);
    connect(m_views.cutOutColorView, &VXColorPickerView::clicked, this, &VXEditorCutOut::openColorPicker);
    connect(m_views.cutOutLensButton, &QAbstractButton::clicked, this, &VXEditorCutOut::openLoupeColorPicker);
    showLensState(false);
}

void VXEditorCutOut::styleViews()
{
    // A rounded bar on the window's background, like the buttons below it.
    m_views.cutoutPanel->setAttribute(Qt::WA_StyledBackground);
    m_views.contentView->setStyleSheet(QStringLiteral(
        "#cutoutPanel { background: palette(base); border: 1px solid palette(mid); border-radius: 17px; }"
        "#cutoutButton { padding: 5px 16px; border-radius: 14px; border: 1px solid palette(mid);"
        " background: palette(button); color: palette(button-text); font-weight: 600; }"
        "#cutoutButton:hover { background: palette(midlight); }"
        "#cutoutButton:pressed { border: 2px solid palette(highlight); }"
        "#cutOutLensButton, #cutOutCloseButton { border: none; border-radius: 14px; padding: 2px; }"
        "#cutOutLensButton:hover, #cutOutCloseButton:hover { background: palette(midlight); }"
        "#cutOutLensButton:checked { background: palette(alternate-base); border: 1px solid palette(highlight); }"));
}

bool VXEditorCutOut::isOpen() const
{
    return !m_views.cutoutPanel->isHidden();
}

void VXEditorCutOut::setLoadedMode(bool loaded)
{
    VX_ASSERT_GUI_THREAD();
    m_loadedMode = loaded;
    m_views.cutoutButton->setHidden(!loaded || isOpen());
}

void VXEditorCutOut::setDebounceWait(VXLatestRequestQueue::Wait wait)
{
    m_cutOutQueue = std::make_unique<VXLatestRequestQueue>(VXLatestRequestQueue::Rule::Coalesce, kDebounce,
                                                           std::move(wait));
}

void VXEditorCutOut::setLoupeScreen(VXLoupeScreen screen)
{
    m_loupeScreen = std::move(screen);
    QAbstractButton *lens = m_views.cutOutLensButton;
    lens->setEnabled(m_loupeScreen.canCapture());
    lens->setToolTip(m_loupeScreen.canCapture()
                         ? tr("Pick the colour to remove from the screen (Esc cancels)")
                         : m_loupeScreen.unavailableReason);
}

// ------------------------------------------------------------------ panel

void VXEditorCutOut::showCutOutController()
{
    VX_ASSERT_GUI_THREAD();
    const ImageList documents = m_workingSet();
    if (documents.isEmpty())
        return;
    // The colour most frequent on the picture's border; white when the
    // border is transparent.
    vx::Color color = boundaryColor(documents.first()->originalImage());
    if (!color || color->alphaF() <= 0.01)
        color = vx::whiteColor();
    setCutOutColorOfAll(color);
    m_views.cutOutColorView->setBackgroundColor(color);
    tolleranceChanged();
    m_views.cutoutButton->hide();
    m_views.cutoutPanel->show();
}

void VXEditorCutOut::hideCutOutControllers()
{
    VX_ASSERT_GUI_THREAD();
    closeCutOutController();
    Q_EMIT panelClosed();
    const ImageList documents = m_workingSet();
    for (const auto &document : documents)
        document->cleanCutoutCache();
    if (documents.isEmpty())
        return;
    const auto first = documents.first();
    if (!m_preview.refresh(first))
        Q_EMIT previewFailed();
    Q_EMIT templatesRefreshRequested(first);
}

void VXEditorCutOut::closeCutOutController()
{
    VX_ASSERT_GUI_THREAD();
    m_views.cutoutPanel->hide();
    m_views.cutoutButton->setHidden(!m_loadedMode);
    // Whoever closes the panel shows what comes next: a refresh still on
    // its way would only bring back the cut-out.
    endLoupe(false);
    cancelPendingPreview();
    VXColorPanel::sharedColorPanel().closeFor(this);
}

void VXEditorCutOut::tolleranceChanged()
{
    VX_ASSERT_GUI_THREAD();
    setCutOutTolleranceOfAll();
    updatePreviewAndTemplates(true);
}

void VXEditorCutOut::sliderMoved()
{
    VX_ASSERT_GUI_THREAD();
    setCutOutTolleranceOfAll();
    m_preview.showCutOutBackground();
    updatePreviewAndTemplates(false);
}

void VXEditorCutOut::sliderReleased(VXSlider *, const QMouseEvent &)
{
    sliderReleased();
}

void VXEditorCutOut::sliderReleased()
{
    VX_ASSERT_GUI_THREAD();
    m_preview.showStandardBackGround();
    updatePreviewAndTemplates(true);
}

void VXEditorCutOut::openColorPicker()
{
    VX_ASSERT_GUI_THREAD();
    const ImageList documents = m_workingSet();
    if (documents.isEmpty())
        return;
    // The panel never starts from "no colour": it would show black.
    vx::Color start = documents.first()->cutOutColor();
    if (!start || !start->isValid())
        start = m_views.cutOutColorView->backgroundColor();
    if (!start || !start->isValid())
        start = vx::whiteColor();
    QPointer<VXEditorCutOut> self(this);
    VXColorPanel::sharedColorPanel().takeFor(this, start, [self](const QColor &color) {
        if (self)
            self->colorChanged(color);
    }, m_views.cutoutPanel->window());
}

void VXEditorCutOut::colorChanged(const QColor &color)
{
    VX_ASSERT_GUI_THREAD();
    if (!color.isValid() || m_workingSet().isEmpty())
        return;
    setCutOutColorOfAll(color);
    m_views.cutOutColorView->setBackgroundColor(color);
    updatePreviewAndTemplates(true);
}

// ------------------------------------------------------------------ loupe

void VXEditorCutOut::openLoupeColorPicker()
{
    VX_ASSERT_GUI_THREAD();
    if (m_loupe) {
        loupeClosed();
        return;
    }
    if (!m_loupeScreen.canCapture() || m_workingSet().isEmpty())
        return;
    VXExportContentView *content = m_views.contentView;
    m_loupe = std::make_unique<LoupeViewController>(m_loupeScreen);
    m_loupe->setWindow(content->window());
    content->setFocus(Qt::OtherFocusReason);
    content->setupTrakingAreaWithDelegate(m_loupe.get());
    content->setUserEventsDelegate(this);
    showLensState(true);
    // The picture shows without cut-out while the user picks.
    setCutOutColorOfAll(std::nullopt);
    updatePreviewAndTemplates(false);
    // The pointer is on the lens button: the loupe shows at once.
    const QPoint pointer = QCursor::pos();
    if (content->rect().contains(content->mapFromGlobal(pointer)))
        m_loupe->updateCursorAtPoint(pointer);
}

void VXEditorCutOut::loupeClick()
{
    VX_ASSERT_GUI_THREAD();
    if (!m_loupe)
        return;
    // Nothing captured, no colour: the documents stay as they are.
    const vx::Color color = m_loupe->color();
    if (color && color->isValid() && !m_workingSet().isEmpty()) {
        setCutOutColorOfAll(color);
        m_views.cutOutColorView->setBackgroundColor(color);
        updatePreviewAndTemplates(true);
    }
    loupeClosed();
}

void VXEditorCutOut::loupeClosed()
{
    VX_ASSERT_GUI_THREAD();
    endLoupe(true);
}

void VXEditorCutOut::endLoupe(bool refresh)
{
    if (!m_loupe)
        return;
    VXExportContentView *content = m_views.contentView;
    content->removeLoupeTrackingArea();
    content->setUserEventsDelegate(nullptr);
    // Its going gives the pointer the arrow back.
    m_loupe.reset();
    showLensState(false);
    if (refresh)
        updatePreviewAndTemplates(true);
}

void VXEditorCutOut::showLensState(bool active)
{
    QAbstractButton *lens = m_views.cutOutLensButton;
    const QPalette palette = lens->palette();
    // The lens art is a mask, tinted for the state.
    lens->setIcon(active ? vxTintedArt(QStringLiteral("remove_lens_active"), palette.color(QPalette::Highlight))
                         : vxTintedArt(QStringLiteral("remove_lens"), palette.color(QPalette::ButtonText)));
    lens->setCheckable(true);
    lens->setChecked(active);
}

void VXEditorCutOut::setCutOutColorOfAll(const vx::Color &color)
{
    for (const auto &document : m_workingSet())
        document->setCutOutColor(color);
}

void VXEditorCutOut::setCutOutTolleranceOfAll()
{
    const float tolerance = float(m_views.cutOutSlider->value());
    for (const auto &document : m_workingSet())
        document->setCutOutTollerance(tolerance);
}

// ---------------------------------------------------------------- preview

void VXEditorCutOut::updatePreviewAndTemplates(bool withTemplates)
{
    VX_ASSERT_GUI_THREAD();
    const ImageList documents = m_workingSet();
    if (documents.isEmpty())
        return;
    m_templatesPending = m_templatesPending || withTemplates;
    const Request request{documents.first(), m_views.iconPreviewLayer->renderPixelSize(), ++m_serial};
    m_cutOutQueue->submit([this, request] { render(request); });
}

void VXEditorCutOut::render(const Request &request)
{
    // In process, on the queue's thread; the document cuts itself out.
    vx::Image image;
    request.document->previewForSize(request.size, [&image](const vx::Image &rendered) { image = rendered; },
                                     false);
    const bool loaded = request.document->isLoaded() && !image.isNull();
    QPointer<VXEditorCutOut> self(this);
    QMetaObject::invokeMethod(qApp, [self, request, image, loaded] {
        if (self)
            self->showRendered(request, image, loaded);
    }, Qt::QueuedConnection);
}

void VXEditorCutOut::showRendered(const Request &request, const vx::Image &image, bool loaded)
{
    VX_ASSERT_GUI_THREAD();
    if (request.serial <= m_cancelledSerial)
        return;
    // The picture shown may have changed meanwhile.
    const ImageList documents = m_workingSet();
    if (documents.isEmpty() || documents.first() != request.document)
        return;
    m_preview.showRendered(image, loaded);
    if (!loaded)
        Q_EMIT previewFailed();
    if (request.serial == m_serial && m_templatesPending) {
        m_templatesPending = false;
        Q_EMIT templatesRefreshRequested(request.document);
    }
    Q_EMIT cutOutPreviewShown(loaded);
}

void VXEditorCutOut::cancelPendingPreview()
{
    m_cutOutQueue->dropWaiting();
    m_cancelledSerial = m_serial;
    m_templatesPending = false;
}
