/*
 * Lets the user place a document's picture in its template with four sliders, their step and reset
 * buttons and a colour swatch, and previews the result. A control changes m_settings, the widgets
 * are brought in line with it, and updatePreviewWithFastMode writes the values into the template
 * and hands a detached copy to a background render. Edits first ask followWorkingSet whether
 * m_settings still belongs to the first document of the working set; if not, the popover reloads
 * and drops that input. m_showing separates slider signals caused by showValues from the user's
 * own. Editing stays on the GUI thread, and the render works on the copy alone.
 */
#include "app/editor/popovers/VXTemplateSettingsPopOver.h"

#include "app/VXGuiThread.h"
#include "app/editor/VXImageDropViewController.h"
#include "app/editor/controls/VXColorPanel.h"
#include "app/editor/controls/VXColorPickerView.h"
#include "app/editor/controls/VXDroppableButton.h"
#include "app/editor/popovers/VXPopoverStyle.h"
#include "app/editor/preview/VXEditorPreview.h"
#include "app/editor/preview/VXIconPreviewLayer.h"
#include "engine/document/VXImageWrapper.h"
#include "engine/templates/VXImageTemplate.h"

#include "ui_VXTemplateSettingsPopOver.h"

#include <QPropertyAnimation>

#include <cmath>

namespace {

// In milliseconds, as QPropertyAnimation counts.
constexpr int kColorButtonMoveDuration = 150;

// Slider ranges: wide enough for any value the template holds.
struct Range
{
    int minimum;
    int maximum;
};

// The range is worked out once per load, from the value and the default it can be reset to, so
// neither is clamped when the slider shows it. Fractions round up, since the slider holds
// integers.
Range rangeFor(VXTemplateSetting setting, double value, double defaultValue)
{
    const double extreme = std::max(std::abs(value), std::abs(defaultValue));
    switch (setting) {
    case VXTemplateSetting::Zoom:
        // At least 200, otherwise twice the larger of value and default: a zoom value of 100 gives
        // 1 to 200, one of 250 gives 1 to 500.
        return {int(VXTemplateSettings::kMinimumZoomValue), std::max(200, int(std::ceil(extreme * 2)))};
    case VXTemplateSetting::Horizontal:
    case VXTemplateSetting::Vertical: {
        // Symmetric about the centred position, with 64 units of room beyond a far value: 1000.3
        // becomes 1001 + 64, so -1065 to 1065, while 300 stays at -1024 to 1024.
        const int side = std::max(1024, int(std::ceil(extreme)) + 64);
        return {-side, side};
    }
    case VXTemplateSetting::Rotation: {
        // Half a turn either way, widened only for a larger stored angle: 270 gives -270 to 270.
        const int side = std::max(180, int(std::ceil(extreme)));
        return {-side, side};
    }
    case VXTemplateSetting::BackgroundColor: break;
    }
    return {0, 0};
}

} // namespace

// The two pictures are held by shared pointers because a background render may still use one after
// the popover is gone.
VXTemplateSettingsPopOver::VXTemplateSettingsPopOver(VXImageDropViewController &delegate, QWidget *parent)
    : QWidget(parent), m_delegate(delegate), m_ui(std::make_unique<Ui::VXTemplateSettingsPopOver>()),
      m_fastPicture(std::make_shared<VXPreviewPicture>()), m_fullPicture(std::make_shared<VXPreviewPicture>())
{
    m_ui->setupUi(this);
    awakeFromNib();
}

// The colour panel is shared and outlives the popover, so it has to be released from this owner
// here.
VXTemplateSettingsPopOver::~VXTemplateSettingsPopOver()
{
    closeColorPanel();
}

// The accessors below hand out widgets that setupUi created; the popover keeps ownership.
VXSlider *VXTemplateSettingsPopOver::zoomSlider() const { return m_ui->zoomSlider; }
VXSlider *VXTemplateSettingsPopOver::horizontalSlider() const { return m_ui->horizontalSlider; }
VXSlider *VXTemplateSettingsPopOver::verticalSlider() const { return m_ui->verticalSlider; }
VXSlider *VXTemplateSettingsPopOver::rotationSlider() const { return m_ui->rotationSlider; }
VXColorPickerView *VXTemplateSettingsPopOver::colorPickerView() const { return m_ui->colorPickerView; }
VXRoundLabelButton *VXTemplateSettingsPopOver::resetButton() const { return m_ui->resetButton; }
QWidget *VXTemplateSettingsPopOver::colorButton() const { return m_ui->colorButton; }
QAbstractButton *VXTemplateSettingsPopOver::zoomReset() const { return m_ui->zoomReset; }
QAbstractButton *VXTemplateSettingsPopOver::rotationReset() const { return m_ui->rotationReset; }
QAbstractButton *VXTemplateSettingsPopOver::horizontalReset() const { return m_ui->horizontalReset; }
QAbstractButton *VXTemplateSettingsPopOver::verticalReset() const { return m_ui->verticalReset; }
QAbstractButton *VXTemplateSettingsPopOver::bgColorReset() const { return m_ui->bgColorReset; }
QAbstractButton *VXTemplateSettingsPopOver::zoomMinusButton() const { return m_ui->zoomMinus; }
QAbstractButton *VXTemplateSettingsPopOver::zoomPlusButton() const { return m_ui->zoomPlus; }
QAbstractButton *VXTemplateSettingsPopOver::rotationMinusButton() const { return m_ui->rotationMinus; }
QAbstractButton *VXTemplateSettingsPopOver::rotationPlusButton() const { return m_ui->rotationPlus; }
QAbstractButton *VXTemplateSettingsPopOver::horizontalMinusButton() const { return m_ui->horizontalMinus; }
QAbstractButton *VXTemplateSettingsPopOver::horizontalPlusButton() const { return m_ui->horizontalPlus; }
QAbstractButton *VXTemplateSettingsPopOver::verticalMinusButton() const { return m_ui->verticalMinus; }
QAbstractButton *VXTemplateSettingsPopOver::verticalPlusButton() const { return m_ui->verticalPlus; }

// Null for the background colour, which has no slider. The callers that use the result pass only
// the four slider settings.
VXSlider *VXTemplateSettingsPopOver::sliderFor(VXTemplateSetting setting) const
{
    switch (setting) {
    case VXTemplateSetting::Zoom: return m_ui->zoomSlider;
    case VXTemplateSetting::Horizontal: return m_ui->horizontalSlider;
    case VXTemplateSetting::Vertical: return m_ui->verticalSlider;
    case VXTemplateSetting::Rotation: return m_ui->rotationSlider;
    case VXTemplateSetting::BackgroundColor: break;
    }
    return nullptr;
}

QAbstractButton *VXTemplateSettingsPopOver::resetButtonFor(VXTemplateSetting setting) const
{
    switch (setting) {
    case VXTemplateSetting::Zoom: return m_ui->zoomReset;
    case VXTemplateSetting::Horizontal: return m_ui->horizontalReset;
    case VXTemplateSetting::Vertical: return m_ui->verticalReset;
    case VXTemplateSetting::Rotation: return m_ui->rotationReset;
    case VXTemplateSetting::BackgroundColor: return m_ui->bgColorReset;
    }
    return nullptr;
}

// Finishes what setupUi leaves open. The order matters at the end: settings are loaded before the
// signals are connected, so filling the sliders for the first time reaches no handler.
void VXTemplateSettingsPopOver::awakeFromNib()
{
    // Hidden step and reset buttons keep their place, so nothing moves.
    for (QWidget *button : {static_cast<QWidget *>(m_ui->zoomMinus), static_cast<QWidget *>(m_ui->zoomPlus),
                            static_cast<QWidget *>(m_ui->zoomReset), static_cast<QWidget *>(m_ui->horizontalMinus),
                            static_cast<QWidget *>(m_ui->horizontalPlus),
                            static_cast<QWidget *>(m_ui->horizontalReset),
                            static_cast<QWidget *>(m_ui->verticalMinus), static_cast<QWidget *>(m_ui->verticalPlus),
                            static_cast<QWidget *>(m_ui->verticalReset), static_cast<QWidget *>(m_ui->rotationMinus),
                            static_cast<QWidget *>(m_ui->rotationPlus),
                            static_cast<QWidget *>(m_ui->rotationReset)}) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    for (VXSlider *slider : {m_ui->zoomSlider, m_ui->horizontalSlider, m_ui->verticalSlider, m_ui->rotationSlider}) {
        // The delegate call sliderReleased is what ends a drag with a full preview; valueChanged
        // alone doesn't tell that the mouse was let go.
        slider->setDelegate(this);
        // With tracking on, valueChanged comes throughout a drag and not just at its end, which
        // the fast previews depend on.
        slider->setTracking(true);
    }
    vxStyleRoundLabelButton(m_ui->resetButton, m_ui->resetLabel);
    m_ui->colorPickerView->setCursor(Qt::PointingHandCursor);

    m_colorButtonMove = new QPropertyAnimation(m_ui->colorButton, "pos", this);
    m_colorButtonMove->setDuration(kColorButtonMoveDuration);
    m_colorButtonMove->setEasingCurve(QEasingCurve::OutCubic);

    loadSettings();
    connectControls();
}

void VXTemplateSettingsPopOver::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The popover's light or dark look arrives after the controls are made.
    if (event->type() == QEvent::PaletteChange)
        vxStyleRoundLabelButton(m_ui->resetButton, m_ui->resetLabel);
}

void VXTemplateSettingsPopOver::connectControls()
{
    connect(m_ui->zoomSlider, &QSlider::valueChanged, this, &VXTemplateSettingsPopOver::zoomChanged);
    connect(m_ui->horizontalSlider, &QSlider::valueChanged, this, &VXTemplateSettingsPopOver::horizontalChanged);
    connect(m_ui->verticalSlider, &QSlider::valueChanged, this, &VXTemplateSettingsPopOver::verticalChanged);
    connect(m_ui->rotationSlider, &QSlider::valueChanged, this, &VXTemplateSettingsPopOver::rotationChanged);
    connect(m_ui->zoomReset, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::resetZoom);
    connect(m_ui->verticalReset, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::resetVerticalOffset);
    connect(m_ui->horizontalReset, &QAbstractButton::clicked, this,
            &VXTemplateSettingsPopOver::resetHorizontalOffset);
    connect(m_ui->rotationReset, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::resetRotation);
    connect(m_ui->bgColorReset, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::resetBackgroundColor);
    connect(m_ui->resetButton, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::coverButtonClicked);
    connect(m_ui->zoomPlus, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::zoomPlus);
    connect(m_ui->zoomMinus, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::zoomMinus);
    connect(m_ui->rotationPlus, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::rotationPlus);
    connect(m_ui->rotationMinus, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::rotationMinus);
    connect(m_ui->horizontalPlus, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::horizontalPlus);
    connect(m_ui->horizontalMinus, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::horizontalMinus);
    connect(m_ui->verticalPlus, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::verticalPlus);
    connect(m_ui->verticalMinus, &QAbstractButton::clicked, this, &VXTemplateSettingsPopOver::verticalMinus);
    connect(m_ui->colorPickerView, &VXColorPickerView::clicked, this, &VXTemplateSettingsPopOver::openColorPicker);
}

// Binds the popover to the first document of the working set and rebuilds ranges, values and
// buttons from it. Runs at creation and again whenever followWorkingSet finds another document or
// template.
void VXTemplateSettingsPopOver::loadSettings()
{
    VX_ASSERT_GUI_THREAD();
    // value(0) yields a null pointer for an empty list, which makes the settings invalid instead
    // of reading out of range.
    m_settings = std::make_unique<VXTemplateSettings>(m_delegate.imagesToConvert().value(0));
    const bool valid = m_settings->isValid();
    // Without a document or template the controls are disabled, child widgets at any depth
    // included; the reset label is left out and keeps its state.
    for (QWidget *control : findChildren<QWidget *>())
        if (control != m_ui->resetLabel)
            control->setEnabled(valid);
    if (valid) {
        for (const auto setting : {VXTemplateSetting::Zoom, VXTemplateSetting::Horizontal,
                                   VXTemplateSetting::Vertical, VXTemplateSetting::Rotation}) {
            const Range range = rangeFor(setting, m_settings->value(setting), m_settings->defaultValue(setting));
            // Setting a range can clamp the old slider position and emit valueChanged. On a reload
            // the handlers are connected, so without the blocker the previous document's clamped
            // position would be taken as the user's edit of the new one.
            const QSignalBlocker quiet(sliderFor(setting));
            sliderFor(setting)->setRange(range.minimum, range.maximum);
        }
    }
    showValues();
    showButtons();
    // Placed at once, without sliding, because a newly loaded document is not a change the user
    // made to the colour.
    moveColorButton(m_settings->isResetShown(VXTemplateSetting::BackgroundColor) ? kColorButtonXWithReset
                                                                                  : kColorButtonX,
                    false);
}

// True only if m_settings already matched the first document and its template and is valid. After
// a reload it returns false even when the new settings are valid: the input was aimed at the old
// values and must not be applied to another document. Callers therefore just return, with the
// widgets already showing the new state.
bool VXTemplateSettingsPopOver::followWorkingSet()
{
    VX_ASSERT_GUI_THREAD();
    const auto first = m_delegate.imagesToConvert().value(0);
    // The template is compared too, since the same document may have been given another one, whose
    // values and defaults differ.
    if (first && first == m_settings->document() && first->iconTemplate() == m_settings->iconTemplate())
        return m_settings->isValid();
    loadSettings();
    return false;
}

// Copies the settings into the widgets without feeding them back. While m_showing is set,
// sliderMoved returns at once, so rounding for display never overwrites a stored fraction.
void VXTemplateSettingsPopOver::showValues()
{
    m_showing = true;
    for (const auto setting : {VXTemplateSetting::Zoom, VXTemplateSetting::Horizontal, VXTemplateSetting::Vertical,
                               VXTemplateSetting::Rotation}) {
        VXSlider *slider = sliderFor(setting);
        const double value = m_settings->value(setting);
        // Halves round away from zero: 99.6 shows as 100 and -2.5 as -3, while m_settings keeps
        // 99.6 and -2.5.
        const int shown = int(std::lround(value));
        // Dragging moves the value; showing it leaves the exact value be.
        if (slider->value() != shown)
            slider->setValue(shown);
    }
    m_ui->colorPickerView->setBackgroundColor(m_settings->values().backgroundColor);
    m_showing = false;
}

// A setting's reset and step buttons show and hide together, following isResetShown. The colour
// has no step buttons, hence its null entries.
void VXTemplateSettingsPopOver::showButtons()
{
    struct Group
    {
        VXTemplateSetting setting;
        QAbstractButton *minus;
        QAbstractButton *plus;
    };
    const Group groups[] = {{VXTemplateSetting::Zoom, m_ui->zoomMinus, m_ui->zoomPlus},
                            {VXTemplateSetting::Horizontal, m_ui->horizontalMinus, m_ui->horizontalPlus},
                            {VXTemplateSetting::Vertical, m_ui->verticalMinus, m_ui->verticalPlus},
                            {VXTemplateSetting::Rotation, m_ui->rotationMinus, m_ui->rotationPlus},
                            {VXTemplateSetting::BackgroundColor, nullptr, nullptr}};
    for (const Group &group : groups) {
        const bool hidden = !m_settings->isResetShown(group.setting);
        resetButtonFor(group.setting)->setHidden(hidden);
        if (group.minus)
            group.minus->setHidden(hidden);
        if (group.plus)
            group.plus->setHidden(hidden);
    }
}

// Slides the swatch button sideways to make or close room for its reset button; its y stays as
// laid out.
void VXTemplateSettingsPopOver::moveColorButton(int x, bool animated)
{
    // Kept apart from the button's position, which lags behind while the animation runs.
    m_colorButtonTargetX = x;
    QWidget *button = m_ui->colorButton;
    const QPoint target(x, button->y());
    // A running animation would go on setting pos and undo a direct move, so it is stopped first.
    m_colorButtonMove->stop();
    if (!animated || button->pos() == target) {
        button->move(target);
        return;
    }
    // Starting from the present position lets a change of direction halfway continue without a
    // jump.
    m_colorButtonMove->setStartValue(button->pos());
    m_colorButtonMove->setEndValue(target);
    m_colorButtonMove->start();
}

// ---------------------------------------------------------------- sliders

void VXTemplateSettingsPopOver::sliderMoved(VXTemplateSetting setting)
{
    // m_showing is tested first, so signals raised during a reload cannot start another reload
    // through followWorkingSet.
    if (m_showing || !followWorkingSet())
        return;
    VXSlider *slider = sliderFor(setting);
    // From here the setting holds the slider's whole number; a fraction it had before the user
    // moved it is gone.
    m_settings->setValue(setting, slider->value());
    showButtons();
    // A drag previews fast; a change by keyboard, wheel or a click on the
    // track has no release to wait for.
    const bool dragging = slider->isSliderDown();
    if (dragging)
        m_delegate.showMovingBackground();
    updatePreviewWithFastMode(dragging);
}

void VXTemplateSettingsPopOver::zoomChanged() { sliderMoved(VXTemplateSetting::Zoom); }
void VXTemplateSettingsPopOver::horizontalChanged() { sliderMoved(VXTemplateSetting::Horizontal); }
void VXTemplateSettingsPopOver::verticalChanged() { sliderMoved(VXTemplateSetting::Vertical); }
void VXTemplateSettingsPopOver::rotationChanged() { sliderMoved(VXTemplateSetting::Rotation); }

// The value itself was already stored by the last sliderMoved; what remains is to restore the
// normal background and replace the fast preview with a full-size one.
void VXTemplateSettingsPopOver::sliderReleased(VXSlider *, const QMouseEvent &)
{
    m_delegate.showStandardBackGround();
    updatePreviewWithFastMode(false);
}

// ------------------------------------------------------------------ steps

void VXTemplateSettingsPopOver::moveSlider(VXSlider *slider, int value)
{
    // Finds the setting by its slider; a slider that isn't one of the four changes nothing.
    for (const auto setting : {VXTemplateSetting::Zoom, VXTemplateSetting::Horizontal, VXTemplateSetting::Vertical,
                               VXTemplateSetting::Rotation})
        if (sliderFor(setting) == slider) {
            if (!followWorkingSet())
                return;
            // Steps count from the truncated value: a horizontal value of 12.7 plus 4 becomes 16,
            // not 16.7. Button visibility doesn't change, so showButtons isn't needed.
            m_settings->moveSlider(setting, value);
            showValues();
            updatePreviewWithFastMode(false);
            return;
        }
}

// direction is 1 or -1 and only gives the sign: horizontal minus is -1 x 4 = -4, rotation plus is
// 1 x 1 = 1.
void VXTemplateSettingsPopOver::step(VXTemplateSetting setting, int direction)
{
    moveSlider(sliderFor(setting), direction * VXTemplateSettings::stepOf(setting));
}

void VXTemplateSettingsPopOver::zoomPlus() { step(VXTemplateSetting::Zoom, 1); }
void VXTemplateSettingsPopOver::zoomMinus() { step(VXTemplateSetting::Zoom, -1); }
void VXTemplateSettingsPopOver::rotationPlus() { step(VXTemplateSetting::Rotation, 1); }
void VXTemplateSettingsPopOver::rotationMinus() { step(VXTemplateSetting::Rotation, -1); }
void VXTemplateSettingsPopOver::horizontalPlus() { step(VXTemplateSetting::Horizontal, 1); }
void VXTemplateSettingsPopOver::horizontalMinus() { step(VXTemplateSetting::Horizontal, -1); }
void VXTemplateSettingsPopOver::verticalPlus() { step(VXTemplateSetting::Vertical, 1); }
void VXTemplateSettingsPopOver::verticalMinus() { step(VXTemplateSetting::Vertical, -1); }

// ----------------------------------------------------------------- resets

void VXTemplateSettingsPopOver::resetSetting(VXTemplateSetting setting)
{
    // Settings change first, then the widgets follow, then the preview. The colour's reset button
    // has just been hidden, so the swatch button also moves back into its place.
    if (!followWorkingSet())
        return;
    m_settings->reset(setting);
    showValues();
    showButtons();
    if (setting == VXTemplateSetting::BackgroundColor)
        moveColorButton(kColorButtonX);
    updatePreviewWithFastMode(false);
}

void VXTemplateSettingsPopOver::resetZoom() { resetSetting(VXTemplateSetting::Zoom); }
void VXTemplateSettingsPopOver::resetVerticalOffset() { resetSetting(VXTemplateSetting::Vertical); }
void VXTemplateSettingsPopOver::resetHorizontalOffset() { resetSetting(VXTemplateSetting::Horizontal); }
void VXTemplateSettingsPopOver::resetRotation() { resetSetting(VXTemplateSetting::Rotation); }
void VXTemplateSettingsPopOver::resetBackgroundColor() { resetSetting(VXTemplateSetting::BackgroundColor); }

// Goes through the single resets, so each one checks the working set, updates its widgets and asks
// for a preview by itself.
void VXTemplateSettingsPopOver::coverButtonClicked()
{
    resetZoom();
    resetRotation();
    resetVerticalOffset();
    resetHorizontalOffset();
    resetBackgroundColor();
}

// ----------------------------------------------------------------- colour

void VXTemplateSettingsPopOver::openColorPicker()
{
    if (!followWorkingSet())
        return;
    // The callback is stored outside the popover; the guarded pointer turns null when the popover
    // is destroyed, so a late call does nothing.
    QPointer<VXTemplateSettingsPopOver> self(this);
    // Without an editor view the panel is given no window.
    QWidget *window = m_delegate.view() ? m_delegate.view()->window() : nullptr;
    const auto toSelf = [self](const QColor &colour) {
        if (self)
            self->colorChanged(colour);
    };
    VXColorPanel::sharedColorPanel().takeFor(this, m_ui->colorPickerView->backgroundColor(), toSelf, window);
}

// Called by the colour panel, possibly long after it was opened, so the working set is checked
// again here and not only in openColorPicker.
void VXTemplateSettingsPopOver::colorChanged(const QColor &color)
{
    if (!followWorkingSet())
        return;
    m_settings->setBackgroundColor(color);
    m_ui->colorPickerView->setBackgroundColor(color);
    showButtons();
    moveColorButton(kColorButtonXWithReset);
    updatePreviewWithFastMode(false);
}

// Passes this as the owner, the same key that takeFor was given.
void VXTemplateSettingsPopOver::closeColorPanel()
{
    VXColorPanel::sharedColorPanel().closeFor(this);
}

// ---------------------------------------------------------------- preview

void VXTemplateSettingsPopOver::updatePreviewWithFastMode(bool fast)
{
    VX_ASSERT_GUI_THREAD();
    // sliderReleased comes here without a check of its own, so a release after the document
    // changed is caught at this point.
    if (!followWorkingSet())
        return;
    // Must precede detachedCopy, or the copy would render the previous placement.
    m_settings->writeToTemplate();
    const VXIconPreviewLayer *layer = m_delegate.iconPreviewLayer();
    // A drag renders at the layer's bounds, other changes at its full pixel size.
    const QSizeF size = fast ? layer->bounds() : layer->renderPixelSize();
    // The render runs while the user may go on editing; a private copy keeps those edits out of
    // it.
    const auto copy = m_settings->document()->detachedCopy();
    // A VXPreviewPicture remembers the reduction for one size. Keeping one for each mode means
    // that switching between drag and release doesn't reduce the photo anew.
    auto picture = fast ? m_fastPicture : m_fullPicture;
    // The lambda captures no this, only the copy, the size and a shared picture, so it stays valid
    // if the popover closes before it runs.
    m_delegate.preview().showInBackground([copy, size, picture](bool *loaded) {
        return picture->render(*copy, size, loaded);
    }, kPreviewDelay);
}
