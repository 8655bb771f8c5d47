/*
 * Checks three static functions of the rocket against small tables: thrust by time, thrust by
 * speed, and the sides that take a joint. They are called with plain numbers, so no part, body or
 * scene is set up.
 */
#include "Scripts/Game/hanging/RocketPart.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::RocketPart;
using ZizavEngine::Vector3;

TEST(RocketPart, NoThrustOnTheFuseFullThrustOnTheBurnThenALinearFade)
{
    // The defaults: fuse 1 s, burn 2 s, fade 0.5 s.
    const struct
    {
        // The fade starts at 1 + 2 = 3 s, so 3.25 is halfway through its 0.5 s and gives 0.5. The
        // moments 1.0 and 3.0 both still count as full thrust.
        float t, power;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.99f, 0.0f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {3.0f, 1.0f}, {3.25f, 0.5f}, {3.45f, 0.1f}, {3.5f, 0.0f}, {9.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.power, RocketPart::PowerAt(c.t, 1.0f, 2.0f, 0.5f), 1e-4f) << c.t;
}

TEST(RocketPart, MovingAlongTheThrustFasterThanTheLimitWeakensItAndMovingAgainstItDoesNot)
{
    const Vector3 up {0, 1, 0};
    const struct
    {
        Vector3 velocity;
        // Past the limit the force is divided by speed along the thrust + 1 - limit. At the limit
        // that divisor is 1, so the force does not jump there.
        float limit, force;
    } cases[] = {
        {{0, 2, 0}, 5.0f, 10.0f},                        // below the limit
        {{0, 7, 0}, 5.0f, 10.0f / (7.0f + 1.0f - 5.0f)}, // above it, straight along
        {{0, -9, 0}, 5.0f, 10.0f},                       // against the thrust
        {{9, 0, 0}, 5.0f, 10.0f},                        // across it
        {{0, 0, 0}, 0.0f, 10.0f},                        // at rest
        {{0, 3, 0}, 0.0f, 10.0f / 4.0f},                 // no limit: any speed along weakens it
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.force, RocketPart::LimitThrustBySpeed(10.0f, c.velocity, up, c.limit), 1e-4f) << c.velocity.x << "," << c.velocity.y << " limit " << c.limit;
}

TEST(RocketPart, ItJoinsAboveAndBelowOnly)
{
    EXPECT_FALSE(RocketPart::AcceptsSide(0));
    EXPECT_TRUE(RocketPart::AcceptsSide(1));
    EXPECT_FALSE(RocketPart::AcceptsSide(2));
    EXPECT_TRUE(RocketPart::AcceptsSide(3));
}
}
