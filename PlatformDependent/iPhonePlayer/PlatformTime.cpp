#include "PlatformDependent/iPhonePlayer/PlatformTime.h"

#include "Platform/Core/Clock.h"

#include <atomic>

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
}

double GetTimeSinceStartup()
{
    double now = plat::Now();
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
