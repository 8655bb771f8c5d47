/*
 * Reads the monotonic clock as a nanosecond count and converts ticks by a ratio, here 1 to 1.
 */
#include "Runtime/Misc/TimeUtility.h"

#include <time.h>

namespace
{
struct Timebase
{
    uint64_t numerator;
    uint64_t denominator;
};

// The monotonic clock of this platform already counts nanoseconds.
Timebase ReadTimebase()
{
    return Timebase {1, 1};
}
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    static const Timebase timebase = ReadTimebase();
    return ticks * timebase.numerator / timebase.denominator;
}

uint64_t PlatformAbsoluteTicks()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For 3 seconds and 5 nanoseconds this gives 3000000005.
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}
