/*
 * Runs submitted tasks in order, either on the main run loop or on a worker thread that a
 * SerialDispatchQueue starts with its first task. Async queues the task and wakes the worker, and
 * Sync builds on Async by waiting until the task has run or been dropped. m_Mutex guards the
 * serial queue's tasks and flags, but tasks run and are destroyed with it released, so they may
 * submit more work to the same queue.
 */
#include "Platform/Core/queues/DispatchQueue.h"

#include "Platform/Core/Process.h"
#include "Platform/Core/threads/ThreadNaming.h"
#include "Platform/Core/threads/ThreadStops.h"

#include <memory>
#include <string>

namespace plat
{
namespace
{
class MainDispatchQueue final : public DispatchQueue
{
public:
    MainDispatchQueue()
        : DispatchQueue("main-queue"), m_MainThread(std::this_thread::get_id()) {}
    void Async(Task task) override { RunLoop::Main().Post(std::move(task)); }
    bool IsCurrent() const override { return std::this_thread::get_id() == m_MainThread; }

private:
    std::thread::id m_MainThread;
};
}

DispatchQueue& DispatchQueue::Main()
{
    // Never deleted, so the queue stays usable while other statics are being destroyed at exit.
    static MainDispatchQueue* queue = new MainDispatchQueue();
    return *queue;
}

DispatchQueue& DispatchQueue::Global()
{
    static SerialDispatchQueue* queue = new SerialDispatchQueue("global-queue");
    return *queue;
}

void DispatchQueue::Sync(Task task)
{
    if (IsCurrent())
        Abort("dispatch_sync called on the queue it runs on");
    // Signalled when the task has run, or when the queue drops it unrun (cancelled at exit).
    struct Waiter
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        void Finish()
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
            done.notify_one();
        }
    };
    struct Guard
    {
        std::shared_ptr<Waiter> waiter;
        ~Guard() { waiter->Finish(); }
    };
    // Shared, because the task's side still touches the waiter after the flag is set, when Sync
    // may already have returned.
    auto waiter = std::make_shared<Waiter>();
    std::shared_ptr<Guard> guard(new Guard {waiter});
    // The guard is moved in so that Sync keeps no copy; otherwise dropping the task would not
    // destroy the guard and the wait would never end. The task can be captured by reference
    // because Sync outlasts its run.
    Async([&task, waiter, guard = std::move(guard)] {
        task();
        waiter->Finish();
    });
    std::unique_lock<std::mutex> lock(waiter->mutex);
    waiter->done.wait(lock, [&] { return waiter->finished; });
}

SerialDispatchQueue::SerialDispatchQueue(std::string label)
    : DispatchQueue(std::move(label))
{
}

SerialDispatchQueue::~SerialDispatchQueue()
{
    // Comes first, so that the tear-down no longer holds a stop for a queue that is going away.
    m_TearDown.Disarm();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_one();
    if (m_Worker.joinable())
        m_Worker.join();
}

void SerialDispatchQueue::Async(Task task)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Cancelled)
    {
        lock.unlock();
        // Destroyed after unlocking, since its captures may call this queue as they go.
        task = nullptr;
        return;
    }
    m_Tasks.push_back(std::move(task));
    if (!m_Worker.joinable())
    {
        // The new worker needs the mutex held here before it can take a task, so m_WorkerId is set
        // by the time any task asks IsCurrent.
        m_Worker = std::thread([this] { Work(); });
        m_WorkerId.store(m_Worker.get_id());
    }
    m_Wake.notify_one();
}

bool SerialDispatchQueue::CancelAndWait(std::chrono::milliseconds bound)
{
    std::deque<Task> cancelled;
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Cancelled = true;
    m_Stopping = true;
    cancelled.swap(m_Tasks);
    m_Wake.notify_one();
    // The wait releases the mutex, so the running task can finish; anything it submits meanwhile
    // is dropped.
    const bool finished = m_Done.wait_for(lock, bound, [this] { return !m_Running; });
    std::thread worker;
    // On a timeout the worker stays in m_Worker, and the destructor joins it later.
    if (finished)
        worker.swap(m_Worker);
    lock.unlock();
    // With nothing waiting, a stopping worker leaves at once.
    if (worker.joinable())
        worker.join();
    // Dropped outside the lock: a task's captures may submit to this queue as they go.
    cancelled.clear();
    return finished;
}

void SerialDispatchQueue::StopAtTearDown(std::chrono::milliseconds bound)
{
    m_TearDown.Arm(bound);
}

bool SerialDispatchQueue::IsCurrent() const
{
    // Before the first task the stored id is the default one, which matches no running thread.
    return std::this_thread::get_id() == m_WorkerId.load();
}

void SerialDispatchQueue::Work()
{
    SetCurrentThreadName(Label().c_str());
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (true)
    {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Tasks.empty(); });
        // Empty here means the queue is stopping; while tasks remain the loop goes on, which is
        // how the destructor gets the submitted ones run.
        if (m_Tasks.empty())
            return;
        Task task = std::move(m_Tasks.front());
        m_Tasks.pop_front();
        m_Running = true;
        lock.unlock();
        task();
        // Frees the captures before m_Running is cleared, so a CancelAndWait that succeeds has
        // waited for their destructors too.
        task = nullptr;
        lock.lock();
        m_Running = false;
        m_Done.notify_all();
    }
}
}
