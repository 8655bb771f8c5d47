#include "Scripts/Game/parts/WingPart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ZizavEngine::Vector3;

class WingPartTests : public ::testing::Test
{
protected:
    void SetUp() override { Cobblecart::FillWingLiftCurve(curve); }
    Cobblecart::LinearCurve curve {};
};

TEST_F(WingPartTests, TheLiftTableInterpolatesBetweenItsTenKeys)
{
    const struct
    {
        float angle, coefficient;
    } cases[] = {{-200.0f, 0.0f}, {-135.0f, -1.5f}, {-10.0f, 0.0f}, {0.0f, 0.5f}, {10.0f, 1.0f}, {27.5f, 1.25f}, {90.0f, 0.0f}, {200.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.coefficient, curve.Evaluate(c.angle)) << c.angle;
}

TEST_F(WingPartTests, ALevelWingMovingForwardPushesAtRightAnglesToTheFlow)
{
    // Unrotated, the chord is turned by (0 - 30) x 0.4 = -12 degrees: a wing moving along +x
    // meets the flow at -12 degrees.
    const Vector3 lift = Cobblecart::ComputeWingLift(curve, 0.1f, Vector3 {2.0f, 0, 0}, Vector3 {1, 0, 0}, false);
    EXPECT_NEAR(0.0f, lift.x, 1e-5f);
    EXPECT_NEAR(0.1f * 4.0f * curve.Evaluate(-12.0f), lift.y, 1e-4f);
    // The mirrored wing flips the angle's sign.
    const Vector3 mirrored = Cobblecart::ComputeWingLift(curve, 0.1f, Vector3 {2.0f, 0, 0}, Vector3 {-1, 0, 0}, true);
    EXPECT_NE(lift.y, mirrored.y);
}

TEST_F(WingPartTests, TheLiftIsCappedAtAHundred)
{
    const Vector3 lift = Cobblecart::ComputeWingLift(curve, 1.0f, Vector3 {100.0f, 0, 0}, Vector3 {1, 0, 0}, false);
    EXPECT_NEAR(Cobblecart::kMaxWingLift, std::sqrt(lift.x * lift.x + lift.y * lift.y + lift.z * lift.z), 1e-3f);
}

TEST_F(WingPartTests, NoFlowNoLiftAndAnEmptyCurveGivesNone)
{
    const Vector3 still = Cobblecart::ComputeWingLift(curve, 1.0f, Vector3 {0, 0, 0}, Vector3 {1, 0, 0}, false);
    EXPECT_EQ(0.0f, still.y);
    Cobblecart::LinearCurve empty {};
    const Vector3 none = Cobblecart::ComputeWingLift(empty, 1.0f, Vector3 {-5.0f, 0, 0}, Vector3 {1, 0, 0}, false);
    EXPECT_EQ(0.0f, none.y);
}
}
