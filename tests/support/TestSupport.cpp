#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cstdlib>
#include <unistd.h>

namespace vxtest {

namespace {
QString &homeSlot()
{
    static QString home;
    return home;
}
} // namespace

void isolateUserFolders()
{
    char templ[] = "/tmp/pictavo-test-XXXXXX";
    const char *dir = mkdtemp(templ);
    if (!dir)
        std::abort();
    homeSlot() = QString::fromLocal8Bit(dir);
    const QByteArray home = homeSlot().toLocal8Bit();
    QDir(homeSlot()).mkpath(QStringLiteral("data"));
    QDir(homeSlot()).mkpath(QStringLiteral("config"));
    QDir(homeSlot()).mkpath(QStringLiteral("cache"));
    QDir(homeSlot()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(homeSlot() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("HOME", home.constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").constData(), 1);
}

QString privateHome() { return homeSlot(); }

void removePrivateHome()
{
    if (!homeSlot().isEmpty())
        QDir(homeSlot()).removeRecursively();
}

QString fixture(const QString &name)
{
    return QStringLiteral(PICTAVO_FIXTURES) + QLatin1Char('/') + name;
}

QString makeTempDir()
{
    const QString path = homeSlot() + QStringLiteral("/tmp-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(path);
    return path;
}

QImage solid(int w, int h, const QColor &c)
{
    QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
    img.fill(c);
    return img;
}

QColor pixelYUp(const QImage &img, int x, int y)
{
    return img.pixelColor(x, img.height() - 1 - y);
}

bool near(const QColor &a, const QColor &b, int tol)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol
        && std::abs(a.blue() - b.blue()) <= tol && std::abs(a.alpha() - b.alpha()) <= tol;
}

} // namespace vxtest
