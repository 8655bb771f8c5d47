#include "Platform/Core/Clock.h"

#include <atomic>
#include <time.h>

namespace plat
{
namespace
{
RealClock s_RealClock;
std::atomic<Clock*> s_Current {&s_RealClock};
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
}

void ManualClock::Advance(double seconds)
{
    m_Now.store(m_Now.load(std::memory_order_relaxed) + seconds, std::memory_order_release);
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
