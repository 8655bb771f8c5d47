#include "PlatformDependent/iPhonePlayer/PlatformTime.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace
{
// A state rather than an origin of 0.0 as "not yet", since a manual clock may well start at 0.
enum OriginState
{
    kNoOrigin,
    kStoringOrigin,
    kHasOrigin,
};
std::atomic<int> s_State {kNoOrigin};
double s_Origin = 0.0;

const PlatformClockSources kDefaultSources = {plat::GetTimeOfDay, plat::sysctl};
PlatformClockSources s_Sources = kDefaultSources;

// Any thread reads the time: the last sample and the boot time change together.
std::mutex s_ClockMutex;
plat::TimeOfDay s_LastSample {0, 0};
plat::BootTime s_BootTime {0, 0};

constexpr int64_t kBootTimeRefreshMicroseconds = 33001;

void ReadBootTime()
{
    const int name[2] = {plat::CTL_KERN, plat::KERN_BOOTTIME};
    plat::BootTime boot {};
    std::size_t length = sizeof(boot);
    if (s_Sources.sysctl(name, 2, &boot, &length, nullptr, 0) == 0 && length == sizeof(boot))
        s_BootTime = boot;
}
}

double GetPlatformTime()
{
    if (!plat::IsRealClockCurrent())
        return plat::Now();
    std::lock_guard<std::mutex> lock(s_ClockMutex);
    const plat::TimeOfDay now = s_Sources.timeOfDay();
    // In 64 bits: a gap of more than 35 minutes would wrap a 32-bit count into the fresh range.
    const int64_t elapsed = (now.seconds - s_LastSample.seconds) * 1000000 + (now.microseconds - s_LastSample.microseconds);
    if (elapsed < 0 || elapsed >= kBootTimeRefreshMicroseconds)
        ReadBootTime();
    s_LastSample = now;
    int64_t seconds = now.seconds - s_BootTime.seconds;
    int32_t microseconds = now.microseconds - s_BootTime.microseconds;
    if (microseconds < 0)
    {
        microseconds += 1000000;
        seconds -= 1;
    }
    return static_cast<double>(seconds) + static_cast<double>(microseconds) * 0.000001;
}

double GetTimeSinceStartup()
{
    double now = GetPlatformTime();
    if (s_State.load(std::memory_order_acquire) != kHasOrigin)
    {
        int expected = kNoOrigin;
        if (s_State.compare_exchange_strong(expected, kStoringOrigin, std::memory_order_acq_rel))
        {
            s_Origin = now;
            s_State.store(kHasOrigin, std::memory_order_release);
            return 0.0;
        }
        while (s_State.load(std::memory_order_acquire) != kHasOrigin)
        {
        }
    }
    return now - s_Origin;
}

void ResetTimeSinceStartup()
{
    s_State.store(kNoOrigin, std::memory_order_release);
}

PlatformClockSources& GetPlatformClockSources()
{
    return s_Sources;
}

void ResetPlatformClockForTests()
{
    std::lock_guard<std::mutex> lock(s_ClockMutex);
    s_Sources = kDefaultSources;
    s_LastSample = plat::TimeOfDay {0, 0};
    s_BootTime = plat::BootTime {0, 0};
}
