#pragma once

#include "PlatformDependent/iPhonePlayer/PlatformSemaphore.h"

#include <atomic>
#include <cstdint>

// A counting semaphore that never banks more than `maximum` wake-ups, so a burst of
// signals wakes at most that many waiters. A negative count is the number of blocked
// waiters.
class CappedSemaphore
{
public:
    explicit CappedSemaphore(int maximum);
    ~CappedSemaphore();
    CappedSemaphore(const CappedSemaphore&) = delete;
    CappedSemaphore& operator=(const CappedSemaphore&) = delete;

    void Signal(int n = 1);
    void Wait();

    int GetCount() const { return m_Count.load(); }

private:
    std::atomic<int32_t> m_Count;
    int32_t m_Maximum;
    PlatformSemaphore m_Semaphore;
};
