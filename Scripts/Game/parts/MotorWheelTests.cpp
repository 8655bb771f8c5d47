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
}
