/*
 * Routes time reads through one atomic pointer to the current clock, which starts at the real one.
 * Moving a manual clock stores the new time first and then runs the listeners, so a woken waiter
 * reads the time that woke it.
 */
#include "Platform/Core/Clock.h"

#include <atomic>
#include <map>
#include <mutex>
#include <time.h>

namespace plat
{
namespace
{
RealClock s_RealClock;
std::atomic<Clock*> s_Current {&s_RealClock};

std::mutex& ListenersMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::map<int, std::function<void()>>& Listeners()
{
    static std::map<int, std::function<void()>> listeners;
    return listeners;
}
int s_NextListener = 0;

void NotifyClockMoved()
{
    // Held while listeners run, so a listener must not add, remove or count listeners, or move a
    // manual clock: each would lock this mutex again.
    std::lock_guard<std::mutex> lock(ListenersMutex());
    for (const auto& [id, listener] : Listeners())
        listener();
}
}

int AddClockMovedListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(ListenersMutex());
    // Ids start at 1 and are not reused after removal, so 0 can stand for no listener.
    const int id = ++s_NextListener;
    Listeners().emplace(id, std::move(listener));
    return id;
}

void RemoveClockMovedListener(int id)
{
    std::lock_guard<std::mutex> lock(ListenersMutex());
    Listeners().erase(id);
}

int ClockMovedListenerCount()
{
    std::lock_guard<std::mutex> lock(ListenersMutex());
    return static_cast<int>(Listeners().size());
}

double RealClock::Now() const
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ManualClock::Now() const
{
    return m_Now.load(std::memory_order_acquire);
}

void ManualClock::Set(double seconds)
{
    m_Now.store(seconds, std::memory_order_release);
    NotifyClockMoved();
}

void ManualClock::Advance(double seconds)
{
    // A separate load and store, which is enough only while a single thread steps the clock.
    m_Now.store(m_Now.load(std::memory_order_relaxed) + seconds, std::memory_order_release);
    NotifyClockMoved();
}

Clock& GetClock()
{
    return *s_Current.load(std::memory_order_acquire);
}

void SetClock(Clock* clock)
{
    s_Current.store(clock != nullptr ? clock : &s_RealClock, std::memory_order_release);
}

double Now()
{
    return GetClock().Now();
}
}
