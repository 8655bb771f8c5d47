#pragma once

#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/threads/ThreadStops.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat
{
// An operation queue: operations start in the order added and run on the queue's own
// threads, at most MaxConcurrentOperationCount at once (threads are started as needed).
// The destructor runs what was added, then joins its threads.
class OperationQueue
{
public:
    explicit OperationQueue(std::string name, int maxConcurrentOperationCount = 1);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void AddOperation(Task operation);
    // Blocks until every operation added so far has finished (not from the queue's own threads).
    void WaitUntilAllOperationsAreFinished();

    // Cancels the operations still waiting and waits, at most `bound`, for the running ones;
    // answers whether they finished (its threads are then joined). Operations added later are
    // dropped. Not from the queue's own threads.
    bool CancelAndWait(std::chrono::milliseconds bound);
    // Has the process's tear-down cancel and wait (bounded) before the allocators go: a queue
    // that is never destroyed must not free memory into them while they are.
    void StopAtTearDown(std::chrono::milliseconds bound);

    const std::string& Name() const { return m_Name; }
    int MaxConcurrentOperationCount() const { return m_MaxConcurrent; }
    // Operations waiting or running.
    size_t OperationCount() const;
    // The queue whose operation the calling thread runs; null elsewhere.
    static OperationQueue* Current();

private:
    void Work();

    std::string m_Name;
    int m_MaxConcurrent;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Task> m_Waiting;
    std::vector<std::thread> m_Threads;
    size_t m_Running = 0;
    size_t m_IdleThreads = 0;
    bool m_Stopping = false;
    bool m_Cancelled = false;
    TearDownStop m_TearDown {[](void* queue, std::chrono::milliseconds bound) { return static_cast<OperationQueue*>(queue)->CancelAndWait(bound); }, this};
};
}
