#include "Platform/Core/queues/OperationQueue.h"

#include "Platform/Core/threads/ThreadNaming.h"
#include "Platform/Core/threads/ThreadStops.h"

namespace plat
{
namespace
{
thread_local OperationQueue* t_Current = nullptr;
}

OperationQueue::OperationQueue(std::string name, int maxConcurrentOperationCount)
    : m_Name(std::move(name)), m_MaxConcurrent(maxConcurrentOperationCount < 1 ? 1 : maxConcurrentOperationCount)
{
}

OperationQueue::~OperationQueue()
{
    m_TearDown.Disarm();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    for (std::thread& thread : m_Threads)
    {
        if (thread.joinable())
            thread.join();
    }
}

bool OperationQueue::CancelAndWait(std::chrono::milliseconds bound)
{
    std::deque<Task> cancelled;
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Cancelled = true;
    m_Stopping = true;
    cancelled.swap(m_Waiting);
    m_Wake.notify_all();
    const bool finished = m_Idle.wait_for(lock, bound, [this] { return m_Running == 0; });
    std::vector<std::thread> threads;
    if (finished)
        threads.swap(m_Threads);
    lock.unlock();
    // Idle threads leave at once once stopping with nothing waiting.
    for (std::thread& thread : threads)
        thread.join();
    // Dropped outside the lock: an operation's captures may add to this queue as they go.
    cancelled.clear();
    return finished;
}

void OperationQueue::StopAtTearDown(std::chrono::milliseconds bound)
{
    m_TearDown.Arm(bound);
}

void OperationQueue::AddOperation(Task operation)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Cancelled)
    {
        lock.unlock();
        operation = nullptr;
        return;
    }
    m_Waiting.push_back(std::move(operation));
    // An idle thread woken for an earlier operation counts as idle until it takes it: each waiting
    // operation needs an idle thread of its own, or a long first one would hold up the second.
    if (m_Waiting.size() > m_IdleThreads && m_Threads.size() < size_t(m_MaxConcurrent))
        m_Threads.emplace_back([this] { Work(); });
    else
        m_Wake.notify_one();
}

void OperationQueue::WaitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Waiting.empty() && m_Running == 0; });
}

size_t OperationQueue::OperationCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Waiting.size() + m_Running;
}

OperationQueue* OperationQueue::Current()
{
    return t_Current;
}

void OperationQueue::Work()
{
    SetCurrentThreadName(m_Name.c_str());
    t_Current = this;
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        ++m_IdleThreads;
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Waiting.empty(); });
        --m_IdleThreads;
        if (m_Waiting.empty())
            return;
        Task operation = std::move(m_Waiting.front());
        m_Waiting.pop_front();
        ++m_Running;
        lock.unlock();
        operation();
        operation = nullptr;
        lock.lock();
        --m_Running;
        if ((m_Waiting.empty() || m_Cancelled) && m_Running == 0)
            m_Idle.notify_all();
    }
}
}
