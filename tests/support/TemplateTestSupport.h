#pragma once

// Helpers for the template suites (engine only, so header-only).

#include "engine/templates/VXImageTemplate.h"
#include "platform/VXColor.h"
#include "platform/VXImage.h"
#include "platform/VXSystemGeneration.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace vxtest {

// Generations whose templates differ, newest first.
namespace generations {
constexpr vx::SystemGeneration kBigSur{2299, true, true};
constexpr vx::SystemGeneration kCatalina{1894, true, false};
constexpr vx::SystemGeneration kBetween{1348, false, false};
constexpr vx::SystemGeneration kSierra{1504, false, false};
constexpr vx::SystemGeneration kElCapitan{1404, false, false};
constexpr vx::SystemGeneration kYosemite{1343, false, false};
constexpr vx::SystemGeneration kMavericks{1265, false, false};
} // namespace generations

// The registered template of that code; a test failure when there is none.
inline std::shared_ptr<VXImageTemplate> templateNamed(int code)
{
    auto t = VXImageTemplate::templateWithName(code);
    EXPECT_TRUE(t) << code;
    return t;
}

// Renders picture at size x size through a fresh template of that code.
inline vx::Image renderTemplate(int code, const QImage &picture, int size, bool transparent = false,
                                const vx::Color &colour = std::nullopt)
{
    auto t = templateNamed(code);
    t->setImageHaveTransparentPixels(transparent);
    t->setBackgroundColor(colour);
    return t->applyTemplateToImage(vx::Image(picture), QSizeF(size, size));
}

// Writes a render into $VX_SAVE_RENDERS as <name>.png, when set, to look at.
inline void keepRender(const vx::Image &image, const QString &name)
{
    const QByteArray dir = qgetenv("VX_SAVE_RENDERS");
    if (dir.isEmpty() || image.isNull())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    image.bitmap().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QLatin1String(".png"));
}

// Pixel of a render at (x, y) in y-up coordinates.
inline QColor pixelYUp(const vx::Image &image, int x, int y)
{
    return pixelYUp(image.bitmap(), x, y);
}

// A disc filling the square, on transparency.
inline QImage disc(int side, const QColor &colour = Qt::red)
{
    QImage img = solid(side, side, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0, 0, side, side));
    return img;
}

} // namespace vxtest
