#pragma once

// Fonts of the text renderer: font names made from a family and a face, the
// fonts they stand for, and string measurement at 72 dpi (1 point = 1 pixel).

#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace vx {

// Dots per metre of 72 dpi, so that a point is a pixel.
constexpr int kTextDotsPerMeter = 2835;

// The font name of the face `style` of `family`: "Family Style"; empty when
// the family has no such face.
QString fontNameFor(const QString &family, const QString &style);

// The face a font name stands for at the given point size. An empty or
// unknown name, or a size that is not positive and finite (which means 12
// points), gives the system's default face.
QFont fontWithName(const QString &name, double pointSize);

// The system's default application face at the given point size.
QFont defaultTextFont(double pointSize = 12.0);

// The same face at another point size (a size that is not positive and
// finite means 12 points).
QFont fontAtSize(const QFont &face, double pointSize);

// A paint device of 72 dpi for measurement.
const QImage &textMeasureDevice();

// Width (advance) and height (ascent plus descent) of one line of text.
QSizeF measureString(const QString &text, const QFont &font);

} // namespace vx
