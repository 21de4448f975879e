// Applying an icon to 200 folders and restoring them, through the window's
// own code: the editor's drop controller applies (rendering service, icon
// converter, custom-icon layer) with no pause between paths, and the restore
// controller washes them as one batch with its steps' durations at zero.
// Prints the time per folder of each half.
//
// It runs in a private home with its own session bus (it starts itself again
// under dbus-run-session), so the user's files and metadata are never
// touched.

#include <benchmark/benchmark.h>

#include "EventLoopWait.h"

#include "app/editor/VXImageDropViewController.h"
#include "app/shell/VXMainWindowController.h"
#include "app/shell/restore/VXCleanViewController.h"
#include "app/shell/restore/VXWashStateMachine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFolders = 200;

QString writePicture(const QString &folder)
{
    QImage picture(512, 512, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(232, 64, 96));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(32, 32, 448, 448));
    painter.end();
    const QString path = folder + QStringLiteral("/picture.png");
    picture.save(path);
    return path;
}

void BM_ApplyAndRestore200Folders(benchmark::State &state)
{
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/pictavo-restore-bench-XXXXXX"));
    VXMainWindowController window;
    window.setWindowResizeDuration(0);
    VXImageDropViewController *drop = window.imageDropViewController();
    drop->setApplyPause(0);
    VXCleanViewController *clean = window.cleanController();
    clean->washStateMachine().setTiming({0, 0, 0, 0, 0});
    clean->setDurations({0, 0, 0});

    drop->doActionWithFiles({writePicture(work.path())});
    if (!vxbench::runEventsUntil([&] { return drop->dropControllerState() == VXDropControllerStateExport; }, 60000)) {
        state.SkipWithError("the picture did not load");
        return;
    }

    double applySeconds = 0, restoreSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        QStringList folders;
        for (int i = 0; i < kFolders; ++i) {
            const QString folder = QStringLiteral("%1/r%2/folder-%3").arg(work.path()).arg(round).arg(i);
            QDir().mkpath(folder);
            folders << folder;
        }
        ++round;

        QElapsedTimer clock;
        clock.start();
        int applied = -1;
        auto applyDone = QObject::connect(drop, &VXImageDropViewController::applyFinished,
                                          [&](const QStringList &done, const QStringList &) { applied = done.size(); });
        drop->setDropControllerState(VXDropControllerStateExport);
        drop->doActionWithFiles(folders);
        const bool appliedAll = vxbench::runEventsUntil([&] { return applied >= 0; }, 60000);
        QObject::disconnect(applyDone);
        applySeconds += clock.nsecsElapsed() / 1e9;
        if (!appliedAll || applied != kFolders) {
            state.SkipWithError("not every folder got the icon");
            return;
        }

        clock.restart();
        bool washed = false;
        int restored = -1;
        auto restoreDone = QObject::connect(clean, &VXCleanViewController::batchRestored,
                                            [&](const VXRestoreResult &result) { restored = result.restored.size(); });
        auto washDone = QObject::connect(&clean->washStateMachine(), &VXWashStateMachine::washFinished,
                                         [&] { washed = true; });
        window.showCleanView();
        clean->cleanFiles(folders);
        const bool washedAll = vxbench::runEventsUntil([&] { return washed; }, 60000);
        QObject::disconnect(restoreDone);
        QObject::disconnect(washDone);
        restoreSeconds += clock.nsecsElapsed() / 1e9;
        window.showInputView();
        vxbench::runEventsUntil([&] { return drop->dropControllerState() == VXDropControllerStateInput; }, 60000);
        if (!washedAll || restored != kFolders) {
            state.SkipWithError("not every folder was restored");
            return;
        }
    }
    const double folders = double(kFolders) * double(state.iterations());
    state.counters["apply_ms_per_folder"] = 1000.0 * applySeconds / folders;
    state.counters["restore_ms_per_folder"] = 1000.0 * restoreSeconds / folders;
    state.counters["ms_per_folder"] = 1000.0 * (applySeconds + restoreSeconds) / folders;
}
BENCHMARK(BM_ApplyAndRestore200Folders)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A home of its own, made before the session bus starts so its metadata
// service keeps its database there.
void isolateHome()
{
    char templ[] = "/tmp/pictavo-restore-bench-home-XXXXXX";
    const char *home = mkdtemp(templ);
    if (!home)
        return;
    const QByteArray base(home);
    for (const char *sub : {"data", "config", "cache", "runtime"})
        QDir().mkpath(QString::fromLocal8Bit(base + '/' + sub));
    QFile::setPermissions(QString::fromLocal8Bit(base + "/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("HOME", base.constData(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").constData(), 1);
    setenv("XDG_CACHE_HOME", (base + "/cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (base + "/runtime").constData(), 1);
    setenv("PICTAVO_BENCH_HOME", base.constData(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("PICTAVO_BENCH_HOME")) {
        isolateHome();
        // Again, on a session bus of its own; without dbus-run-session it
        // goes on with no bus (icons then go to .directory files only).
        std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("dbus-run-session", args.data());
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pictavo"));
    QCoreApplication::setApplicationName(QStringLiteral("Pictavo"));
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    QDir(qEnvironmentVariable("PICTAVO_BENCH_HOME")).removeRecursively();
    return 0;
}
