/*
 * Serves input events, timers and main-queue tasks from three containers guarded by one mutex. A
 * turn first records how many inputs and tasks are queued and the last timer number handed out,
 * then passes these limits to RunInputs, FireTimers and RunTasks, so work added by a callback
 * cannot lengthen the turn. Callbacks run with the mutex released, which lets them call back into
 * the loop. Timers are judged against Now(), so the current clock decides what is due.
 */
#include "Platform/Core/queues/RunLoop.h"

#include "Platform/Core/queues/Clock.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace plat
{
const char* const kRunLoopDefaultMode = "kCFRunLoopDefaultMode";
const char* const kRunLoopCommonModes = "kCFRunLoopCommonModes";

struct RunLoop::State
{
    mutable std::mutex mutex;
    std::deque<Task> tasks;
    std::deque<Task> inputs;
    std::vector<std::shared_ptr<RunLoopTimer>> timers;
    // Numbers the timers as they are added. Starting at 1 makes the limit `nextSequence - 1` zero
    // before the first timer, which admits none.
    uint64_t nextSequence = 1;
};

// An interval that is not above zero is stored as 0, which makes the timer a one-shot.
RunLoopTimer::RunLoopTimer(double fireDate, double interval, Task action)
    : m_FireDate(fireDate), m_Interval(interval > 0.0 ? interval : 0.0), m_Action(std::move(action))
{
}

RunLoop::RunLoop()
    : m_State(new State)
{
}

RunLoop& RunLoop::Main()
{
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::Post(Task task)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->tasks.push_back(std::move(task));
}

void RunLoop::PostInput(Task event)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->inputs.push_back(std::move(event));
}

void RunLoop::AddTimer(const std::shared_ptr<RunLoopTimer>& timer, const char* mode)
{
    if (timer == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_State->mutex);
    // Stamped under the same lock that a turn takes to read its limit, so a timer added by a
    // callback is numbered above that limit and waits.
    timer->m_Sequence = m_State->nextSequence++;
    timer->m_Mode = mode != nullptr ? mode : kRunLoopDefaultMode;
    m_State->timers.push_back(timer);
}

void RunLoop::PerformAfterDelay(double seconds, Task task)
{
    AddTimer(std::make_shared<RunLoopTimer>(Now() + seconds, 0.0, std::move(task)), kRunLoopDefaultMode);
}

namespace
{
bool InMode(const std::string& timerMode, const char* mode)
{
    // Compares the text, not the pointers, so a caller may pass any string with the mode's name.
    return timerMode == kRunLoopCommonModes || timerMode == mode;
}
}

size_t RunLoop::RunInputs(size_t count)
{
    size_t ran = 0;
    for (; ran < count; ++ran)
    {
        Task event;
        {
            std::lock_guard<std::mutex> lock(m_State->mutex);
            // The queue can be shorter than the count taken earlier, for instance when an event
            // calls Reset or runs the loop itself.
            if (m_State->inputs.empty())
                break;
            event = std::move(m_State->inputs.front());
            m_State->inputs.pop_front();
        }
        event();
    }
    return ran;
}

size_t RunLoop::FireTimers(const char* mode, uint64_t lastSequence)
{
    double now = Now();
    // Owning pointers keep these timers alive through the pass even if an action calls Reset.
    std::vector<std::shared_ptr<RunLoopTimer>> due;
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        for (const auto& timer : m_State->timers)
        {
            if (timer->m_Valid && timer->m_Sequence <= lastSequence && timer->m_FireDate <= now && InMode(timer->m_Mode, mode))
                due.push_back(timer);
        }
    }
    // Stable, so timers with equal fire dates run in the order they were added.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->m_FireDate < b->m_FireDate; });
    size_t fired = 0;
    for (const auto& timer : due)
    {
        // An earlier action in this pass may have invalidated this timer.
        if (!timer->m_Valid)
            continue;
        // Rescheduled or retired before its action runs, so that an action which runs the loop
        // again does not find the same date still due.
        if (timer->m_Interval > 0.0)
        {
            // Steps over all missed dates, so a late timer fires once: due at 101.5 with interval
            // 0.5 and now 103.0, it ends at 103.5.
            while (timer->m_FireDate <= now)
                timer->m_FireDate += timer->m_Interval;
        }
        else
            timer->m_Valid = false;
        Task action = timer->m_Action;
        action();
        ++fired;
    }
    std::lock_guard<std::mutex> lock(m_State->mutex);
    auto& timers = m_State->timers;
    // Sweeps out both the one-shots that just fired and timers invalidated from outside.
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return !t->m_Valid; }), timers.end());
    return fired;
}

size_t RunLoop::RunTasks(size_t count)
{
    size_t ran = 0;
    for (; ran < count; ++ran)
    {
        Task task;
        {
            std::lock_guard<std::mutex> lock(m_State->mutex);
            if (m_State->tasks.empty())
                break;
            task = std::move(m_State->tasks.front());
            m_State->tasks.pop_front();
        }
        task();
    }
    return ran;
}

bool RunLoop::RunTurn(const char* mode)
{
    size_t inputs = 0;
    size_t tasks = 0;
    uint64_t lastTimer = 0;
    {
        // All three limits are read under one lock, before anything runs, so they describe the
        // same moment.
        std::lock_guard<std::mutex> lock(m_State->mutex);
        inputs = m_State->inputs.size();
        tasks = m_State->tasks.size();
        lastTimer = m_State->nextSequence - 1;
    }
    size_t ran = RunInputs(inputs);
    ran += FireTimers(mode, lastTimer);
    ran += RunTasks(tasks);
    return ran > 0;
}

size_t RunLoop::RunInMode(const char* mode, double untilDate)
{
    // Nothing waits here, so the date only bounds a wait that never happens.
    (void)untilDate;
    uint64_t lastTimer = 0;
    size_t inputs = 0;
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        inputs = m_State->inputs.size();
        lastTimer = m_State->nextSequence - 1;
    }
    size_t handled = RunInputs(inputs);
    // Timers that fire here are left out of the answer, which counts input events alone.
    FireTimers(mode, lastTimer);
    return handled;
}

int RunLoop::RunUntilIdle(int maxTurns)
{
    int ran = 0;
    // The limit ends the loop when work keeps queuing more work; the final turn that runs nothing
    // is not counted.
    while (ran < maxTurns && RunTurn())
        ++ran;
    return ran;
}

size_t RunLoop::PendingTaskCount() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->tasks.size();
}

size_t RunLoop::PendingInputCount() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->inputs.size();
}

size_t RunLoop::TimerCount() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    size_t count = 0;
    // An invalidated timer stays in the list until the next FireTimers sweep, so the flag is
    // counted rather than the list's size.
    for (const auto& timer : m_State->timers)
        count += timer->m_Valid ? 1 : 0;
    return count;
}

// Leaves the timer numbering running, so a timer added after a Reset in mid-turn is still above
// that turn's limit.
void RunLoop::Reset()
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->tasks.clear();
    m_State->inputs.clear();
    m_State->timers.clear();
}
}
