#include "PlatformDependent/iPhonePlayer/PlatformTime.h"

#include "Platform/Core/queues/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(PlatformTime, FirstCallIsZeroThenFollowsTheClock)
{
    plat::ManualClock clock(0.0);
    plat::SetClock(&clock);
    ResetTimeSinceStartup();
    EXPECT_EQ(0.0, GetTimeSinceStartup());
    clock.Advance(1.5);
    EXPECT_EQ(1.5, GetTimeSinceStartup());
    clock.Advance(0.25);
    EXPECT_EQ(1.75, GetTimeSinceStartup());
    plat::SetClock(nullptr);
    ResetTimeSinceStartup();
    EXPECT_EQ(0.0, GetTimeSinceStartup());
    EXPECT_LE(0.0, GetTimeSinceStartup());
}

// A scripted wall clock and a kernel whose boot time the test moves, as when the system's time
// is set: the boot time is read again only after 33001 us or more, or a step back.
plat::TimeOfDay s_Wall;
plat::BootTime s_Boot;
int s_BootReads;

plat::TimeOfDay ScriptedWall()
{
    return s_Wall;
}

int ScriptedSysctl(const int* name, unsigned nameLength, void* oldValue, std::size_t* oldLength, const void*, std::size_t)
{
    if (nameLength != 2 || name[0] != plat::CTL_KERN || name[1] != plat::KERN_BOOTTIME || *oldLength < sizeof(plat::BootTime))
        return -1;
    ++s_BootReads;
    *static_cast<plat::BootTime*>(oldValue) = s_Boot;
    return 0;
}

TEST(PlatformTime, TheBootTimeIsReadAgainAfter33MillisecondsOrAStepBack)
{
    ResetPlatformClockForTests();
    GetPlatformClockSources() = PlatformClockSources {ScriptedWall, ScriptedSysctl};
    s_BootReads = 0;
    struct Step
    {
        const char* what;
        plat::TimeOfDay wall;
        plat::BootTime boot;
        int reads;
        double expected;
    };
    const Step steps[] = {
        {"first call", {1000, 500000}, {900, 250000}, 1, 100.25},
        {"33000 us later", {1000, 533000}, {950, 0}, 1, 100.283},
        {"33001 us later", {1000, 566001}, {900, 700000}, 2, 99.866001},
        {"a second later, borrowing", {1001, 566001}, {900, 700000}, 3, 100.866001},
        {"the wall clock set back", {1001, 0}, {800, 0}, 4, 201.0},
        // 2^32 us later: a 32-bit count of the gap would read 0 and keep the old boot time.
        {"4294.967296 s later", {5295, 967296}, {700, 0}, 5, 4595.967296},
    };
    for (const Step& step : steps)
    {
        s_Wall = step.wall;
        s_Boot = step.boot;
        EXPECT_NEAR(step.expected, GetPlatformTime(), 1e-9) << step.what;
        EXPECT_EQ(step.reads, s_BootReads) << step.what;
    }
    ResetPlatformClockForTests();
}

// On the system's own clocks the reading is the time since boot and never goes back.
TEST(PlatformTime, TheRealReadingIsTheTimeSinceBoot)
{
    ResetPlatformClockForTests();
    timespec sinceBoot {};
    clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    const double first = GetPlatformTime();
    EXPECT_NEAR(double(sinceBoot.tv_sec) + sinceBoot.tv_nsec * 1e-9, first, 0.05);
    EXPECT_LE(first, GetPlatformTime());
}
}
