#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/Core/queues/OperationQueue.h"
#include "Platform/Core/threads/ThreadStops.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace plat
{
namespace
{
constexpr std::chrono::milliseconds kLongBound(60000);

// A running task held until released, so the queue's stop has a running task to wait for.
struct HeldTask
{
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    std::atomic<bool> finished {false};

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        started = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        lock.unlock();
        // Work after the release that a tear-down not waiting would run past.
        volatile unsigned sum = 0;
        for (unsigned i = 0; i < 2000000; ++i)
            sum = sum + i;
        finished = true;
    }
    void WaitStarted()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return started; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// Releases the held task from another thread once the queue drops what is submitted to it: its
// stop has then cancelled the waiting work and waits for the running task. Released any earlier,
// the worker could take the next waiting task before the stop cancels it.
template<class Submit>
std::thread ReleaseOnceCancelled(HeldTask& held, Submit submit)
{
    return std::thread([&held, submit] {
        // A queue that never stops is released after a while, so its test fails instead of hanging.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp)
        {
            auto probe = std::make_shared<int>(0);
            submit([probe] {});
            if (probe.use_count() == 1)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        held.Release();
    });
}

TEST(OperationQueue, TheTearDownCancelsTheWaitingOperationsAndWaitsForTheRunningOne)
{
    OperationQueue queue("test.teardown", 1);
    queue.StopAtTearDown(kLongBound);
    HeldTask held;
    auto token = std::make_shared<int>(0);
    std::atomic<bool> waitingRan {false};
    queue.AddOperation([&] { held.Run(); });
    queue.AddOperation([&, token] { waitingRan = true; });
    held.WaitStarted();
    std::thread releaser = ReleaseOnceCancelled(held, [&queue](std::function<void()> task) { queue.AddOperation(std::move(task)); });

    RunAllocatorThreadStops();
    releaser.join();

    EXPECT_TRUE(held.finished);
    EXPECT_FALSE(waitingRan);
    EXPECT_EQ(token.use_count(), 1) << "the cancelled operation is dropped";
    EXPECT_EQ(queue.OperationCount(), 0u);
    queue.AddOperation([&, token] { waitingRan = true; });
    EXPECT_EQ(token.use_count(), 1) << "an operation added after the tear-down is dropped";
    EXPECT_FALSE(waitingRan);
}

TEST(OperationQueue, CancelAndWaitGivesUpOnARunningOperationAtItsBound)
{
    OperationQueue queue("test.bound", 1);
    HeldTask held;
    queue.AddOperation([&] { held.Run(); });
    held.WaitStarted();
    EXPECT_FALSE(queue.CancelAndWait(std::chrono::milliseconds(20)));
    held.Release();
    // The destructor joins the thread once the operation is done.
}

TEST(SerialDispatchQueue, TheTearDownCancelsTheWaitingTasksAndWaitsForTheRunningOne)
{
    SerialDispatchQueue queue("test.teardown");
    queue.StopAtTearDown(kLongBound);
    HeldTask held;
    auto token = std::make_shared<int>(0);
    std::atomic<bool> waitingRan {false};
    queue.Async([&] { held.Run(); });
    queue.Async([&, token] { waitingRan = true; });
    held.WaitStarted();
    std::thread releaser = ReleaseOnceCancelled(held, [&queue](std::function<void()> task) { queue.Async(std::move(task)); });

    RunAllocatorThreadStops();
    releaser.join();

    EXPECT_TRUE(held.finished);
    EXPECT_FALSE(waitingRan);
    EXPECT_EQ(token.use_count(), 1) << "the cancelled task is dropped";
    queue.Async([&, token] { waitingRan = true; });
    EXPECT_EQ(token.use_count(), 1) << "a task submitted after the tear-down is dropped";
    // A synchronous call on the stopped queue returns instead of waiting for ever.
    queue.Sync([&] { waitingRan = true; });
    EXPECT_FALSE(waitingRan);
}

TEST(SerialDispatchQueue, CancelAndWaitGivesUpOnARunningTaskAtItsBound)
{
    SerialDispatchQueue queue("test.bound");
    HeldTask held;
    queue.Async([&] { held.Run(); });
    held.WaitStarted();
    EXPECT_FALSE(queue.CancelAndWait(std::chrono::milliseconds(20)));
    held.Release();
}

TEST(SerialDispatchQueue, ADestroyedQueueLeavesTheTearDown)
{
    auto queue = std::make_unique<SerialDispatchQueue>("test.gone");
    queue->StopAtTearDown(kLongBound);
    queue->Sync([] {});
    queue.reset();
    // Would call into the destroyed queue were it still registered.
    RunAllocatorThreadStops();
}
}
}
