/*
 * Checks the zone's arithmetic with plain numbers, without a scene, a body or a physics step. The
 * push test sets fields on a new zone, since PushForce reads them, while the wave and bounce tests
 * call static methods.
 */
#include "Scripts/Game/zones/ForceZone.h"

#include "Platform/ScriptRuntime/Api.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Cobblecart::ForceZone;
using ZizavEngine::Vector3;

TEST(ForceZone, ThePushIsScaledByTheClampedDistance)
{
    auto* zone = plat::do2rur::New<ForceZone>();
    EXPECT_FLOAT_EQ(5.0f, zone->strength);
    // At 90 degrees the whole force lies along y; the float cosine is not exactly zero, so x is
    // compared with a tolerance.
    zone->angle = 90.0f;
    zone->strength = 10.0f;
    const struct
    {
        bool scaled;
        float distance, expected;
    } cases[] = {{false, 50.0f, 10.0f}, {true, 0.5f, 10.0f}, {true, 4.0f, 2.5f}, {true, 300.0f, 0.1f}};
    for (const auto& c : cases)
    {
        zone->scaleByDistance = c.scaled;
        const Vector3 force = zone->PushForce(c.distance);
        EXPECT_NEAR(0.0f, force.x, 1e-5f) << c.distance;
        EXPECT_FLOAT_EQ(c.expected, force.y) << c.distance;
    }
}

TEST(ForceZone, TheAbsoluteWaveNeverReversesAndUnknownWavesAddNothing)
{
    bool reversed = false, cosineReversed = false;
    // Ten seconds cover more than one period of 6.28, so the plain cosine does turn negative,
    // which shows that these samples would catch a reversal in waves 2 and 3.
    for (float t = 0.0f; t < 10.0f; t += 0.1f)
    {
        reversed = reversed || ForceZone::WaveFactor(2, t) < 0.0f || ForceZone::WaveFactor(3, t) < 0.0f;
        cosineReversed = cosineReversed || ForceZone::WaveFactor(1, t) < 0.0f;
    }
    EXPECT_FALSE(reversed);
    EXPECT_TRUE(cosineReversed);
    EXPECT_EQ(0.0f, ForceZone::WaveFactor(4, 1.0f));
}

TEST(ForceZone, ABounceReplacesTheNormalSpeedByAtLeastTheStrength)
{
    // Moving towards the zone at 2, sideways at 1: 5 away, the sideways part kept.
    const Vector3 bounced = ForceZone::BouncedVelocity(Vector3 {1, -2, 0}, Vector3 {0, 1, 0}, 5.0f);
    EXPECT_FLOAT_EQ(1.0f, bounced.x);
    EXPECT_FLOAT_EQ(5.0f, bounced.y);
    // Faster than the strength: the normal speed is kept, turned away.
    const Vector3 fast = ForceZone::BouncedVelocity(Vector3 {0, -8, 0}, Vector3 {0, 1, 0}, 5.0f);
    EXPECT_FLOAT_EQ(8.0f, fast.y);
}
}
