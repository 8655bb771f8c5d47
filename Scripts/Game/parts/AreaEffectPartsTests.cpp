#include "Scripts/Game/parts/DriveWheelPart.h"
#include "Scripts/Game/parts/TogglePart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Cobblecart::DriveWheelPart;
using Cobblecart::PulseThrusterPart;
using ZizavEngine::Vector3;

struct DriveCase
{
    float ramp, speed, maxSpeed;
    bool special;
    float expected;
};

TEST(DriveWheelPartTests, ThePushTapersTowardTheTopSpeedAndSpecialSurfacesScaleIt)
{
    const DriveCase cases[] = {
        // Standing still: the whole force, times the ramp.
        {1.0f, 0.0f, 15.0f, false, 20.0f},
        // Half the top speed either way: the force times the root of a half.
        {1.0f, 7.5f, 15.0f, false, 20.0f * std::sqrt(0.5f)},
        {1.0f, -7.5f, 15.0f, false, 20.0f * std::sqrt(0.5f)},
        // Reversed: the sign of the ramp.
        {-1.0f, 7.5f, 15.0f, false, -20.0f * std::sqrt(0.5f)},
        // At the top speed nothing is left.
        {1.0f, 15.0f, 15.0f, false, 0.0f},
        // On a special surface: a quarter at rest, plus half the forward share of the top speed.
        {1.0f, 0.0f, 15.0f, true, 20.0f * 0.25f},
        {1.0f, 7.5f, 15.0f, true, 20.0f * std::sqrt(0.5f) * 0.5f},
        {1.0f, -7.5f, 15.0f, true, 20.0f * std::sqrt(0.5f) * 0.25f},
    };
    for (const DriveCase& c : cases)
        EXPECT_NEAR(c.expected, DriveWheelPart::ForceAt(c.ramp, 20.0f, c.speed, c.maxSpeed, c.special), 1e-4f) << c.ramp << " " << c.speed << " " << c.special;
}

TEST(DriveWheelPartTests, SwitchingOnRampsUpOverOneSecondAsTheFourTenthsPower)
{
    EXPECT_FLOAT_EQ(0.0f, DriveWheelPart::RampAt(0.0f));
    EXPECT_NEAR(std::pow(0.25f, 0.4f), DriveWheelPart::RampAt(0.25f), 1e-6f);
    EXPECT_NEAR(std::pow(0.5f, 0.4f), DriveWheelPart::RampAt(0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, DriveWheelPart::RampAt(1.0f));
    EXPECT_FLOAT_EQ(1.0f, DriveWheelPart::RampAt(3.0f));
}

TEST(PulseThrusterPartTests, StrokesQuickenWithPowerAndHalveTheirForceWithoutTheComponentsFlag)
{
    // Power 16: 16^0.75 = 8, a fifty-sixth of a second, eight times the force (four off the flag).
    EXPECT_NEAR(1.0f / 56.0f, PulseThrusterPart::StrokePeriodFor(16.0f), 1e-6f);
    EXPECT_NEAR(80.0f, PulseThrusterPart::StrokeForceFor(16.0f, true, 10.0f), 1e-3f);
    EXPECT_NEAR(40.0f, PulseThrusterPart::StrokeForceFor(16.0f, false, 10.0f), 1e-3f);
    // Power one half: no exponent, two sevenths of a second.
    EXPECT_NEAR(2.0f / 7.0f, PulseThrusterPart::StrokePeriodFor(0.5f), 1e-6f);
    EXPECT_NEAR(5.0f, PulseThrusterPart::StrokeForceFor(0.5f, true, 10.0f), 1e-6f);
    // No power: a stroke never ends and pushes with nothing.
    EXPECT_TRUE(std::isinf(PulseThrusterPart::StrokePeriodFor(0.0f)));
    EXPECT_EQ(0.0f, PulseThrusterPart::StrokeForceFor(0.0f, true, 10.0f));
}

TEST(PulseThrusterPartTests, AirDampingOpposesMotionAlongTheUpAxisClampedToSixty)
{
    const Vector3 up {0, 1, 0};
    const Vector3 right {1, 0, 0};
    // Speed 10 along up: 100, clamped to 60; the sign the step takes from v x right opposes it.
    const Vector3 rising {0, 10, 0};
    EXPECT_FLOAT_EQ(-60.0f, PulseThrusterPart::DampingFor(up, rising, 1.0f, -1.0f));
    EXPECT_FLOAT_EQ(60.0f, PulseThrusterPart::DampingFor(up, Vector3 {0, -10, 0}, 1.0f, 1.0f));
    // Speed 3 along up: 9; the right axis takes half the square of its share.
    EXPECT_FLOAT_EQ(-9.0f, PulseThrusterPart::DampingFor(up, Vector3 {0, 3, 0}, 1.0f, -1.0f));
    EXPECT_FLOAT_EQ(4.5f, PulseThrusterPart::DampingFor(right, Vector3 {3, 0, 0}, 0.5f, 1.0f));
    // Motion across an axis is not damped along it; a body at rest gets nothing.
    EXPECT_FLOAT_EQ(0.0f, PulseThrusterPart::DampingFor(up, Vector3 {3, 0, 0}, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(0.0f, PulseThrusterPart::DampingFor(up, Vector3 {0, 0, 0}, 1.0f, 1.0f));
}
}
