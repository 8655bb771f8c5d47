/*
 * Checks the lock with one thread held back by another, then with four threads adding to one
 * counter.
 */
#include "Platform/Core/threads/Semaphore.h"
#include "Runtime/Utilities/SimpleLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(SimpleLock, ASecondThreadWaitsUntilUnlock)
{
    SimpleLock lock;
    std::atomic<bool> entered {false};
    lock.Lock();
    std::thread other([&] {
        SimpleLock::AutoLock hold(lock);
        entered = true;
    });
    // With the other thread already counted as a waiter, the check below cannot pass merely
    // because that thread has not yet reached the lock.
    lock.GetPlatformSemaphore().Handle()->AwaitWaiters(1);
    EXPECT_FALSE(entered);
    lock.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(SimpleLock, GuardsACounterAcrossThreads)
{
    SimpleLock lock;
    // A plain int, so only the lock orders the increments; a lost one would leave the sum below 4
    // * 20000.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                SimpleLock::AutoLock hold(lock);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(80000, counter);
}
