#pragma once

#include "platform/VXResources.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

// Bundle art made for 2x screens whose alpha is a mask, filled with colour;
// null when the bundle has no such art.
inline QPixmap vxTintedArt(const QString &name, const QColor &colour)
{
    QImage art = vx::bundleArt(name);
    if (art.isNull())
        return QPixmap();
    art = art.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&art);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(art.rect(), colour);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(art);
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}
