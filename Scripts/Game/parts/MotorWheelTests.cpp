#include "Scripts/Game/parts/MotorWheel.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::MotorWheel;

// The push tapers with the square root of the speed's share of the top speed, the same whether
// the ground runs forwards or backwards under the wheel (a reversed drive, or a machine pushed
// back), and whichever way the drive pushes.
TEST(MotorWheel, TheDriveForceTapersTowardsTheTopSpeedInEitherDirection)
{
    const struct
    {
        float ramp, speed, force;
    } cases[] = {
        {1.0f, 0.0f, 100.0f},
        {1.0f, 11.25f, 50.0f},
        {1.0f, -11.25f, 50.0f},
        {-1.0f, -11.25f, -50.0f},
        {-1.0f, 11.25f, -50.0f},
        {0.5f, -3.75f, 43.30127f},
        {1.0f, -14.985f, 3.1622777f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.force, MotorWheel::DriveForceAt(c.ramp, 100.0f, c.speed, MotorWheel::kTopSpeed), 1e-3f) << c.ramp << " at " << c.speed;
}

// The hub turns by the spin less the wheel's own turn, so that it shows the spin in the world;
// the spokes rock 8 degrees either way at twice the spin's frequency.
TEST(MotorWheel, TheHubShowsTheSpinAndTheSpokesRockAtTwiceItsFrequency)
{
    const struct
    {
        float spin, z, hub, wobble;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {45.0f, 0.0f, 45.0f, 8.0f},
        {45.0f, 30.0f, 15.0f, -22.0f},
        {90.0f, 0.0f, 90.0f, 0.0f},
        {135.0f, 10.0f, 125.0f, -18.0f},
        {-45.0f, 0.0f, -45.0f, -8.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(c.hub, MotorWheel::HubAngle(c.spin, c.z), 1e-4f) << c.spin << " " << c.z;
        EXPECT_NEAR(c.wobble, MotorWheel::WobbleAngle(c.spin, c.z), 1e-4f) << c.spin << " " << c.z;
    }
}
}
