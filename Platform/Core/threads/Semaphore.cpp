#include "Platform/Core/threads/Semaphore.h"

#include <cstdlib>
#include <new>

namespace plat
{
Semaphore* Semaphore::Create(int value)
{
    void* memory = std::malloc(sizeof(Semaphore));
    if (memory == nullptr)
        return nullptr;
    return new (memory) Semaphore(value);
}

void Semaphore::Release(Semaphore* semaphore)
{
    if (semaphore == nullptr)
        return;
    semaphore->~Semaphore();
    std::free(semaphore);
}

void Semaphore::Signal()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Count;
    m_Signalled.notify_one();
}

void Semaphore::Wait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Count == 0)
    {
        ++m_Waiters;
        m_WaitersChanged.notify_all();
        m_Signalled.wait(lock, [this] { return m_Count > 0; });
        --m_Waiters;
        m_WaitersChanged.notify_all();
    }
    --m_Count;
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
