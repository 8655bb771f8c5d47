#include "mln/core/TaskDispatcher.h"

#include "Tessel/lang/AutoreleasePool.h"
#include "Tessel/lang/Signal.h"
#include "Tessel/lang/Thread.h"
#include "mln/core/Logging.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace mln
{

class TaskDispatcher::Impl
{
public:
    class WorkingThread : public std::enable_shared_from_this<WorkingThread>
    {
    public:
        WorkingThread(Impl& owner, bool exitWhenIdle)
            : m_exitWhenIdle(exitWhenIdle), m_owner(owner) {}
        ~WorkingThread();

        void start();
        void join();
        void doJob(std::shared_ptr<WorkingThread> self);

        std::atomic<bool> m_stop {false};
        std::atomic<bool> m_exitWhenIdle;
        std::atomic<bool> m_running {false};
        std::atomic<bool> m_busy {false};

    private:
        Impl& m_owner;
        std::thread m_thread;
    };

    Impl(bool joinOnDestruction, bool clearOnDestruction, unsigned long threadLimit, unsigned long persistentLimit)
        : m_threadLimit(threadLimit), m_persistentLimit(persistentLimit), m_joinOnDestruction(joinOnDestruction), m_clearOnDestruction(clearOnDestruction)
    {
    }

    void enqueue(std::function<void()> job);
    void clear();
    void shutdownAndWait();
    void deferredDelete();
    void onThreadExit(const std::shared_ptr<WorkingThread>& worker);
    static void joinThreads(std::vector<std::shared_ptr<WorkingThread>>& workers);
    unsigned long threadCount();

    std::deque<std::function<void()>> m_jobs;
    std::vector<std::shared_ptr<WorkingThread>> m_threads;
    std::recursive_mutex m_lock;
    lang::Signal m_workAvailable;

private:
    void startWorker();

    unsigned long m_threadLimit;
    unsigned long m_persistentLimit;
    bool m_joinOnDestruction;
    bool m_clearOnDestruction;
    bool m_shuttingDown = false;
};

TaskDispatcher::Impl::WorkingThread::~WorkingThread()
{
    if (m_running && !m_stop)
        m_stop = true;
    if (m_thread.joinable())
    {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void TaskDispatcher::Impl::WorkingThread::start()
{
    m_running = true;
    std::thread previous = std::move(m_thread);
    m_thread = std::thread(&WorkingThread::doJob, this, shared_from_this());
    if (previous.joinable())
    {
        if (previous.get_id() == std::this_thread::get_id())
            previous.detach();
        else
            previous.join();
    }
}

void TaskDispatcher::Impl::WorkingThread::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    else
        logInternalTag(2, "TaskDispatcher", "WorkingThread::join - thread not joinable");
}

void TaskDispatcher::Impl::WorkingThread::doJob(std::shared_ptr<WorkingThread> self)
{
    lang::Thread::setName("TaskDispatcher working thread");
    bool waitFirst = false;
    while (m_running)
    {
        if (waitFirst)
            m_owner.m_workAvailable.wait();
        if (m_stop)
        {
            m_running = false;
            break;
        }
        std::unique_lock<std::recursive_mutex> lock(m_owner.m_lock);
        if (m_stop)
        {
            m_running = false;
            break;
        }
        if (!m_owner.m_jobs.empty())
        {
            m_busy = true;
            std::function<void()> job = std::move(m_owner.m_jobs.front());
            m_owner.m_jobs.pop_front();
            waitFirst = m_owner.m_jobs.empty() && !m_exitWhenIdle;
            lock.unlock();
            try
            {
                lang::AutoreleasePool pool;
                job();
            }
            catch (const std::exception& e)
            {
                logInternalTag(2, "TaskDispatcher", "Got exception: %s", e.what());
            }
            m_busy = false;
        }
        else
        {
            if (m_exitWhenIdle)
            {
                m_running = false;
            }
            else
            {
                m_owner.m_workAvailable.reset();
                waitFirst = true;
            }
        }
    }
    m_owner.onThreadExit(self);
}

void TaskDispatcher::Impl::startWorker()
{
    const auto persistent = static_cast<unsigned long>(std::count_if(m_threads.begin(), m_threads.end(),
        [](const std::shared_ptr<WorkingThread>& worker) { return !worker->m_exitWhenIdle; }));
    auto worker = std::make_shared<WorkingThread>(*this, persistent >= m_persistentLimit);
    m_threads.push_back(worker);
    worker->start();
    m_workAvailable.set();
}

void TaskDispatcher::Impl::enqueue(std::function<void()> job)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_shuttingDown)
        return;
    m_jobs.push_back(std::move(job));
    if (m_threads.size() < m_threadLimit)
    {
        startWorker();
        return;
    }
    const bool someoneRunning = std::any_of(m_threads.begin(), m_threads.end(),
        [](const std::shared_ptr<WorkingThread>& worker) { return worker->m_running && !worker->m_stop; });
    if (someoneRunning)
        m_workAvailable.set();
    else
        startWorker();
}

void TaskDispatcher::Impl::clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_jobs.clear();
    m_workAvailable.set();
}

void TaskDispatcher::Impl::onThreadExit(const std::shared_ptr<WorkingThread>& worker)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto found = std::find(m_threads.begin(), m_threads.end(), worker);
    if (found != m_threads.end())
        m_threads.erase(found);
}

void TaskDispatcher::Impl::joinThreads(std::vector<std::shared_ptr<WorkingThread>>& workers)
{
    for (const std::shared_ptr<WorkingThread>& worker : workers)
        worker->join();
}

void TaskDispatcher::Impl::shutdownAndWait()
{
    std::vector<std::shared_ptr<WorkingThread>> workers;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_shuttingDown && m_threads.empty() && m_jobs.empty())
            return;
        m_shuttingDown = true;
        for (const std::shared_ptr<WorkingThread>& worker : m_threads)
            worker->m_exitWhenIdle = true;
        workers.swap(m_threads);
        m_workAvailable.set();
    }
    joinThreads(workers);
}

unsigned long TaskDispatcher::Impl::threadCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return static_cast<unsigned long>(m_threads.size());
}

void TaskDispatcher::Impl::deferredDelete()
{
    bool hasWorkers = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_shuttingDown = true;
        if (m_clearOnDestruction)
            clear();
        hasWorkers = !m_threads.empty();
    }
    if (hasWorkers && !m_joinOnDestruction)
    {
        std::thread([this] {
            lang::Thread::setName("TaskDispatcher disposal");
            shutdownAndWait();
            delete this;
        }).detach();
        return;
    }
    if (hasWorkers || m_joinOnDestruction)
        shutdownAndWait();
    delete this;
}

TaskDispatcher::TaskDispatcher(bool joinOnDestruction, bool clearOnDestruction, unsigned long threadLimit,
    unsigned long persistentLimit)
    : m_impl(new Impl(joinOnDestruction, clearOnDestruction, threadLimit, persistentLimit))
{
}

TaskDispatcher::~TaskDispatcher()
{
    m_impl->deferredDelete();
    m_impl = nullptr;
}

void TaskDispatcher::enqueue(core::ErasedCall<> job)
{
    m_impl->enqueue(std::move(job).function());
}

void TaskDispatcher::clear()
{
    m_impl->clear();
}

unsigned long TaskDispatcher::threadCount() const
{
    return m_impl->threadCount();
}

} // namespace mln
