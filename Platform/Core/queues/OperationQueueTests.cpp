/*
 * Exercises the queue with real threads: the ceiling on concurrency, a second thread started
 * although one is idle, and serial order kept through destruction. The first two tests coordinate
 * their operations with a local mutex and condition variable instead of sleeping.
 */
#include "Platform/Core/queues/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>

namespace plat
{
namespace
{
TEST(OperationQueue, RunsAtMostTheMaximumAtOnceOnItsOwnThreads)
{
    OperationQueue queue("test.queue", 2);
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0, peak = 0;
    bool release = false;
    std::atomic<int> onQueue {0};
    // Five operations against a maximum of two: two block on `release` and the other three have to
    // wait in the queue.
    for (int i = 0; i < 5; ++i)
    {
        queue.AddOperation([&] {
            if (OperationQueue::Current() == &queue)
                ++onQueue;
            std::unique_lock<std::mutex> lock(mutex);
            peak = std::max(peak, ++running);
            changed.notify_all();
            // Waiting gives up the test's mutex, which lets the second operation in to raise
            // `running` to 2.
            changed.wait(lock, [&] { return release; });
            --running;
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return running == 2; });
        // Both running operations are still held, so the count is 2 running plus 3 waiting.
        EXPECT_EQ(queue.OperationCount(), 5u);
        release = true;
        changed.notify_all();
    }
    queue.WaitUntilAllOperationsAreFinished();
    EXPECT_EQ(peak, 2);
    EXPECT_EQ(onQueue.load(), 5);
    EXPECT_EQ(queue.OperationCount(), 0u);
    EXPECT_EQ(OperationQueue::Current(), nullptr);
}

// One thread is idle; two operations come before it wakes for the first, which then waits for the
// second: the second must get a thread of its own rather than the woken one's turn.
TEST(OperationQueue, TwoOperationsAddedBeforeTheIdleThreadWakesRunSideBySide)
{
    for (int round = 0; round < 50; ++round)
    {
        OperationQueue queue("test.wake", 4);
        // Its one thread, idle.
        queue.AddOperation([] {});
        // The worker is counted idle again by the time this returns, since it keeps the queue's
        // mutex from finishing the operation until it waits.
        queue.WaitUntilAllOperationsAreFinished();
        std::mutex mutex;
        std::condition_variable changed;
        bool secondRan = false, firstSawIt = false;
        queue.AddOperation([&] {
            std::unique_lock<std::mutex> lock(mutex);
            // The time limit turns a second operation stuck behind this one into a failed
            // assertion instead of a hang.
            firstSawIt = changed.wait_for(lock, std::chrono::seconds(5), [&] { return secondRan; });
        });
        // If the idle thread has not woken yet, two operations wait against one idle thread; if it
        // has, one waits against none. Either way a new thread is started.
        queue.AddOperation([&] {
            std::lock_guard<std::mutex> lock(mutex);
            secondRan = true;
            changed.notify_all();
        });
        queue.WaitUntilAllOperationsAreFinished();
        ASSERT_TRUE(firstSawIt) << "round " << round;
    }
}

TEST(OperationQueue, OneAtATimeKeepsTheOrder)
{
    // Needs no lock: one thread does all the appending, and the queue's destructor joins it before
    // the vector is read.
    std::vector<int> order;
    {
        OperationQueue queue("test.serial");
        for (int i = 0; i < 20; ++i)
            queue.AddOperation([&order, i] { order.push_back(i); });
    } // the destructor runs what was added
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}
}
}
