/*
 * Checks the semaphore's counting and blocking, using AwaitWaiters in place of sleeps to know that
 * a thread has reached its blocking wait.
 */
#include "Platform/Core/threads/Semaphore.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
TEST(PlatSemaphore, InitialCountIsConsumedWithoutBlocking)
{
    plat::Semaphore* semaphore = plat::Semaphore::Create(2);
    semaphore->Wait();
    semaphore->Wait();
    EXPECT_EQ(0, semaphore->WaiterCount());
    plat::Semaphore::Release(semaphore);
}

TEST(PlatSemaphore, WaiterBlocksUntilSignalled)
{
    plat::Semaphore* semaphore = plat::Semaphore::Create(0);
    bool passed = false;
    std::thread waiter([&] {
        semaphore->Wait();
        passed = true;
    });
    semaphore->AwaitWaiters(1);
    EXPECT_EQ(1, semaphore->WaiterCount());
    // The waiter cannot write the flag before Signal, so this unsynchronised read does not race
    // with it.
    EXPECT_FALSE(passed);
    semaphore->Signal();
    waiter.join();
    EXPECT_TRUE(passed);
    // Checked after the join, since the waiter lowers the tally after it wakes.
    EXPECT_EQ(0, semaphore->WaiterCount());
    plat::Semaphore::Release(semaphore);
}

TEST(PlatSemaphore, EachSignalReleasesOneWaiter)
{
    plat::Semaphore* semaphore = plat::Semaphore::Create(0);
    std::thread a([&] { semaphore->Wait(); });
    std::thread b([&] { semaphore->Wait(); });
    // Both threads are tallied before the first Signal, so neither can take the quick path through
    // Wait.
    semaphore->AwaitWaiters(2);
    semaphore->Signal();
    semaphore->Signal();
    a.join();
    b.join();
    EXPECT_EQ(0, semaphore->WaiterCount());
    plat::Semaphore::Release(semaphore);
}

TEST(PlatSemaphore, ReleaseOfNullIsIgnored)
{
    plat::Semaphore::Release(nullptr);
}
}
