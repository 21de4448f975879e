#pragma once

// Starting the rendering service: the PictavoRenderer executable, run as a
// child of this process and reached over an inherited socket pair, so no
// other user or process can open the channel.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace vx {

// Environment variable and setting that name the service executable; tests
// and unusual installs set them.
inline constexpr char kRenderingServicePathVariable[] = "PICTAVO_RENDERER";
inline constexpr char kRenderingServicePathSetting[] = "rendering-service-path";

// Where the executable is looked for: the variable when set, else the
// setting when set, else next to this executable, then in the bin folder
// beside this executable's folder (a build tree).
QStringList renderingServiceCandidates();

// The first candidate that is an executable file; empty when there is none.
QString renderingServicePath();

struct StartedService
{
    std::unique_ptr<QProcess> process;
    int socket = -1;  // our end of the channel; the caller owns it
};

// Starts the service with its end of a fresh socket pair. The service ends
// when this process ends (its socket closes and it is sent SIGTERM).
// Nothing, with error set, when it cannot be started.
StartedService startRenderingService(QString *error);

} // namespace vx
