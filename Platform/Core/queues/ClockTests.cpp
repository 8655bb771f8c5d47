/*
 * Checks that the real clock does not run backwards, that a manual clock moves only by what it is
 * told, that an installed clock serves the whole process until removed, and that the boot-time
 * query accepts one name only. The boot time is compared with the system's own boot clock, so no
 * fixed value is expected.
 */
#include "Platform/Core/queues/Clock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>

namespace
{
TEST(PlatClock, RealClockIsMonotonic)
{
    plat::RealClock clock;
    double first = clock.Now();
    // Equal readings are allowed, as two calls can fall within one tick.
    EXPECT_LE(first, clock.Now());
}

TEST(PlatClock, ManualClockMovesOnlyWhenTold)
{
    plat::ManualClock clock(5.0);
    EXPECT_EQ(5.0, clock.Now());
    clock.Advance(0.25);
    // 5.0 and 0.25 have exact binary forms, so the sum can be compared for equality.
    EXPECT_EQ(5.25, clock.Now());
    clock.Set(1.0);
    EXPECT_EQ(1.0, clock.Now());
}

TEST(PlatClock, InstalledClockIsTheProcessClockUntilRemoved)
{
    plat::ManualClock clock(42.0);
    plat::SetClock(&clock);
    EXPECT_EQ(&clock, &plat::GetClock());
    EXPECT_EQ(42.0, plat::Now());
    // Must come before the local clock goes out of scope, or the process would keep a pointer to a
    // destroyed object.
    plat::SetClock(nullptr);
    EXPECT_NE(&clock, &plat::GetClock());
}

TEST(PlatClock, TheKernelQueryAnswersTheBootTimeAndRefusesEverythingElse)
{
    struct Case
    {
        const char* what;
        int name[3];
        unsigned nameLength;
        std::size_t bufferLength;
        bool writes;
        int error;
    };
    // Each refused case differs from the accepted first one in a single respect, so a failure
    // points at one check.
    const Case cases[] = {
        {"boot time", {plat::CTL_KERN, plat::KERN_BOOTTIME}, 2, sizeof(plat::BootTime), false, 0},
        {"another name", {plat::CTL_KERN, 20}, 2, sizeof(plat::BootTime), false, EINVAL},
        {"another top level", {2, plat::KERN_BOOTTIME}, 2, sizeof(plat::BootTime), false, EINVAL},
        {"a longer name", {plat::CTL_KERN, plat::KERN_BOOTTIME, 0}, 3, sizeof(plat::BootTime), false, EINVAL},
        {"a short buffer", {plat::CTL_KERN, plat::KERN_BOOTTIME}, 2, sizeof(plat::BootTime) - 1, false, ENOMEM},
        {"a new value", {plat::CTL_KERN, plat::KERN_BOOTTIME}, 2, sizeof(plat::BootTime), true, EINVAL},
    };
    for (const Case& c : cases)
    {
        // Values a successful query would overwrite; finding -1 afterwards shows that a refused
        // call left the buffer alone.
        plat::BootTime boot {-1, -1};
        std::size_t length = c.bufferLength;
        const plat::BootTime newValue {};
        // A successful call leaves errno as it was, so an old value would fail the first case.
        errno = 0;
        const int result = plat::sysctl(c.name, c.nameLength, &boot, &length, c.writes ? &newValue : nullptr, c.writes ? sizeof(newValue) : 0);
        EXPECT_EQ(c.error == 0 ? 0 : -1, result) << c.what;
        EXPECT_EQ(c.error, errno) << c.what;
        if (c.error != 0)
        {
            EXPECT_EQ(-1, boot.seconds) << c.what;
            continue;
        }
        EXPECT_EQ(sizeof(plat::BootTime), length);
        const plat::TimeOfDay now = plat::GetTimeOfDay();
        EXPECT_GT(boot.seconds, 0);
        EXPECT_LE(boot.seconds, now.seconds);
        EXPECT_GE(boot.microseconds, 0);
        EXPECT_LT(boot.microseconds, 1000000);
        // The time since boot agrees with the system's own boot clock.
        timespec sinceBoot {};
        clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
        // For a time of 100.2 s and a boot at 69.7 s this is 31 - 0.5 = 30.5 s; the microsecond
        // difference may be negative.
        const double derived = double(now.seconds - boot.seconds) + (now.microseconds - boot.microseconds) * 1e-6;
        // The clocks are read at slightly different moments, hence the tolerance.
        EXPECT_NEAR(double(sinceBoot.tv_sec) + sinceBoot.tv_nsec * 1e-9, derived, 0.05);
    }
}
}
