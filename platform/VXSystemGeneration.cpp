#include "platform/VXSystemGeneration.h"

#include <QMutex>
#include <QSettings>

#include <cmath>
#include <optional>

namespace vx {

namespace {

QMutex &generationMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<SystemGeneration> &currentGeneration()
{
    static std::optional<SystemGeneration> generation;
    return generation;
}

// The generation the settings name; every key that is missing or unreadable
// keeps the newest generation's value.
SystemGeneration readFromSettings()
{
    SystemGeneration generation;
    const QSettings settings(QStringLiteral("Pictavo"), QStringLiteral("Pictavo"));
    bool ok = false;
    const double version = settings.value(QStringLiteral("system/appKitVersion")).toDouble(&ok);
    if (ok && std::isfinite(version) && version > 0)
        generation.appKitVersion = version;
    const QVariant is1014 = settings.value(QStringLiteral("system/macOS1014"));
    if (is1014.isValid())
        generation.isMacOS1014 = is1014.toBool();
    const QVariant is11 = settings.value(QStringLiteral("system/macOS11"));
    if (is11.isValid())
        generation.isMacOS11 = is11.toBool();
    return generation;
}

} // namespace

SystemGeneration systemGeneration()
{
    QMutexLocker lock(&generationMutex());
    std::optional<SystemGeneration> &generation = currentGeneration();
    if (!generation)
        generation = readFromSettings();
    return *generation;
}

void setSystemGeneration(const SystemGeneration &generation)
{
    QMutexLocker lock(&generationMutex());
    currentGeneration() = generation;
}

} // namespace vx
