/*
 * Checks the handle's life from null to created and back, that a signal ends a wait in another
 * thread, and that a reset drops stored signals. The threaded tests hold back their signal until
 * the semaphore reports one waiter, so they do not depend on timing.
 */
#include "PlatformDependent/iPhonePlayer/PlatformSemaphore.h"

#include "Platform/Core/threads/Semaphore.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
TEST(PlatformSemaphore, CreateAndDestroyManageTheHandle)
{
    PlatformSemaphore semaphore;
    EXPECT_EQ(nullptr, semaphore.Handle());
    semaphore.Create();
    EXPECT_NE(nullptr, semaphore.Handle());
    semaphore.Destroy();
    EXPECT_EQ(nullptr, semaphore.Handle());
}

TEST(PlatformSemaphore, SignalWakesTheWaiter)
{
    PlatformSemaphore semaphore;
    semaphore.Create();
    std::thread waiter([&] { semaphore.WaitForSignal(); });
    // Without this the signal could come first and be stored, and the test would pass without
    // waking a blocked thread.
    semaphore.Handle()->AwaitWaiters(1);
    semaphore.Signal();
    waiter.join();
    EXPECT_EQ(0, semaphore.Handle()->WaiterCount());
}

TEST(PlatformSemaphore, ResetDropsSignalsNotYetConsumed)
{
    PlatformSemaphore semaphore;
    semaphore.Create();
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Signal();
    // The count goes from 0 to 3 and is 0 again in the new semaphore. The thread starts after
    // this, so it waits on the new handle.
    semaphore.Reset();
    bool woke = false;
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        woke = true;
    });
    // The next wait blocks although three signals were given before the reset.
    semaphore.Handle()->AwaitWaiters(1);
    EXPECT_FALSE(woke);
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woke);
}
}
