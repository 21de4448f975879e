#include "engine/text/VXTextRenderer.h"

#include "engine/text/VXTextFit.h"
#include "engine/text/VXTextFonts.h"
#include "platform/VXBitmap.h"
#include "platform/VXResources.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMutexLocker>
#include <QPainter>
#include <QTextLayout>

#include <climits>
#include <cmath>

namespace {

// A length in pixels truncated to an integer; 0 for anything under one pixel
// or not a number.
int truncatedPixels(double length)
{
    if (!(length >= 1.0))
        return 0;
    if (length >= double(INT_MAX))
        return INT_MAX;
    return int(length);
}

float flushForAlignment(int alignment)
{
    switch (alignment) {
    case 0:
        return 0.0f;
    case 2:
        return 1.0f;
    default:
        return 0.5f;
    }
}

} // namespace

VXTextRenderer::VXTextRenderer()
    : m_fontColor(vx::blackColor())
    , m_backgroundColor(vx::clearColor())
    , m_fontToRender(vx::defaultTextFont(12.0))
    , m_stringToRender(QLatin1String(""))
{
}

std::shared_ptr<VXTextRenderer> VXTextRenderer::Renderer()
{
    return std::make_shared<VXTextRenderer>();
}

QStringList VXTextRenderer::availableFontFamilies()
{
    return QFontDatabase::families();
}

QStringList VXTextRenderer::availableMembersOfFontFamily(const QString &family)
{
    return QFontDatabase::styles(family);
}

QString VXTextRenderer::completeFontNameForFamily(const QString &family, const QString &andWeight)
{
    return vx::fontNameFor(family, andWeight);
}

vx::Image VXTextRenderer::render()
{
    const QString text = textToRender();
    if (text.isEmpty())
        return vx::Image(vx::bundleArt(QStringLiteral("template_background")));
    return renderString(text);
}

vx::Image VXTextRenderer::renderString(const QString &text)
{
    const QString trimmed = text.trimmed();
    setStringToRender(trimmed);
    if (trimmed.isEmpty())
        return {};
    const QStringList lines = trimmed.split(QLatin1Char('\n'));

    QString family, weight;
    double fontSize, areaWidth, areaHeight, padding;
    vx::Color fontColor, backgroundColor;
    float flush;
    {
        QMutexLocker lock(&m_mutex);
        family = m_fontFamily;
        weight = m_fontWieght;
        fontSize = m_fontSize;
        areaWidth = m_areaWidth;
        areaHeight = m_areaHeight;
        padding = m_padding;
        fontColor = m_fontColor;
        backgroundColor = m_backgroundColor;
        flush = flushForAlignment(m_alignment);
    }

    const QString fontName = (!family.isNull() && !weight.isNull())
                                 ? completeFontNameForFamily(family, weight)
                                 : QString();
    QFont font;
    if (fontSize != kAutomaticFontSize) {
        font = vx::fontWithName(fontName, fontSize * areaWidth / 1024.0);
    } else {
        const QFont face = vx::fontWithName(fontName, 12.0);
        font = vx::fontAtSize(face, vx::fittedFontSizeForLines(lines, face, QSizeF(areaWidth, areaHeight),
                                                               padding));
    }
    setFontToRender(font);

    const QFontMetricsF metrics(font, &vx::textMeasureDevice());
    const double ascent = metrics.ascent();
    const float lineHeight = std::ceil(float(ascent + metrics.descent()));

    const int width = truncatedPixels(areaWidth);
    const int height = truncatedPixels(std::min(double(lineHeight) * lines.size(),
                                                double(truncatedPixels(areaHeight))));
    QImage bitmap = vx::makeBitmap(width, height);
    if (bitmap.isNull())
        return {};
    bitmap.setDotsPerMeterX(vx::kTextDotsPerMeter);
    bitmap.setDotsPerMeterY(vx::kTextDotsPerMeter);

    if (vx::alphaOf(backgroundColor) != 0) {
        const QColor fill = vx::deviceRGB(*backgroundColor);
        setBackgroundColor(fill);
        bitmap.fill(fill);
    }

    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(fontColor ? *fontColor : vx::blackColor());

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);  // the flush alone places a line
    // Baselines count from the top edge; each line, also one made by a
    // break at the bitmap width, sits one line height below the previous.
    double baseline = ascent;
    for (const QString &line : lines) {
        if (baseline - ascent >= height)
            break;
        QTextLayout layout(line, font, &bitmap);
        layout.setTextOption(option);
        layout.beginLayout();
        bool madeLine = false;
        for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine()) {
            textLine.setLineWidth(width);
            const double penOffset = (width - textLine.naturalTextWidth()) * flush;
            textLine.setPosition(QPointF(penOffset, baseline - textLine.ascent()));
            baseline += lineHeight;
            madeLine = true;
        }
        layout.endLayout();
        if (!madeLine)
            baseline += lineHeight;
        layout.draw(&painter, QPointF(0, 0));
    }
    painter.end();
    return vx::Image(bitmap);
}

float VXTextRenderer::currentFlush() const
{
    QMutexLocker lock(&m_mutex);
    return flushForAlignment(m_alignment);
}

QFont VXTextRenderer::bestFontwithLines(const QStringList &lines) const
{
    QMutexLocker lock(&m_mutex);
    const QFont face = m_fontToRender;
    const QSizeF area(m_areaWidth, m_areaHeight);
    const double padding = m_padding;
    lock.unlock();
    if (lines.isEmpty())
        return face;
    return vx::fontAtSize(face, vx::fittedFontSizeForLines(lines, face, area, padding));
}

double VXTextRenderer::bestFontSizeWithString(const QString &string, const QSizeF &andSize) const
{
    QMutexLocker lock(&m_mutex);
    const QFont face = m_fontToRender;
    const double padding = m_padding;
    lock.unlock();
    return vx::fittedFontSize(string, face, andSize, padding);
}

#define VX_TEXT_PROPERTY(Type, getter, setter, member)                                           \
    Type VXTextRenderer::getter() const                                                          \
    {                                                                                            \
        QMutexLocker lock(&m_mutex);                                                             \
        return member;                                                                           \
    }                                                                                            \
    void VXTextRenderer::setter(const Type &value)                                               \
    {                                                                                            \
        QMutexLocker lock(&m_mutex);                                                             \
        member = value;                                                                          \
    }

VX_TEXT_PROPERTY(QString, textToRender, setTextToRender, m_textToRender)
VX_TEXT_PROPERTY(QString, fontFamily, setFontFamily, m_fontFamily)
VX_TEXT_PROPERTY(QString, fontWieght, setFontWieght, m_fontWieght)
VX_TEXT_PROPERTY(vx::Color, fontColor, setFontColor, m_fontColor)
VX_TEXT_PROPERTY(vx::Color, backgroundColor, setBackgroundColor, m_backgroundColor)
VX_TEXT_PROPERTY(QFont, fontToRender, setFontToRender, m_fontToRender)
VX_TEXT_PROPERTY(QString, stringToRender, setStringToRender, m_stringToRender)

#undef VX_TEXT_PROPERTY

#define VX_TEXT_VALUE_PROPERTY(Type, getter, setter, member)                                     \
    Type VXTextRenderer::getter() const                                                          \
    {                                                                                            \
        QMutexLocker lock(&m_mutex);                                                             \
        return member;                                                                           \
    }                                                                                            \
    void VXTextRenderer::setter(Type value)                                                      \
    {                                                                                            \
        QMutexLocker lock(&m_mutex);                                                             \
        member = value;                                                                          \
    }

VX_TEXT_VALUE_PROPERTY(double, fontSize, setFontSize, m_fontSize)
VX_TEXT_VALUE_PROPERTY(int, alignment, setAlignment, m_alignment)
VX_TEXT_VALUE_PROPERTY(double, areaWidth, setAreaWidth, m_areaWidth)
VX_TEXT_VALUE_PROPERTY(double, areaHeight, setAreaHeight, m_areaHeight)
VX_TEXT_VALUE_PROPERTY(double, padding, setPadding, m_padding)

#undef VX_TEXT_VALUE_PROPERTY
