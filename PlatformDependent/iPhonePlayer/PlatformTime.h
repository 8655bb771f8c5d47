#pragma once

#include "Platform/Core/queues/Clock.h"

#include <cstddef>

// Seconds since the device booted: the wall clock less the kernel's boot time, the boot time
// read again whenever 33 ms or more passed since the last reading, or the wall clock stepped
// back. While a manual clock is installed, its reading instead.
double GetPlatformTime();

// Seconds since the first call (which answers exactly 0.0), on GetPlatformTime.
double GetTimeSinceStartup();

// Forgets the origin, so the next call answers 0.0 again (tests that install a clock).
void ResetTimeSinceStartup();

// Where GetPlatformTime reads the wall clock and the kernel; replaceable, for tests. Reset also
// forgets the last sample and boot time.
struct PlatformClockSources
{
    plat::TimeOfDay (*timeOfDay)();
    int (*sysctl)(const int* name, unsigned nameLength, void* oldValue, std::size_t* oldLength, const void* newValue, std::size_t newLength);
};
PlatformClockSources& GetPlatformClockSources();
void ResetPlatformClockForTests();
