/*
 * Keeps the count in an atomic and touches the platform semaphore only when a waiter has to sleep
 * or be woken.
 */
#include "Runtime/Jobs/CappedSemaphore.h"

#include <algorithm>
#include <climits>

CappedSemaphore::CappedSemaphore(int maximum)
    : m_Count(0), m_Maximum(maximum)
{
    m_Semaphore.Create();
}

CappedSemaphore::~CappedSemaphore()
{
    m_Semaphore.Destroy();
}

void CappedSemaphore::Signal(int n)
{
    int32_t old = m_Count.load();
    int32_t desired;
    do
    {
        desired = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(old) + n, m_Maximum));
        if (desired == old)
            return;
    } while (!m_Count.compare_exchange_weak(old, desired));

    // Only waiters already counted as blocked need a platform signal: at count -2 with a maximum
    // of 4, Signal(3) releases two and banks one.
    int releases = old < 0 ? std::min(n, -old) : 0;
    for (int i = 0; i < releases; ++i)
        m_Semaphore.Signal();
}

void CappedSemaphore::Wait()
{
    int32_t old = m_Count.load();
    do
    {
        // The count cannot go lower; treat it as a wake-up rather than wrap.
        if (old == INT_MIN + 1)
            return;
    } while (!m_Count.compare_exchange_weak(old, old - 1));

    if (old < 1)
        m_Semaphore.WaitForSignal();
}
