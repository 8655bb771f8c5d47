#pragma once

#include <cstdint>

// Seconds since 1970 to 100-nanosecond ticks since the year 1.
inline int64_t UnixTimeToTicks(int32_t seconds)
{
    return static_cast<int64_t>(seconds) * 10000000LL + 621355968000000000LL;
}

// The platform's monotonic clock in its own ticks.
uint64_t PlatformAbsoluteTicks();

// Platform clock ticks to nanoseconds through the platform's timebase ratio (read once).
uint64_t TicksToNanoseconds(uint64_t ticks);
