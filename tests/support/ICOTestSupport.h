#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace vxtest {

// Every image of an ICO file as Qt's own reader decodes it, in file order.
QList<QImage> readICOWithQt(const QByteArray &file);

// Straight colours within tol where the pixel is visible; alpha within tol
// everywhere; fully transparent stays fully transparent. Stops the test at
// the first pixel that differs.
void expectSamePixels(const QImage &expectedImage, const QImage &actualImage, int tol);

} // namespace vxtest
