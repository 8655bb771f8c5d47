#pragma once

#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Jobs/LockFreeQueue.h"
#include "Runtime/Jobs/LockFreeStack.h"

class JobQueue;

// Low-priority workers ("BackgroundWorker") for long jobs, and a queue of functions that
// any thread hands to the main thread, run once a frame by the player loop.
class BackgroundJobQueue
{
public:
    enum
    {
        kWorkerCount = 16,
        kTempAllocatorSize = 32768
    };

    BackgroundJobQueue();
    // Stops the workers once idle; main-thread functions still queued are dropped.
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // A queued job after the dependency; writes the new fence without completing the old.
    void ScheduleJob(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependency = JobFence());

    // Any thread.
    void QueueMainThreadJob(JobFunc* function, void* userData);
    // Main thread: runs the queued functions in queue order, including those queued
    // while it runs.
    void ExecuteMainThreadJobs();

    JobQueue& GetQueue() { return *m_Queue; }

private:
    AtomicNode* TakeNode();

    JobQueue* m_Queue;
    LockFreeQueue* m_MainThreadJobs;
    LockFreeStack m_FreeNodes;
};
