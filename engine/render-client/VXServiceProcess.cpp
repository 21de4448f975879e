#include "engine/render-client/VXServiceProcess.h"

#include "platform/VXSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vx {

namespace {

const QString kExecutableName = QStringLiteral("PictavoRenderer");

} // namespace

QStringList renderingServiceCandidates()
{
    // An override is the only place looked at, so a wrong one shows.
    const QString fromEnvironment = qEnvironmentVariable(kRenderingServicePathVariable);
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};
    const QString fromSettings = settings().value(QLatin1String(kRenderingServicePathSetting)).toString();
    if (!fromSettings.isEmpty())
        return {fromSettings};
    QStringList candidates;
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!appDir.isEmpty()) {
        candidates << QDir(appDir).filePath(kExecutableName);
        candidates << QDir::cleanPath(appDir + QStringLiteral("/../bin/") + kExecutableName);
    }
    return candidates;
}

QString renderingServicePath()
{
    for (const QString &candidate : renderingServiceCandidates()) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

StartedService startRenderingService(QString *error)
{
    StartedService started;
    const QString path = renderingServicePath();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no %1 executable found (looked at %2)")
                         .arg(kExecutableName, renderingServiceCandidates().join(QStringLiteral(", ")));
        return started;
    }

    // Both ends close on exec, so no other child inherits them; only the
    // service's end is made inheritable, inside its own child.
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        if (error)
            *error = QStringLiteral("socketpair failed: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return started;
    }
    const int ours = fds[0];
    const int theirs = fds[1];

    auto process = std::make_unique<QProcess>();
    process->setProgram(path);
    process->setArguments({QStringLiteral("--socket-fd"), QString::number(theirs),
                           QStringLiteral("--parent-pid"), QString::number(::getpid())});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setChildProcessModifier([theirs]() {
        // Runs in the child between fork and exec: async-signal-safe calls only.
        ::fcntl(theirs, F_SETFD, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    process->start();
    ::close(theirs);
    if (!process->waitForStarted(30000)) {
        if (error)
            *error = QStringLiteral("could not start %1: %2").arg(path, process->errorString());
        ::close(ours);
        process->kill();
        process->waitForFinished(1000);
        return started;
    }
    started.process = std::move(process);
    started.socket = ours;
    return started;
}

} // namespace vx
