// The serial queue and its debounce rule.

#include "platform/VXSerialQueue.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(SerialQueueTest, RunsOperationsOneAtATimeInOrder)
{
    VXSerialQueue queue;
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 20; ++i) {
        queue.addOperation([&, i] {
            if (running.fetch_add(1) != 0)
                overlapped = true;
            std::this_thread::sleep_for(1ms);
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            running.fetch_sub(1);
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(SerialQueueTest, DebounceAddsNothingWhileAnOperationIsPending)
{
    VXSerialQueue queue;
    std::atomic<int> steps{0};
    EXPECT_TRUE(queue.addDebouncedOperation(100ms, [&] { ++steps; return true; }));
    EXPECT_FALSE(queue.addDebouncedOperation(100ms, [&] { ++steps; return true; }));
    EXPECT_EQ(queue.operationCount(), 1);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(steps, 1);
    // Idle again: the next one is taken.
    EXPECT_TRUE(queue.addDebouncedOperation(10ms, [&] { ++steps; return true; }));
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(steps, 2);
}

TEST(SerialQueueTest, DebouncedStepRetriesAfterEachDelayUntilDone)
{
    VXSerialQueue queue;
    std::atomic<int> calls{0};
    QElapsedTimer clock;
    clock.start();
    queue.addDebouncedOperation(50ms, [&] { return ++calls == 3; });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(calls, 3);
    EXPECT_GE(clock.elapsed(), 150);
}

TEST(SerialQueueTest, DebouncedOperationGivesWayToALaterOperation)
{
    VXSerialQueue queue;
    std::atomic<bool> stepRan{false};
    std::atomic<bool> laterRan{false};
    queue.addDebouncedOperation(100ms, [&] { stepRan = true; return true; });
    queue.addOperation([&] { laterRan = true; });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(stepRan);
    EXPECT_TRUE(laterRan);
}

TEST(SerialQueueTest, DestroyingWakesASleepingOperation)
{
    QElapsedTimer clock;
    clock.start();
    {
        VXSerialQueue queue;
        queue.addDebouncedOperation(10s, [] { return true; });
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_LT(clock.elapsed(), 2000);
}
