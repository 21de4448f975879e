#pragma once

// What the template settings popover edits: the zoom, position, rotation and
// background colour of one document's template, as the popover's sliders
// hold them, with the defaults its reset buttons go back to. No widgets;
// used on the GUI thread.
//
// Slider values and the template properties they stand for, with (w, h) the
// document's picture fitted into 2048 x 2048 (calcolateImageSizeForImage)
// times the zoom, on the 1024 design canvas:
//   zoom        zoom x 100                     zoom = value / 100
//   horizontal  horizzontalOffSet - (512 - w/2)  horizzontalOffSet = 512 - w/2 + value
//   vertical    verticalOffset - (512 - h/2)     verticalOffset = 512 - h/2 + value
//   rotation    -rotation                      rotation = -value
// so the offsets are measured from the centred position.

#include "platform/VXColor.h"
#include "platform/VXImage.h"

#include <QSizeF>
#include <QVariantMap>

#include <array>
#include <memory>

class VXImageTemplate;
class VXImageWrapper;

enum class VXTemplateSetting { Zoom, Horizontal, Vertical, Rotation, BackgroundColor };

class VXTemplateSettings
{
public:
    // The slider values and the swatch's colour.
    struct Values
    {
        double zoom = 100;
        double horizontal = 0;
        double vertical = 0;
        double rotation = 0;
        vx::Color backgroundColor;
    };

    // Keys of the template's settingsDefaults.
    static const QString kAlphaKey;
    static const QString kZoomKey;
    static const QString kVerticalOffsetKey;
    static const QString kHorizontalOffsetKey;
    static const QString kRotationKey;
    static const QString kBackgroundColorKey;

    // The zoom slider never goes below 1 (a zoom of 0.01), so the picture
    // never vanishes into a zoom of 0.
    static constexpr double kMinimumZoomValue = 1;

    // Opens on the template of document: when its placement is still
    // automatic (or was never recorded) the placement the template would
    // compute for the 1024 canvas becomes its settingsDefaults, then the
    // placement turns to placement by hand (imageCover off) and the values
    // are read from the template. Without a document or template nothing is
    // edited (isValid() false) and every operation does nothing.
    explicit VXTemplateSettings(const std::shared_ptr<VXImageWrapper> &document);

    bool isValid() const { return m_template != nullptr; }
    const std::shared_ptr<VXImageWrapper> &document() const { return m_document; }
    const std::shared_ptr<VXImageTemplate> &iconTemplate() const { return m_template; }

    const Values &values() const { return m_values; }
    double value(VXTemplateSetting setting) const;
    // Moves a slider (a drag): its reset and step buttons show.
    void setValue(VXTemplateSetting setting, double value);
    // The colour panel's colour: the colour's reset button shows.
    void setBackgroundColor(const vx::Color &color);
    // The slider's integer value (truncated) plus step; the buttons keep
    // their visibility.
    void moveSlider(VXTemplateSetting setting, int step);
    // The step of each slider's minus and plus buttons: 1 for zoom and
    // rotation, 4 for the two positions.
    static int stepOf(VXTemplateSetting setting);
    // Back to the stored default; its buttons hide.
    void reset(VXTemplateSetting setting);
    // Zoom, rotation, vertical, horizontal, then the colour.
    void resetAll();

    // Whether the setting's reset button (and, for sliders, its step
    // buttons) shows.
    bool isResetShown(VXTemplateSetting setting) const;
    // The slider value the stored default stands for (0 for the colour).
    double defaultValue(VXTemplateSetting setting) const;
    // Whether the value equals the stored default: sliders after rounding
    // halves away from zero in single precision, the colour by value.
    bool equalsDefault(VXTemplateSetting setting) const;

    // Writes the values into the template: zoom first, then the offsets for
    // the new zoom, the rotation and the background colour.
    void writeToTemplate() const;
    // The same into another template (a private copy being rendered).
    void writeTo(VXImageTemplate &target) const;

    // (w, h) for a zoom.
    QSizeF placedSize(double zoom) const;
    QVariantMap settingsDefaults() const;

    // Rounding of the reset tests.
    static long roundedInSinglePrecision(double value);

private:
    void recordDefaults();
    void readValues();
    void setDouble(VXTemplateSetting setting, double value);

    std::shared_ptr<VXImageWrapper> m_document;
    std::shared_ptr<VXImageTemplate> m_template;
    // The picture (w, h) is measured on: the document's fitted into 2048.
    QSizeF m_fittedSize;
    Values m_values;
    std::array<bool, 5> m_resetShown{};
};

// The picture the popover's previews of one size render from: the
// document's (cut out when it has a cut-out) reduced once to the size a
// render of that size prepares, so each preview skips reducing a large photo
// and looks exactly as a render of the document does. Used on one thread.
class VXPreviewPicture
{
public:
    // Renders privateCopy (a document nobody else holds) at size from the
    // reduced picture; loaded tells whether it rendered. Text documents draw
    // their text at the size anyway and render as they are.
    vx::Image render(VXImageWrapper &privateCopy, QSizeF size, bool *loaded);

private:
    qint64 m_bitmapKey = 0;
    const void *m_vectorKey = nullptr;
    vx::Color m_cutOutColor;
    float m_cutOutTollerance = 0;
    QSizeF m_size;
    vx::Image m_picture;
};

