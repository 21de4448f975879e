#include "BenchSupport.h"

#include "platform/VXBitmap.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace vxbench {

const vx::Image &preparedDiscPicture()
{
    static const vx::Image picture = [] {
        QImage img = vx::makeBitmap(2048, 2048);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, 0, 2048);
        shade.setColorAt(0, QColor(240, 120, 60));
        shade.setColorAt(1, QColor(60, 90, 200));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawEllipse(QRectF(64, 64, 1920, 1920));
        p.end();
        return vx::Image(img);
    }();
    return picture;
}

QImage skyWithSun(int w, int h, QPointF sunCentre, qreal sunRadius)
{
    QImage img = vx::makeBitmap(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(230, 200, 160));
    p.fillRect(img.rect(), sky);
    QRadialGradient sun(sunCentre, sunRadius);
    sun.setColorAt(0, QColor(255, 230, 120));
    sun.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(sunCentre, sunRadius, sunRadius);
    p.end();
    return img;
}

} // namespace vxbench
