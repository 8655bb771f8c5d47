/*
 * Checks that real time does not run backwards, that manual time moves only on request, and that
 * an installed clock serves the whole process.
 */
#include "Platform/Core/Clock.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlatClock, RealClockIsMonotonic)
{
    plat::RealClock clock;
    double first = clock.Now();
    EXPECT_LE(first, clock.Now());
}

TEST(PlatClock, ManualClockMovesOnlyWhenTold)
{
    plat::ManualClock clock(5.0);
    EXPECT_EQ(5.0, clock.Now());
    clock.Advance(0.25);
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
    // Needed before the local clock is destroyed, or the process would keep a dangling pointer.
    plat::SetClock(nullptr);
    EXPECT_NE(&clock, &plat::GetClock());
}
}
