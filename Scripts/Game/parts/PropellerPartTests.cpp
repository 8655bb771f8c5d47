/*
 * Checks the propeller's static calculations on plain numbers, so no contraption, body or scene is
 * needed. The cases sit mostly on the edges where a formula changes branch: a factor of one, the
 * speed limit, the ray's ends and the wrap at 180 degrees.
 */
#include "Scripts/Game/flight/PropellerPart.h"

#include "Content/Manifest/parts/PartTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Cobblecart::AltPropellerPart;
using Cobblecart::PropellerPart;
using ZizavEngine::Vector3;
namespace PartTypes = Manifest::PartTypes;

// An unpowered part must get spin 0 and not the added 700, while half power gives 0.5 * 1000 + 700
// = 1200. Up to a factor of one the shaping changes nothing.
TEST(PropellerPart, ThePowerFactorAboveOneIsTakenToThe075PowerAndDrivesTheSpin)
{
    const struct
    {
        float factor, shaped, spin;
    } cases[] = {
        {0.0f, 0.0f, 0.0f},
        {0.5f, 0.5f, 1200.0f},
        {1.0f, 1.0f, 1700.0f},
        {10.0f, std::pow(10.0f, 0.75f), std::pow(10.0f, 0.75f) * 1000.0f + 700.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(c.shaped, PropellerPart::ShapePower(c.factor), 1e-4f) << c.factor;
        EXPECT_NEAR(c.spin, PropellerPart::SpinFor(PropellerPart::ShapePower(c.factor)), 1e-2f) << c.factor;
    }
}

TEST(PropellerPart, AtTheSpeedLimitTheForceStaysAndOneAboveItHalves)
{
    // The thrust points along x, so the velocity's x is the speed that counts. At 9 the force is
    // 10 / (9 + 1 - 5) = 2; the rows against, across and at rest have no positive share along the
    // thrust and keep the full 10.
    const Vector3 right {1, 0, 0};
    const struct
    {
        Vector3 velocity;
        float force;
    } cases[] = {
        {{5, 0, 0}, 10.0f},  // exactly the limit
        {{6, 0, 0}, 5.0f},   // limit + 1
        {{9, 0, 0}, 2.0f},   // limit + 4
        {{-9, 0, 0}, 10.0f}, // against the thrust
        {{0, 9, 0}, 10.0f},  // across it
        {{0, 0, 0}, 10.0f},  // at rest
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.force, PropellerPart::ReduceForceBySpeed(10.0f, c.velocity, right, 5.0f), 1e-4f) << c.velocity.x << "," << c.velocity.y;
}

TEST(PropellerPart, TheGroundEffectTriplesTheForceAtTheGroundAtRestAndFadesOverTheRay)
{
    EXPECT_NEAR(3.0f, PropellerPart::GroundEffect(0.0f, 0.0f), 1e-5f);
    EXPECT_NEAR(1.0f, PropellerPart::GroundEffect(0.0f, 1.0f), 1e-5f);
    EXPECT_NEAR(1.0f + 2.0f * std::pow(0.5f, 1.5f), PropellerPart::GroundEffect(0.0f, 0.5f), 1e-5f);
    // Moving toward the ground strengthens it, away from it weakens it down to nothing extra.
    EXPECT_NEAR(5.0f, PropellerPart::GroundEffect(2.0f, 0.0f), 1e-5f);
    // At k = -2 the base strength of 2 is cancelled, which leaves the plain factor of 1 even on
    // the ground.
    EXPECT_NEAR(1.0f, PropellerPart::GroundEffect(-2.0f, 0.0f), 1e-5f);
    // No hit: unchanged.
    EXPECT_NEAR(1.0f, PropellerPart::GroundEffect(2.0f, -1.0f), 1e-5f);
}

TEST(PropellerPart, AfterASwitchOffTheBladesSpinDownAndTheAngleWrapsAbove180)
{
    const float dt = 0.02f;
    const float spin = PropellerPart::DecaySpin(PropellerPart::kStopSpin);
    EXPECT_NEAR(800.0f * 0.98f, spin, 1e-3f);
    // The first step after a switch-off adds 784 * 0.02 = 15.68 degrees to 292.3, and 307.98 wraps
    // to -52.02.
    EXPECT_NEAR(292.3f + 800.0f * 0.98f * dt - 360.0f, PropellerPart::AdvanceAngle(PropellerPart::kStopAngle, spin, dt), 1e-3f);
    // Below 450 degrees per second the spin falls faster.
    EXPECT_NEAR(400.0f * 0.9f, PropellerPart::DecaySpin(400.0f), 1e-3f);
    EXPECT_NEAR(170.0f, PropellerPart::AdvanceAngle(160.0f, 500.0f, dt), 1e-3f);
    // A step of 10 degrees from 180 reaches 190 and wraps to -170; the line before ends at 170 and
    // must stay as it is.
    EXPECT_NEAR(190.0f - 360.0f, PropellerPart::AdvanceAngle(180.0f, 500.0f, dt), 1e-3f);
}

TEST(PropellerPart, TheLoopSoundFollowsThePartTypeAndTheVariantFourTakesTheAlternativeSet)
{
    EXPECT_EQ(PropellerPart::kRotorLoop, PropellerPart::LoopSoundKind(PartTypes::kRotor));
    EXPECT_EQ(PropellerPart::kPropellerLoop, PropellerPart::LoopSoundKind(PartTypes::kPropeller));
    EXPECT_EQ(PropellerPart::kOtherLoop, PropellerPart::LoopSoundKind(PartTypes::kMotorWheel));
    EXPECT_EQ(PropellerPart::kAltRotorLoop, AltPropellerPart::AltLoopSoundKind(PartTypes::kRotor, 4));
    // In the alternative set the propeller has no loop of its own and shares one with the motor
    // wheel.
    EXPECT_EQ(PropellerPart::kAltOtherLoop, AltPropellerPart::AltLoopSoundKind(PartTypes::kPropeller, 4));
    EXPECT_EQ(PropellerPart::kAltOtherLoop, AltPropellerPart::AltLoopSoundKind(PartTypes::kMotorWheel, 4));
    // Any other variant chooses as the plain class does.
    for (int type : {PartTypes::kRotor, PartTypes::kPropeller, PartTypes::kMotorWheel})
        for (int variant : {0, 1, 3, 5})
            EXPECT_EQ(PropellerPart::LoopSoundKind(type), AltPropellerPart::AltLoopSoundKind(type, variant)) << type << " " << variant;
}
}
