/*
 * Pairs a POSIX semaphore with a mutex-guarded tally of the threads that had to block. Signal
 * touches the semaphore alone; Wait updates the tally around its blocking part, and AwaitWaiters
 * sleeps until the tally is high enough.
 */
#include "Platform/Core/threads/Semaphore.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace plat
{
Semaphore::Semaphore(unsigned value)
{
    sem_init(&m_Count, 0, value);
}

Semaphore::~Semaphore()
{
    sem_destroy(&m_Count);
}

Semaphore* Semaphore::Create(int value)
{
    void* memory = std::malloc(sizeof(Semaphore));
    if (memory == nullptr)
        return nullptr;
    // A count below zero starts at zero.
    return new (memory) Semaphore(value > 0 ? static_cast<unsigned>(value) : 0u);
}

void Semaphore::Release(Semaphore* semaphore)
{
    if (semaphore == nullptr)
        return;
    // Placement new on malloc memory means delete cannot be used: the destructor is called by
    // hand, then the block is freed.
    semaphore->~Semaphore();
    std::free(semaphore);
}

void Semaphore::Signal()
{
    sem_post(&m_Count);
}

void Semaphore::Wait()
{
    // A count above zero is taken here without touching the mutex or the tally.
    if (sem_trywait(&m_Count) == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Waiters;
    }
    // The thread is tallied just before it sleeps, so AwaitWaiters may return slightly early; a
    // Signal in that gap is kept in the count and not lost.
    m_WaitersChanged.notify_all();
    // A signal handler can interrupt sem_wait without a unit being taken, so EINTR waits again.
    while (sem_wait(&m_Count) != 0 && errno == EINTR)
    {
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_Waiters;
    }
    m_WaitersChanged.notify_all();
}

int Semaphore::WaiterCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Waiters;
}

void Semaphore::AwaitWaiters(int n) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_WaitersChanged.wait(lock, [this, n] { return m_Waiters >= n; });
}
}
