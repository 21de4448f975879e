#include "engine/text/VXTextFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <cmath>

namespace vx {

namespace {

constexpr double kDefaultPointSize = 12.0;

double usablePointSize(double pointSize)
{
    return (std::isfinite(pointSize) && pointSize > 0) ? pointSize : kDefaultPointSize;
}

// Unhinted outlines, so that widths and heights scale with the point size.
QFont prepared(QFont font, double pointSize)
{
    font.setPointSizeF(usablePointSize(pointSize));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QString fontNameFor(const QString &family, const QString &style)
{
    if (family.isEmpty() || style.isEmpty())
        return QString(QLatin1String(""));
    if (!QFontDatabase::styles(family).contains(style))
        return QString(QLatin1String(""));
    return family + QLatin1Char(' ') + style;
}

QFont fontWithName(const QString &name, double pointSize)
{
    if (name.isEmpty())
        return defaultTextFont(pointSize);
    // Families may contain spaces and one family name may begin another
    // ("DejaVu Sans", "DejaVu Sans Mono"): the longest family whose face
    // matches the rest of the name wins.
    QString bestFamily;
    QString bestStyle;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        if (family.size() <= bestFamily.size() || name.size() <= family.size() + 1
            || !name.startsWith(family) || name.at(family.size()) != QLatin1Char(' '))
            continue;
        const QString style = name.mid(family.size() + 1);
        if (QFontDatabase::styles(family).contains(style)) {
            bestFamily = family;
            bestStyle = style;
        }
    }
    if (bestFamily.isEmpty())
        return defaultTextFont(pointSize);
    return prepared(QFontDatabase::font(bestFamily, bestStyle, 12), pointSize);
}

QFont defaultTextFont(double pointSize)
{
    return prepared(QFontDatabase::systemFont(QFontDatabase::GeneralFont), pointSize);
}

QFont fontAtSize(const QFont &face, double pointSize)
{
    return prepared(face, pointSize);
}

const QImage &textMeasureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
        image.setDotsPerMeterX(kTextDotsPerMeter);
        image.setDotsPerMeterY(kTextDotsPerMeter);
        return image;
    }();
    return device;
}

QSizeF measureString(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font, &textMeasureDevice());
    return QSizeF(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent());
}

} // namespace vx
