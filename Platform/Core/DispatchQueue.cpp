/*
 * Hands tasks to the main run loop or to a worker thread that a serial queue owns. Sync is built
 * on the virtual Async and IsCurrent, so it works the same for both kinds: it posts a wrapper and
 * blocks until that has run. A serial queue guards its task list and stop flag with one mutex and
 * starts its worker with the first task.
 */
#include "Platform/Core/DispatchQueue.h"

#include "Platform/Core/Process.h"
#include "Platform/Core/ThreadNaming.h"

#include <string>

namespace plat
{
namespace
{
class MainDispatchQueue final : public DispatchQueue
{
public:
    // Whichever thread first calls Main() is recorded as the main thread, so that first call must
    // come from it.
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
    // Waiting here would deadlock, since the wrapper could not start before the current task
    // returns.
    if (IsCurrent())
        Abort("dispatch_sync called on the queue it runs on");
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Async([&] {
        task();
        // Notifying under the lock keeps the waiter from returning and destroying these locals too
        // early.
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        done.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return finished; });
}

SerialDispatchQueue::SerialDispatchQueue(std::string label)
    : DispatchQueue(std::move(label))
{
}

SerialDispatchQueue::~SerialDispatchQueue()
{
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
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Tasks.push_back(std::move(task));
    if (!m_Worker.joinable())
    {
        m_Worker = std::thread([this] { Work(); });
        // Stored before m_Mutex is released; Work needs that mutex to take a task, so tasks find
        // IsCurrent() true.
        m_WorkerId.store(m_Worker.get_id());
    }
    m_Wake.notify_one();
}

bool SerialDispatchQueue::IsCurrent() const
{
    return std::this_thread::get_id() == m_WorkerId.load();
}

void SerialDispatchQueue::Work()
{
    SetCurrentThreadName(Label().c_str());
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (true)
    {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Tasks.empty(); });
        // Stopping alone does not end the loop: tasks still queued run first, and the destructor's
        // join waits for them.
        if (m_Tasks.empty())
            return;
        Task task = std::move(m_Tasks.front());
        m_Tasks.pop_front();
        // Unlocked while the task runs, so the task itself may call Async on this queue.
        lock.unlock();
        task();
        lock.lock();
    }
}
}
