#pragma once

#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/threads/ThreadStops.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace plat
{
// Dispatch queues. Tasks of one queue run one after the other, in the order submitted.
class DispatchQueue
{
public:
    virtual ~DispatchQueue() = default;

    // The main queue: the main run loop's queue (RunLoop::Post). Its thread is the one that
    // first asks for it, so ask on the main thread before any other does.
    static DispatchQueue& Main();
    // A shared background queue.
    static DispatchQueue& Global();

    virtual void Async(Task task) = 0;
    // Runs the task on the queue and waits for it. Waiting on the queue one is running on would
    // never end: that ends the process through Abort instead.
    void Sync(Task task);
    // Whether the calling code runs as a task of this queue.
    virtual bool IsCurrent() const = 0;

    const std::string& Label() const { return m_Label; }

protected:
    explicit DispatchQueue(std::string label)
        : m_Label(std::move(label)) {}

private:
    std::string m_Label;
};

// A serial queue with its own worker thread, started with the first task. The destructor
// runs the tasks already submitted, then joins the worker.
class SerialDispatchQueue final : public DispatchQueue
{
public:
    explicit SerialDispatchQueue(std::string label);
    ~SerialDispatchQueue() override;

    void Async(Task task) override;
    bool IsCurrent() const override;

    // Cancels the tasks still waiting and waits, at most `bound`, for the running one; answers
    // whether it finished (the worker is then joined). Tasks submitted later are dropped. Not
    // from the queue's own worker.
    bool CancelAndWait(std::chrono::milliseconds bound);
    // Has the process's tear-down cancel and wait (bounded) before the allocators go: a queue
    // that is never destroyed must not free memory into them while they are.
    void StopAtTearDown(std::chrono::milliseconds bound);

private:
    void Work();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Task> m_Tasks;
    std::thread m_Worker;
    std::atomic<std::thread::id> m_WorkerId {};
    std::condition_variable m_Done;
    bool m_Stopping = false;
    bool m_Cancelled = false;
    bool m_Running = false;
    TearDownStop m_TearDown {[](void* queue, std::chrono::milliseconds bound) { return static_cast<SerialDispatchQueue*>(queue)->CancelAndWait(bound); }, this};
};
}
