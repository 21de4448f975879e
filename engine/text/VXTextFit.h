#pragma once

// The automatic font size of the text renderer.

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace vx {

// Bounds of an automatic size, in points.
constexpr double kMinFittedFontSize = 1.0;
constexpr double kMaxFittedFontSize = 10000.0;
// Most 1-point steps one fit takes.
constexpr int kMaxFitSteps = 10000;

// The largest size at which `text` in `face` is strictly narrower and lower
// than the box less `padding` (once from each side's length). Starts from
// the proportional estimate at 12 points and moves in 1-point steps, so the
// result keeps the estimate's fraction. Always ends: the estimate is kept
// within [kMinFittedFontSize, kMaxFittedFontSize], a text that cannot fit
// gets kMinFittedFontSize, and no fit takes more than kMaxFitSteps steps.
double fittedFontSize(const QString &text, const QFont &face, const QSizeF &box, double padding);

// The smallest fitted size over the lines, each in a box as wide as the area
// and an equal share of its height; +infinity for no lines.
double fittedFontSizeForLines(const QStringList &lines, const QFont &face, const QSizeF &area,
                              double padding);

} // namespace vx
