#include "support/ICOTestSupport.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace vxtest {

QList<QImage> readICOWithQt(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QList<QImage> images;
    const int n = reader.imageCount();
    for (int i = 0; i < n; ++i) {
        if (!reader.jumpToImage(i))
            break;
        images.append(reader.read());
    }
    return images;
}

void expectSamePixels(const QImage &expectedImage, const QImage &actualImage, int tol)
{
    ASSERT_EQ(expectedImage.size(), actualImage.size());
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32);
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = expected.pixel(x, y), b = actual.pixel(x, y);
            ASSERT_NEAR(qAlpha(a), qAlpha(b), tol) << "at " << x << "," << y;
            if (qAlpha(a) == 0) {
                ASSERT_EQ(qAlpha(b), 0) << "at " << x << "," << y;
                continue;
            }
            // Premultiplied sources lose colour precision at low alpha.
            const int ctol = tol + 255 / qAlpha(a);
            ASSERT_NEAR(qRed(a), qRed(b), ctol) << "at " << x << "," << y;
            ASSERT_NEAR(qGreen(a), qGreen(b), ctol) << "at " << x << "," << y;
            ASSERT_NEAR(qBlue(a), qBlue(b), ctol) << "at " << x << "," << y;
        }
}

} // namespace vxtest
