#include "engine/text/VXTextFit.h"

#include "engine/text/VXTextFonts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx {

namespace {

double startingSize(const QSizeF &measuredAt12, double width, double height)
{
    double estimate = 12.0 * std::min(width / measuredAt12.width(), height / measuredAt12.height());
    // A zero-width or zero-height measurement gives inf or NaN.
    if (!std::isfinite(estimate))
        estimate = std::max(kMinFittedFontSize, height);
    if (!std::isfinite(estimate))
        estimate = kMaxFittedFontSize;
    return std::clamp(estimate, kMinFittedFontSize, kMaxFittedFontSize);
}

} // namespace

double fittedFontSize(const QString &text, const QFont &face, const QSizeF &box, double padding)
{
    const double width = box.width() - padding;
    const double height = box.height() - padding;
    const auto measured = [&](double size) { return measureString(text, fontAtSize(face, size)); };
    const auto fitsStrictly = [&](const QSizeF &s) { return s.height() < height && s.width() < width; };

    double size = startingSize(measured(12.0), width, height);
    int steps = 0;

    QSizeF current = measured(size);
    while ((current.height() > height || current.width() > width) && size > kMinFittedFontSize
           && steps < kMaxFitSteps) {
        size = std::max(kMinFittedFontSize, size - 1.0);
        current = measured(size);
        ++steps;
    }
    if (!fitsStrictly(current))
        return size;
    while (steps < kMaxFitSteps && size + 1.0 <= kMaxFittedFontSize) {
        if (!fitsStrictly(measured(size + 1.0)))
            break;
        size += 1.0;
        ++steps;
    }
    return size;
}

double fittedFontSizeForLines(const QStringList &lines, const QFont &face, const QSizeF &area,
                              double padding)
{
    float smallest = std::numeric_limits<float>::infinity();
    if (lines.isEmpty())
        return smallest;
    const QSizeF box(area.width(), area.height() / lines.size());
    for (const QString &line : lines)
        smallest = std::min(smallest, float(fittedFontSize(line, face, box, padding)));
    return smallest;
}

} // namespace vx
