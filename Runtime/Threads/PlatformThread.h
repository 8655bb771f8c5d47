#pragma once

#include <atomic>
#include <pthread.h>

class Thread;

// The operating-system side of an engine thread.
class PlatformThread
{
public:
    PlatformThread() = default;
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    // Starts the thread's entry. A non-zero stack size sets that size; with 0 the system's
    // default stack and the quality-of-service class of the thread's priority index.
    void Create(Thread* thread, unsigned stackSize);
    // Waits for the thread to end (logs instead when called from the thread itself).
    void Join(const Thread* thread);
    // Applies the thread's priority index to its scheduling priority.
    void UpdatePriority(const Thread* thread) const;
    bool IsCurrentThread() const;
    bool HasHandle() const { return m_HasThread.load(std::memory_order_acquire); }
    int GetCreationPriority() const { return m_DefaultPriority; }

    // Quality-of-service class of a priority index, used at creation.
    static int QosClassForPriority(int priorityIndex);
    // Scheduling priority of a priority index, for a thread created at creationPriority.
    static int TargetPriority(int priorityIndex, int creationPriority, int minPriority, int maxPriority);

private:
    // Stored by the creator after creation and by the new thread as it starts (it may ask
    // before the creator's store), so both are atomic.
    void RecordHandle(pthread_t thread);

    std::atomic<pthread_t> m_Thread {};
    std::atomic<bool> m_HasThread {false};
    int m_DefaultPriority = 0;
    int m_ProcessorMask = -1; // kept; not applied on this platform

    friend class Thread;
};
