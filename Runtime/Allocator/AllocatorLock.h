#pragma once

#include <atomic>
#include <sched.h>
#include <sys/single_threaded.h>

// The lock of the heap allocators' bookkeeping: a few instructions are held under it, so a
// waiter spins briefly and then yields. Taking it is one atomic exchange and releasing it a
// store; while the process has only ever had one thread it is not taken at all (as glibc's own
// malloc does), so Lock answers whether it took the lock and Unlock must be given that answer.
// Not recursive: nothing that runs under it allocates.
class AllocatorLock
{
public:
    bool Lock()
    {
        if (__libc_single_threaded)
            return false;
        while (m_Locked.exchange(true, std::memory_order_acquire))
        {
            for (int spin = 0; m_Locked.load(std::memory_order_relaxed); ++spin)
            {
                if (spin < kSpinsBeforeYield)
                    __builtin_ia32_pause();
                else
                    sched_yield();
            }
        }
        return true;
    }

    void Unlock(bool taken)
    {
        if (taken)
            m_Locked.store(false, std::memory_order_release);
    }

    class AutoLock
    {
    public:
        explicit AutoLock(AllocatorLock& lock)
            : m_Lock(lock), m_Taken(lock.Lock()) {}
        ~AutoLock() { m_Lock.Unlock(m_Taken); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        AllocatorLock& m_Lock;
        bool m_Taken;
    };

private:
    static constexpr int kSpinsBeforeYield = 64;
    std::atomic<bool> m_Locked {false};
};
