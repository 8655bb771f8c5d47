#include "PlatformDependent/iPhonePlayer/PlatformTime.h"

#include "Platform/Core/Clock.h"

#include <gtest/gtest.h>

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
}
