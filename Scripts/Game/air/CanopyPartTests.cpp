/*
 * Checks the canopy's drag and pose functions against tables of worked cases, calling them
 * directly so that no scene or body is needed.
 */
#include "Scripts/Game/air/CanopyPart.h"

#include <gtest/gtest.h>

namespace
{
using ZizavEngine::Vector3;

const Vector3 kUp {0, 1, 0};
const Vector3 kRight {1, 0, 0};

// The axes are the unrotated ones, so drag.x answers vertical motion and drag.y horizontal. At 20
// forward the side force would be 400 / 2 = 200, which the limit cuts to 60.
TEST(CanopyDragTests, TheDragGrowsWithTheSquaredSpeedAgainstTheMotionAndIsHeldAtSixty)
{
    const struct
    {
        const char* what;
        Vector3 velocity;
        float alongUp, alongRight;
    } cases[] = {
        {"rising at 5", {0, 5, 0}, -25.0f, 0.0f},
        {"rising at 10, held", {0, 10, 0}, -60.0f, 0.0f},
        {"falling at 5", {0, -5, 0}, 25.0f, 0.0f},
        // Along right: half the force of the same motion along up.
        {"forward at 5", {5, 0, 0}, 0.0f, -12.5f},
        {"backward at 5", {-5, 0, 0}, 0.0f, 12.5f},
        {"forward at 20, held", {20, 0, 0}, 0.0f, -60.0f},
        {"still", {0, 0, 0}, 0.0f, 0.0f},
        // At 45 degrees each component is the speed x cos 45: 3 x 3 / 2 = 4.5 up, half along right.
        {"diagonal", {3, 3, 0}, -9.0f, -4.5f},
    };
    for (const auto& c : cases)
    {
        const ZizavEngine::Vector2 drag = Cobblecart::CanopyDrag(c.velocity, kUp, kRight);
        EXPECT_NEAR(c.alongUp, drag.x, 1e-3f) << c.what;
        EXPECT_NEAR(c.alongRight, drag.y, 1e-3f) << c.what;
    }
}

// The expected y is the point between 0.25 and -0.05 less the sinking: halfway that point is 0.1,
// and at the closed end the sum is -0.05 - 0.45 = -0.5. The end of closing and the start of
// opening share their numbers apart from the push.
TEST(CanopyPoseTests, ClosingNarrowsAndStretchesTheCanopyOpeningTakesItBack)
{
    const Vector3 open {0, 0.25f, -0.1f};
    const Vector3 closed {0, -0.05f, -0.1f};
    const struct
    {
        const char* what;
        bool closing;
        float p;
        float y, scaleX, scaleY, push;
    } cases[] = {
        {"closing starts open", true, 0.0f, 0.25f, 1.0f, 1.0f, 1.0f},
        // Halfway: g = 1/8; x = 7/8 + 0.05, y = 1 + 1/8, lowered by 0.45 / 8.
        {"closing halfway", true, 0.5f, 0.1f - 0.45f / 8.0f, 0.875f + 0.05f, 1.125f, 1.0f},
        {"closing ends closed and stretched", true, 1.0f, -0.05f - 0.45f, 0.4f, 2.0f, 1.0f},
        {"opening starts stretched", false, 0.0f, -0.05f - 0.45f, 0.4f, 2.0f, -0.2f},
        // Halfway: g = 1/64.
        {"opening halfway", false, 0.5f, 0.1f + (1.0f - 1.0f / 64.0f) * -0.45f, 1.0f / 64.0f + (63.0f / 64.0f) * 0.4f, 2.0f - 1.0f / 64.0f, -0.2f},
        {"opening ends open", false, 1.0f, 0.25f, 1.0f, 1.0f, -0.2f},
    };
    for (const auto& c : cases)
    {
        const Cobblecart::CanopyPose pose = Cobblecart::CanopyPoseAt(c.closing, c.p, open, closed, 1.0f, 0.7f);
        EXPECT_NEAR(c.y, pose.position.y, 1e-5f) << c.what;
        // Both end positions have the same z, so it must not change with p.
        EXPECT_NEAR(-0.1f, pose.position.z, 1e-6f) << c.what;
        EXPECT_NEAR(c.scaleX, pose.scale.x, 1e-5f) << c.what;
        EXPECT_NEAR(c.scaleY, pose.scale.y, 1e-5f) << c.what;
        // Compared exactly, since the z scale is passed through and the push factor is a constant,
        // with no rounding in between.
        EXPECT_EQ(0.7f, pose.scale.z) << c.what;
        EXPECT_EQ(c.push, pose.pushFactor) << c.what;
    }
}
}
