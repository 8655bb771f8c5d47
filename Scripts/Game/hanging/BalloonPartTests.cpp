#include "Scripts/Game/hanging/BalloonPart.h"

#include <gtest/gtest.h>

namespace
{
// The lift holds its full force up to the speed limit along it, then weakens with the speed past
// the limit.
TEST(BalloonPart, TheLiftWeakensOnlyPastTheSpeedLimitAlongIt)
{
    const struct
    {
        float along, lift;
    } cases[] = {{0.0f, 10.0f}, {5.0f, 10.0f}, {10.0f, 10.0f}, {11.0f, 5.0f}, {15.0f, 10.0f / 6.0f}, {29.0f, 0.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.lift, Cobblecart::BalloonPart::LiftAt(10.0f, 10.0f, c.along), 1e-5f) << c.along;
}
}
