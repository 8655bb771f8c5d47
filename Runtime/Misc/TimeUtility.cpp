#include "Runtime/Misc/TimeUtility.h"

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
