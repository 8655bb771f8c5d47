/*
 * Checks the wing's free functions on plain vectors and flags, without building a part or a scene.
 * The fixture fills a new lift table for each test that uses it, so no test sees another's curve.
 * The cases go from the table itself to the lift computed from it, then to the cap and the zero
 * cases, and last to the fit of pieces and box.
 */
#include "Scripts/Game/flight/WingPart.h"

#include "Scripts/Engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;

// The axes of an unrotated wing. With them, flow along +x gives lift along +y.
const Vector3 kRight {1, 0, 0};
const Vector3 kForward {0, 0, 1};

class WingPartTests : public ::testing::Test
{
protected:
    void SetUp() override { Cobblecart::FillWingLiftCurve(curve); }
    Cobblecart::LinearCurve curve {};
};

TEST_F(WingPartTests, TheLiftTableInterpolatesBetweenItsThirteenKeys)
{
    EXPECT_EQ(13, curve.KeyCount());
    // Most angles between keys are midpoints: 17 lies halfway from 15 to 19, so (1.75 + 0.8) / 2 =
    // 1.275. The angles at 200 and -200 check that the ends hold their value; carrying the first
    // slope on to -200 would give about 0.089.
    const struct
    {
        float angle, coefficient;
    } cases[] = {{-200.0f, 0.0f}, {-180.0f, 0.0f}, {-135.0f, -0.2f}, {-67.5f, -0.1f}, {-10.0f, 0.0f}, {0.0f, 0.75f}, {12.5f, 1.625f}, {15.0f, 1.75f}, {17.0f, 1.275f},
        {20.5f, 0.45f}, {22.0f, 0.1f}, {90.0f, 0.0f}, {180.0f, 0.0f}, {200.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.coefficient, curve.Evaluate(c.angle), 1e-5f) << c.angle;
}

TEST_F(WingPartTests, TheLiftStandsAtRightAnglesToTheFlowWithTheSquaredSpeed)
{
    const struct
    {
        const char* what;
        Vector3 flow;
        bool mirrored;
        float coefficient;
    } cases[] = {
        // Along the wing the angle is 0: the coefficient halfway between -10 and 10.
        {"along", {2.0f, 0, 0}, false, 0.75f},
        // Against the wing: 180 degrees, no lift.
        {"against", {-2.0f, 0, 0}, false, 0.0f},
        // Falling onto the wing from above at 15 degrees below its right axis: the angle's side
        // is the sign of (flow x right).z, here +1.
        {"from above", {2.0f * std::cos(15.0f * ZizavEngine::Mathf::Deg2Rad), -2.0f * std::sin(15.0f * ZizavEngine::Mathf::Deg2Rad), 0}, false, 1.75f},
        // Mirrored, the same flow reads at -15 degrees: between -45 and -10, -0.2 x 5 / 35.
        {"mirrored", {2.0f * std::cos(15.0f * ZizavEngine::Mathf::Deg2Rad), -2.0f * std::sin(15.0f * ZizavEngine::Mathf::Deg2Rad), 0}, true, -0.2f * 5.0f / 35.0f},
    };
    for (const auto& c : cases)
    {
        const Vector3 lift = Cobblecart::ComputeWingLift(curve, 0.5f, c.flow, kRight, kForward, c.mirrored);
        // The 4 is the square of the flow's speed of 2, and 0.5 is the factor passed above. The
        // largest case is 1.75 x 0.5 x 4 = 3.5, far below the cap, so the cap can't hide a wrong
        // value.
        const Vector3 expected = Vector3Math::Cross(kForward, Vector3Math::Normalize(c.flow)) * (c.coefficient * 0.5f * 4.0f);
        EXPECT_NEAR(expected.x, lift.x, 1e-4f) << c.what;
        EXPECT_NEAR(expected.y, lift.y, 1e-4f) << c.what;
        EXPECT_NEAR(0.0f, Vector3Math::Dot(lift, c.flow), 1e-4f) << c.what;
    }
}

TEST_F(WingPartTests, VeryFastFlowIsCappedAtAHundredAndNoFlowGivesNoLift)
{
    // Uncapped this would be 0.75 x 0.8 x 10000 = 6000.
    const Vector3 lift = Cobblecart::ComputeWingLift(curve, 0.8f, Vector3 {100.0f, 0, 0}, kRight, kForward, false);
    EXPECT_NEAR(Cobblecart::kMaxWingLift, ZizavEngine::Magnitude(lift), 1e-3f);
    const Vector3 still = Cobblecart::ComputeWingLift(curve, 0.8f, Vector3 {0, 0, 0}, kRight, kForward, false);
    EXPECT_EQ(0.0f, ZizavEngine::Magnitude(still));
    // A curve without keys must read as zero lift.
    Cobblecart::LinearCurve empty {};
    EXPECT_EQ(0.0f, ZizavEngine::Magnitude(Cobblecart::ComputeWingLift(empty, 1.0f, Vector3 {-5.0f, 0, 0}, kRight, kForward, false)));
}

TEST(WingFitTests, ThePiecesAndTheBoxFollowTheJoins)
{
    // A side join brings both pieces, while a join below gives the same result as no join. Only
    // the wing joined solely from above gets the small box.
    const struct
    {
        const char* what;
        bool up, left, right, down;
        bool upper, lower;
        float centerY, sizeY;
    } cases[] = {
        {"nothing", false, false, false, false, false, true, -0.15f, 0.6f},
        {"below only", false, false, false, true, false, true, -0.15f, 0.6f},
        {"above only", true, false, false, false, true, false, 0.05f, 0.3f},
        {"left only", false, true, false, false, true, true, -0.15f, 0.6f},
        {"right only", false, false, true, false, true, true, -0.15f, 0.6f},
        {"above and below", true, false, false, true, true, true, -0.15f, 0.6f},
    };
    for (const auto& c : cases)
    {
        const Cobblecart::WingFit fit = Cobblecart::FitWing(c.up, c.left, c.right, c.down);
        EXPECT_EQ(c.upper, fit.upper) << c.what;
        EXPECT_EQ(c.lower, fit.lower) << c.what;
        EXPECT_FLOAT_EQ(c.centerY, fit.centerY) << c.what;
        EXPECT_FLOAT_EQ(c.sizeY, fit.sizeY) << c.what;
    }
}
}
