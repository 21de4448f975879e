#pragma once

// Waiting on the GUI thread for what its events bring, asleep between
// events rather than spinning (which would take a core from the work being
// measured).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace vxbench {

// Handles events until done() holds; false once timeoutMs passed first. A
// 10 ms timer bounds each sleep, so a condition set by another thread is
// seen soon.
inline bool runEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    QTimer wake;
    wake.start(10);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace vxbench
