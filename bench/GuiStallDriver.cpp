// gui-stall PICTURE FOLDER
//
// The real window of the program: reads PICTURE as a dropped picture, then,
// once it shows, drops FOLDER on it, which applies the icon to the folder.
// A timer asks the GUI thread's event loop every 10 ms; the driver prints
// how long the drop's call took and the longest stall of the event loop
// (the longest gap between two ticks past their 10 ms) while the picture
// was read and while the icon was applied, until the apply ended.
//
// It changes the custom icon of FOLDER and writes into the user's data
// folder: run it with a private HOME on a private session bus, as
// bench/gui-stall.sh does.

#include "EventLoopWait.h"

#include "app/editor/VXImageDropViewController.h"
#include "app/editor/controls/TarvCircleCounter.h"
#include "app/shell/VXMainWindowController.h"
#include "platform/VXImageReader.h"
#include "platform/VXSerialQueue.h"
#include "platform/VXSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// The gaps between ticks of a 10 ms timer on the GUI thread.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_sinceTick.isValid())
                m_longest = std::max(m_longest, m_sinceTick.elapsed() - 10);
            ++m_ticks;
            m_sinceTick.start();
        });
    }
    void start()
    {
        m_longest = 0;
        m_ticks = 0;
        m_sinceTick.invalidate();
        m_timer.start();
    }
    // The longest stall so far, counting the one under way.
    qint64 longest() const
    {
        return std::max(m_longest, m_sinceTick.isValid() ? m_sinceTick.elapsed() - 10 : 0);
    }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pictavo"));
    QCoreApplication::setApplicationName(QStringLiteral("Pictavo"));
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 2 || !QFileInfo(arguments[1]).isDir()) {
        std::fprintf(stderr, "usage: gui-stall PICTURE FOLDER (an existing folder)\n");
        return 2;
    }
    vx::installImageAllocationLimit();
    vx::registerDefaultPrefs();

    auto *drop = new VXImageDropViewController;
    VXMainWindowController window(drop);
    window.showWindow();
    StallMeter meter;

    meter.start();
    drop->doActionWithFiles({QFileInfo(arguments[0]).absoluteFilePath()});
    if (!vxbench::runEventsUntil([&] { return drop->dropControllerState() == VXDropControllerStateExport; }, 120000)) {
        std::fprintf(stderr, "gui-stall: the picture %s did not load\n", qPrintable(arguments[0]));
        return 1;
    }
    // What the window does after the picture shows (previews, the template
    // browser's thumbnails) settles before the drop.
    vxbench::runEventsUntil([&] { return drop->fileReadingQueue().operationCount() == 0; }, 120000);
    QElapsedTimer settle;
    settle.start();
    vxbench::runEventsUntil([&] { return settle.elapsed() > 2000; }, 5000);
    const qint64 loadStall = meter.longest();

    bool finished = false;
    QStringList applied, failed;
    QObject::connect(drop, &VXImageDropViewController::applyFinished, &app,
                     [&](const QStringList &a, const QStringList &f) {
                         applied += a;
                         failed += f;
                         finished = true;
                     });
    meter.start();
    QElapsedTimer call;
    call.start();
    drop->doActionWithFiles({QFileInfo(arguments[1]).absoluteFilePath()});
    const qint64 callMs = call.elapsed();
    const bool ringRunning = drop->circleCounter()->isRunning();
    if (!vxbench::runEventsUntil([&] { return finished; }, 300000)) {
        std::fprintf(stderr, "gui-stall: the apply did not end\n");
        return 1;
    }
    const qint64 applyMs = call.elapsed();
    const qint64 applyStall = meter.longest();
    std::fprintf(stderr,
                 "gui-stall: %s on %s (%s)\n"
                 "  reading the picture: longest stall %lld ms\n"
                 "  the drop's call returned in %lld ms, the ring %s\n"
                 "  applying: %lld ms until the apply ended, %d ticks, longest stall %lld ms\n",
                 qPrintable(arguments[0]), qPrintable(arguments[1]), qPrintable(QGuiApplication::platformName()),
                 loadStall, callMs, ringRunning ? "running" : "not running", applyMs, meter.ticks(), applyStall);
    if (!failed.isEmpty() || applied.isEmpty()) {
        std::fprintf(stderr, "gui-stall: the icon was not applied to %s\n", qPrintable(failed.join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}
