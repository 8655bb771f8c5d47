#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/OperationQueue.h"
#include "Platform/Core/ThreadStops.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace plat
{
namespace
{
constexpr std::chrono::milliseconds kLongBound(60000);

// A running task held until released: by a stop registered after the queue's, so the tear-down
// runs it first and the queue's own stop then has a running task to wait for.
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
    static void ReleaseStop(void* data) { static_cast<HeldTask*>(data)->Release(); }
};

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
    RegisterAllocatorThreadStop(&HeldTask::ReleaseStop, &held);

    RunAllocatorThreadStops();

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
    RegisterAllocatorThreadStop(&HeldTask::ReleaseStop, &held);

    RunAllocatorThreadStops();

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
