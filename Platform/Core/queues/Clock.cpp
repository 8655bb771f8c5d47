/*
 * Supplies the process's monotonic time through one replaceable clock, and reads the wall clock
 * and boot time straight from the system. Moving a ManualClock stores the new time and then calls
 * the registered listeners on the same thread. Installing a ManualClock affects Now() but not
 * GetTimeOfDay or sysctl.
 */
#include "Platform/Core/queues/Clock.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <time.h>

namespace plat
{
namespace
{
RealClock s_RealClock;
std::atomic<Clock*> s_Current {&s_RealClock};

// Built on first use, so a listener can be added while other files' statics are still being
// constructed.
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
    // Held while the listeners run: once RemoveClockMovedListener returns, that listener is not
    // running on another thread. A listener must not add, remove or count listeners or move a
    // manual clock, since that would lock this mutex again.
    std::lock_guard<std::mutex> lock(ListenersMutex());
    for (const auto& [id, listener] : Listeners())
        listener();
}
}

int AddClockMovedListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(ListenersMutex());
    // The first id is 1, so 0 is free to mean no listener.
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
    // Stored before the listeners are told, so a listener that reads the clock sees the new time.
    m_Now.store(seconds, std::memory_order_release);
    NotifyClockMoved();
}

void ManualClock::Advance(double seconds)
{
    // A separate load and store, which relies on one thread stepping the clock; two at once could
    // lose a step.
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

bool IsRealClockCurrent()
{
    return &GetClock() == &s_RealClock;
}

TimeOfDay GetTimeOfDay()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return TimeOfDay {static_cast<int64_t>(now.tv_sec), static_cast<int32_t>(now.tv_nsec / 1000)};
}

int sysctl(const int* name, unsigned nameLength, void* oldValue, std::size_t* oldLength, const void* newValue, std::size_t newLength)
{
    if (name == nullptr || nameLength != 2 || name[0] != CTL_KERN || name[1] != KERN_BOOTTIME || newValue != nullptr || newLength != 0 || oldLength == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    // A null buffer asks only for the size needed.
    if (oldValue == nullptr)
    {
        *oldLength = sizeof(BootTime);
        return 0;
    }
    if (*oldLength < sizeof(BootTime))
    {
        errno = ENOMEM;
        return -1;
    }
    // The boot's wall-clock time: the time of day less the time since boot, both read now.
    timespec wall {};
    timespec sinceBoot {};
    clock_gettime(CLOCK_REALTIME, &wall);
    clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    // With a wall clock of 100.2 s and 30.5 s since boot this is 70000000 - 300000 = 69700000,
    // which splits into 69 s and 700000 µs.
    int64_t micros = (static_cast<int64_t>(wall.tv_sec) - sinceBoot.tv_sec) * 1000000 + (wall.tv_nsec - sinceBoot.tv_nsec) / 1000;
    BootTime boot {static_cast<int32_t>(micros / 1000000), static_cast<int32_t>(micros % 1000000)};
    // Division rounds toward zero, so a negative total leaves a negative remainder: -300000 gives
    // 0 s and -300000 µs, which becomes -1 s and 700000 µs.
    if (boot.microseconds < 0)
    {
        boot.microseconds += 1000000;
        boot.seconds -= 1;
    }
    *static_cast<BootTime*>(oldValue) = boot;
    *oldLength = sizeof(BootTime);
    return 0;
}
}
