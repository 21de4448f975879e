#pragma once

// The step of the open-files queue: once the main window and its drop
// controller exist, the delegate's pending paths are handed over on the main
// thread; until then the step is tried again after another wait.

#include <chrono>

class VXAppDelegate;

class VXOpenFilesOperation
{
public:
    // Paths arriving within this time of the first one go in one hand-over.
    static constexpr std::chrono::milliseconds kCoalescingDelay{500};

    explicit VXOpenFilesOperation(VXAppDelegate *appDelegate) : m_appDelegate(appDelegate) {}

    VXAppDelegate *appDelegate() const { return m_appDelegate; }

    // Runs on the queue's thread after each wait. True when the hand-over is
    // queued on the main thread, false to be tried again.
    bool main();

private:
    VXAppDelegate *m_appDelegate;
};
