#pragma once

#include "Runtime/Threads/Semaphore.h"

#include <atomic>

// A small counting lock: uncontended locking is one atomic add; a waiter sleeps on the
// semaphore until the holder signals it.
class SimpleLock
{
public:
    SimpleLock() = default;
    SimpleLock(const SimpleLock&) = delete;
    SimpleLock& operator=(const SimpleLock&) = delete;

    void Lock()
    {
        if (m_Count.fetch_add(1) > 0)
            m_Semaphore.WaitForSignal();
    }

    void Unlock()
    {
        if (m_Count.fetch_sub(1) > 1)
            m_Semaphore.Signal();
    }

    class AutoLock
    {
    public:
        explicit AutoLock(SimpleLock& lock)
            : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        SimpleLock& m_Lock;
    };

    // The semaphore waiters sleep on.
    PlatformSemaphore& GetPlatformSemaphore() { return m_Semaphore.GetPlatformSemaphore(); }

private:
    std::atomic<int> m_Count {0};
    Semaphore m_Semaphore;
};
