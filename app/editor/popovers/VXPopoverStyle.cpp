#include "app/editor/popovers/VXPopoverStyle.h"

#include "app/editor/controls/VXDroppableButton.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// colour, or fallback when colour is hard to read on background.
QColor readable(const QColor &colour, const QColor &background, const QColor &fallback)
{
    const double a = luminance(colour), b = luminance(background);
    const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    return contrast >= 4.5 ? colour : fallback;
}

} // namespace

void vxStyleRoundLabelButton(VXRoundLabelButton *button, QLabel *label)
{
    if (!button)
        return;
    const QPalette palette = button->palette();
    const QColor background = palette.color(QPalette::Window);
    button->setButtonLabel(label);
    button->setHitColor(readable(QColor::fromRgbF(0.222f, 0.243f, 0.297f, 1.0f), background,
                                 palette.color(QPalette::Highlight)));
    const QColor labelColour =
        readable(QColor::fromRgbF(0.692f, 0.692f, 0.692f, 1.0f), background, palette.color(QPalette::WindowText));
    button->setLabelColor(labelColour);
    VXRoundLabelButton::setTextColor(label, labelColour);
    button->setStyleSheet(QStringLiteral("VXRoundLabelButton { border: 1px solid palette(mid); border-radius: 14px;"
                                         " background: palette(button); color: palette(button-text);"
                                         " font-size: 15px; }"
                                         "VXRoundLabelButton:pressed { background: palette(midlight); }"));
}
