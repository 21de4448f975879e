#pragma once

// Turns a short text of one or more lines into a picture. With no font size
// given, it picks the largest size, in 1-point steps, at which every line
// fits its share of the drawing area.
//
// Every property is atomic (guarded by the renderer's own mutex). A render
// rewrites stringToRender, fontToRender and backgroundColor, so one renderer
// renders on one thread at a time; it is shared through std::shared_ptr.

#include "platform/VXColor.h"
#include "platform/VXImage.h"

#include <QFont>
#include <QMutex>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class VXTextRenderer
{
public:
    // -1: fit automatically.
    static constexpr double kAutomaticFontSize = -1.0;

    VXTextRenderer();
    VXTextRenderer(const VXTextRenderer &) = delete;
    VXTextRenderer &operator=(const VXTextRenderer &) = delete;

    static std::shared_ptr<VXTextRenderer> Renderer();
    static QStringList availableFontFamilies();
    static QStringList availableMembersOfFontFamily(const QString &family);
    // "Family Style" when the family has that face, else the empty string.
    static QString completeFontNameForFamily(const QString &family, const QString &andWeight);
    static bool supportsSecureCoding() { return true; }

    // The picture of textToRender: the transparent "template_background"
    // canvas for a nil or empty text, else renderString(textToRender).
    vx::Image render();
    // The picture of the text, exactly as large as the bitmap it was drawn
    // in; null for a text of only whitespace or an area under one pixel.
    vx::Image renderString(const QString &text);

    // 0 for left (0), 1.0 for right (2), 0.5 for everything else.
    float currentFlush() const;
    // The face of fontToRender at the largest size at which every line fits.
    QFont bestFontwithLines(const QStringList &lines) const;
    // The largest size (1-point steps from a proportional estimate) at which
    // the string in the face of fontToRender fits the box less padding.
    double bestFontSizeWithString(const QString &string, const QSizeF &andSize) const;

    QString textToRender() const;
    void setTextToRender(const QString &text);
    QString fontFamily() const;
    void setFontFamily(const QString &family);
    QString fontWieght() const;
    void setFontWieght(const QString &weight);
    double fontSize() const;
    void setFontSize(double size);
    vx::Color fontColor() const;
    void setFontColor(const vx::Color &color);
    vx::Color backgroundColor() const;
    void setBackgroundColor(const vx::Color &color);
    int alignment() const;
    void setAlignment(int alignment);
    double areaWidth() const;
    void setAreaWidth(double width);
    double areaHeight() const;
    void setAreaHeight(double height);
    double padding() const;
    void setPadding(double padding);
    QFont fontToRender() const;
    void setFontToRender(const QFont &font);
    QString stringToRender() const;
    void setStringToRender(const QString &string);

private:
    mutable QMutex m_mutex;
    QString m_textToRender;
    QString m_fontFamily;
    QString m_fontWieght;
    double m_fontSize = kAutomaticFontSize;
    vx::Color m_fontColor;
    vx::Color m_backgroundColor;
    int m_alignment = 1;
    double m_areaWidth = 1024;
    double m_areaHeight = 1024;
    double m_padding = 0;
    QFont m_fontToRender;
    QString m_stringToRender;
};
