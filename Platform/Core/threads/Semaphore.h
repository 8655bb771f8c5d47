#pragma once

#include <condition_variable>
#include <mutex>

namespace plat
{
// Counting semaphore standing in for the platform's dispatch semaphore. Instances come from
// malloc, never from the engine's allocator, so the allocator itself may build locks on them.
class Semaphore
{
public:
    // Null when the system refuses the memory.
    static Semaphore* Create(int value);
    static void Release(Semaphore* semaphore);

    void Signal();
    void Wait();

    // Test gates: how many threads are blocked in Wait, and a blocking wait (no sleeping)
    // until at least n threads are.
    int WaiterCount() const;
    void AwaitWaiters(int n) const;

private:
    explicit Semaphore(int value)
        : m_Count(value) {}

    mutable std::mutex m_Mutex;
    std::condition_variable m_Signalled;
    mutable std::condition_variable m_WaitersChanged;
    int m_Count;
    int m_Waiters = 0;
};
}
