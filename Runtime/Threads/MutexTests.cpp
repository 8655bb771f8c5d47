/*
 * Checks the recursive lock from its owner and from short-lived helper threads, because only
 * another thread can find it taken.
 */
#include "Runtime/Threads/Mutex.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
TEST(Mutex, OwnerMayLockAgainAndOthersCannotTakeIt)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    bool takenElsewhere = true;
    std::thread([&] { takenElsewhere = mutex.TryLock(); }).join();
    EXPECT_FALSE(takenElsewhere);
    mutex.Unlock();
    std::thread([&] { takenElsewhere = mutex.TryLock(); }).join();
    EXPECT_FALSE(takenElsewhere); // still held once
    mutex.Unlock();
    // A helper that gets the lock must release it itself: a recursive mutex is unlocked by its
    // owner.
    std::thread([&] {
        takenElsewhere = mutex.TryLock();
        if (takenElsewhere)
            mutex.Unlock();
    }).join();
    EXPECT_TRUE(takenElsewhere);
}

TEST(Mutex, AutoLockAndBlockUntilUnlocked)
{
    Mutex mutex;
    {
        Mutex::AutoLock lock(mutex);
        // The depth goes to 2 and back to 1, so the AutoLock still holds the mutex afterwards.
        mutex.BlockUntilUnlocked(); // the owner passes straight through
    }
    bool taken = false;
    std::thread([&] {
        taken = mutex.TryLock();
        if (taken)
            mutex.Unlock();
    }).join();
    EXPECT_TRUE(taken);
}
}
