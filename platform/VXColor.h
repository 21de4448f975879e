#pragma once

// Colours: QColor with device-RGB components; "no colour" is an empty optional.

#include <QColor>
#include <QString>

#include <optional>

namespace vx {

using Color = std::optional<QColor>;

inline QColor clearColor() { return QColor::fromRgbF(0, 0, 0, 0); }
inline QColor blackColor() { return QColor::fromRgbF(0, 0, 0, 1); }
inline QColor whiteColor() { return QColor::fromRgbF(1, 1, 1, 1); }

// Alpha of a possibly missing colour; a missing colour counts as 0.
inline double alphaOf(const Color &c) { return c ? c->alphaF() : 0.0; }

// The colour converted to device RGB components (QColor::Rgb spec).
inline QColor deviceRGB(const QColor &c) { return c.convertTo(QColor::Rgb); }

} // namespace vx
