#pragma once

#include <condition_variable>
#include <mutex>
#include <semaphore.h>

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
    explicit Semaphore(unsigned value);
    ~Semaphore();

    // The count itself: a signal is one atomic step (and a wake when a thread sleeps), with no
    // lock that the woken thread would have to wait for in turn.
    sem_t m_Count;
    // Only the waiting side counts itself here, for the test gates.
    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_WaitersChanged;
    int m_Waiters = 0;
};
}
