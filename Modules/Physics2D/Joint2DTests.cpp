/*
 * Builds small scenes of boxes and hinges, steps the world and compares the outcome with values
 * worked out by hand. The fixture's helper makes a hinge that is live at once, and the later
 * suites build on the same fixture. Between them the cases cover anchors, limits, motors, breaking
 * by force and torque, repair of bad values, loading of former data and the reference angle. Since
 * many setters re-create the Box2D joint, the cases fetch that joint again instead of keeping it
 * across a change.
 */
#include "Modules/Physics2D/Physics2DTesting.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class Joint2DTests : public Physics2DTests
{
protected:
    HingeJoint2D& Hinge(BoxCollider2D& box)
    {
        HingeJoint2D& hinge = AddComponentOf<HingeJoint2D>(box.GetGameObject());
        // Reset comes first, so that RecreateJoint builds the Box2D joint from reset values.
        hinge.Reset();
        hinge.RecreateJoint(true);
        return hinge;
    }
};

TEST_F(Joint2DTests, AHingeToTheGroundHoldsItsAnchorWhereItWas)
{
    BoxCollider2D& arm = Box("Arm", Vector3f(2, 3, 0), Vector2f(2, 0.2f), Rigidbody2D::kDynamic);
    HingeJoint2D& hinge = Hinge(arm);
    // The arm is 2 long and centred on (2, 3), so the local anchor (-1, 0) is its left end: 2 - 1
    // = 1 gives the world point (1, 3).
    hinge.SetAnchor(Vector2f(-1, 0));
    ASSERT_NE(nullptr, hinge.GetBox2DJoint());
    // Auto-configured: the connected anchor is the anchor's world point.
    EXPECT_NEAR(1.0f, hinge.GetConnectedAnchor().x, 1e-5f);
    EXPECT_NEAR(3.0f, hinge.GetConnectedAnchor().y, 1e-5f);
    Steps(100);
    // The arm swings down about (1, 3): its far end stays two units away.
    const b2Vec2 anchor = hinge.GetBox2DJoint()->GetAnchorB();
    EXPECT_NEAR(1.0f, anchor.x, 0.02f);
    EXPECT_NEAR(3.0f, anchor.y, 0.02f);
    const Vector3f centre = arm.GetGameObject().GetTransform().GetPosition();
    // The centre began at (2, 3), one unit from the pivot, and a rigid swing keeps that distance.
    EXPECT_NEAR(1.0f, std::hypot(centre.x - 1.0f, centre.y - 3.0f), 0.02f);
    EXPECT_LT(centre.y, 3.0f);

    // Re-created by a transform change, it holds the arm where it hangs.
    ASSERT_NE(nullptr, hinge.GetBox2DJoint());
    // Only y grows, and the anchor's y is 0, so the pivot stays at the arm's end and (1, 3) is
    // still the expected point.
    arm.GetGameObject().GetTransform().SetLocalScale(Vector3f(1, 1.5f, 1));
    Steps(20);
    EXPECT_NEAR(1.0f, hinge.GetConnectedAnchor().x, 0.02f);
    EXPECT_NEAR(3.0f, hinge.GetConnectedAnchor().y, 0.02f);
    // Anchor A is the arm's side and anchor B the ground's, so this shows that the arm itself
    // still meets the pivot.
    EXPECT_NEAR(1.0f, hinge.GetBox2DJoint()->GetAnchorA().x, 0.02f);
    EXPECT_NEAR(3.0f, hinge.GetBox2DJoint()->GetAnchorA().y, 0.02f);
}

TEST_F(Joint2DTests, LimitsAreOrderedAndInRadiansAndTheMotorTurnsTheBody)
{
    BoxCollider2D& arm = Box("Arm", Vector3f(0, 0, 0), Vector2f(2, 0.2f), Rigidbody2D::kDynamic);
    // Without gravity only the motor turns the arm.
    BodyOf(arm).SetGravityScale(0.0f);
    HingeJoint2D& hinge = Hinge(arm);
    JointAngleLimits2D limits;
    // Given the wrong way round on purpose: the joint must get -90 as its lower limit and 90 as
    // its upper one. The factor 0.017453292 is pi / 180.
    limits.m_LowerAngle = 90;
    limits.m_UpperAngle = -90;
    hinge.SetLimits(limits);
    EXPECT_TRUE(hinge.GetUseLimits());
    // Taken only after SetLimits, because a reference from before it could point at a destroyed
    // joint.
    b2RevoluteJoint& joint = *static_cast<b2RevoluteJoint*>(hinge.GetBox2DJoint());
    EXPECT_TRUE(joint.IsLimitEnabled());
    EXPECT_FLOAT_EQ(-90.0f * 0.017453292f, joint.GetLowerLimit());
    EXPECT_FLOAT_EQ(90.0f * 0.017453292f, joint.GetUpperLimit());

    JointMotor2D motor;
    // Twice the largest speed the hinge keeps, so it reads back as 1000000.
    motor.m_MotorSpeed = 2000000.0f;
    motor.m_MaximumMotorForce = 1000.0f;
    hinge.SetMotor(motor);
    EXPECT_EQ(1000000.0f, hinge.GetMotor().m_MotorSpeed);
    motor.m_MotorSpeed = 90.0f;
    hinge.SetMotor(motor);
    Steps(100);
    // The joint's angle is the ground's turn against the arm's: driven up to its upper limit of
    // 90 degrees, the arm itself has turned by -90.
    EXPECT_NEAR(-90.0f * 0.017453292f, BodyOf(arm).GetBody()->GetAngle(), 0.05f);
}

TEST_F(Joint2DTests, JointsBreakPastTheirForceWithAMessageAndTheyConnectToItselfOnlyWithAWarning)
{
    BoxCollider2D& weight = Box("Weight", Vector3f(0, 0, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    BodyOf(weight).SetMass(10.0f);
    HingeJoint2D& hinge = Hinge(weight);
    // The load is 10 * 9.81, about 98, nearly twice this limit.
    hinge.SetBreakForce(50.0f);
    Physics2DRecorder& recorder = AddComponentOf<Physics2DRecorder>(weight.GetGameObject());
    // Breaking destroys the component, so the ID is read beforehand and the hinge reference must
    // not be used after the step.
    const int32_t id = hinge.GetInstanceID();
    // Holding ten units of mass against gravity takes about 98: the joint breaks in the first step.
    Steps(1);
    EXPECT_EQ(1, recorder.Count("OnJointBreak2D HingeJoint2D"));
    EXPECT_EQ(nullptr, Object::IDToPointer(id));

    // Infinite limits never break.
    HingeJoint2D& strong = Hinge(weight);
    Steps(5);
    EXPECT_EQ(&strong, Object::IDToPointer(strong.GetInstanceID()));
    // Still the one message from the first hinge.
    EXPECT_EQ(1, recorder.Count("OnJointBreak2D"));

    ScopedLogCapture logs;
    // The hinge sits on this same body, so both ends would be one body: no joint is made and one
    // warning is logged.
    strong.SetConnectedBody(BodyOf(weight).GetInstanceID());
    EXPECT_EQ(nullptr, strong.GetBox2DJoint());
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("Cannot create 2D joint on 'Weight' as it connects to itself.\n", logs.Messages()[0]);
}

TEST_F(Joint2DTests, ConsistencyChecksRepairLimitsAndAnchors)
{
    BoxCollider2D& box = Box("Box", Vector3f(0, 0, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    HingeJoint2D& hinge = Hinge(box);
    hinge.SetBreakForce(-5.0f);
    hinge.CheckConsistency();
    EXPECT_EQ(0.0f, hinge.GetBreakForce());
    // One bad component resets the whole vector: the valid y of 1 is dropped too. No
    // CheckConsistency call is needed for this.
    hinge.SetAnchor(Vector2f(NAN, 1));
    EXPECT_EQ(Vector2f(0, 0), hinge.GetAnchor());
}
}

namespace
{
TEST_F(Joint2DTests, AHingeToAKinematicBodyWhoseScaleChangesEveryStepKeepsItsLimits)
{
    BoxCollider2D& root = Box("Root", Vector3f(0, 0, 0), Vector2f(1, 1), Rigidbody2D::kKinematic);
    GameObject& antenna = MakeObject("Antenna");
    antenna.GetTransform().SetPosition(Vector3f(0, 0.5f, 0));
    // A quaternion about z takes half the angle: -20 degrees gives sin and cos of -10 degrees,
    // here in radians.
    const float half = 0.5f * -20.0f * 0.017453292f;
    antenna.GetTransform().SetRotation(Quaternionf(0, 0, std::sin(half), std::cos(half)));
    Rigidbody2D& body = AddComponentOf<Rigidbody2D>(antenna);
    body.SetMass(0.05f);
    CircleCollider2D& knob = AddComponentOf<CircleCollider2D>(antenna);
    knob.SetRadius(0.055f);
    knob.SetOffset(Vector2f(0, 0.45f));
    // The stalk's own box gives the rig the inertia that keeps Box2D's limit firm.
    BoxCollider2D& stalk = AddComponentOf<BoxCollider2D>(antenna);
    stalk.SetSize(Vector2f(0.04f, 0.45f));
    stalk.SetOffset(Vector2f(0, 0.225f));
    HingeJoint2D& hinge = AddComponentOf<HingeJoint2D>(antenna);
    hinge.SetConnectedBody(BodyOf(root).GetInstanceID());
    JointAngleLimits2D limits;
    limits.m_LowerAngle = -30;
    limits.m_UpperAngle = 30;
    hinge.SetLimits(limits);
    for (int i = 0; i < 100; ++i)
    {
        // The scale swings between 0.9 and 1.1, x against y, so that each pass brings a transform
        // change before its step.
        root.GetGameObject().GetTransform().SetLocalScale(Vector3f(1.0f + 0.1f * std::sin(i * 0.3f), 1.0f - 0.1f * std::sin(i * 0.3f), 1));
        Steps(1);
    }
    // Swing since the start, in degrees: the antenna began at -20 and the root at 0, so -20 - 0 +
    // 20 = 0 means that it has not moved.
    const float swung = (body.GetBody()->GetAngle() - BodyOf(root).GetBody()->GetAngle()) * 57.29578f + 20.0f;
    // Within the limit, give or take Box2D's angular slop and correction, and still on its hinge
    // though every step re-made the joint.
    EXPECT_LE(std::fabs(swung), 34.0f);
    // The antenna's origin began at (0, 0.5), and the hinge should hold it there.
    EXPECT_NEAR(0.0f, body.GetBody()->GetPosition().x, 0.1f);
    EXPECT_NEAR(0.5f, body.GetBody()->GetPosition().y, 0.1f);
}
}

namespace
{
struct TorqueBreakCase
{
    float motorSpeed;
    bool breaks;
};

class JointTorqueBreak2DTests : public Joint2DTests, public ::testing::WithParamInterface<TorqueBreakCase>
{
};

// A heavy wheel hinged at its centre: the motor's torque, at its limit of 500 in the first step,
// is the joint's reaction torque, signed by the motor's direction.
TEST_P(JointTorqueBreak2DTests, JointsBreakWhenTheirSignedTorqueExceedsTheLimit)
{
    BoxCollider2D& wheel = Box("Wheel", Vector3f(0, 0, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    // A uniform unit box of mass 100 has an inertia of 100 * (1 + 1) / 12, about 16.7, too much
    // for the motor to reach its speed within one short step, so it pulls with its full 500.
    BodyOf(wheel).SetMass(100.0f);
    HingeJoint2D& hinge = Hinge(wheel);
    JointMotor2D motor;
    motor.m_MotorSpeed = GetParam().motorSpeed;
    motor.m_MaximumMotorForce = 500.0f;
    hinge.SetMotor(motor);
    // The comparison is signed: 500 exceeds 100 and breaks the joint, while -500 does not.
    hinge.SetBreakTorque(100.0f);
    Physics2DRecorder& recorder = AddComponentOf<Physics2DRecorder>(wheel.GetGameObject());
    const int32_t id = hinge.GetInstanceID();
    Steps(1);
    EXPECT_EQ(GetParam().breaks ? 1 : 0, recorder.Count("OnJointBreak2D HingeJoint2D"));
    EXPECT_EQ(GetParam().breaks, Object::IDToPointer(id) == nullptr);
}

INSTANTIATE_TEST_SUITE_P(Directions, JointTorqueBreak2DTests, ::testing::Values(TorqueBreakCase {90.0f, true}, TorqueBreakCase {-90.0f, false}));
}

namespace
{
// A hinge as a former version wrote it: the collision flag under its former name.
template<int Version>
struct FormerHinge2D
{
    // The stored data carries the real component's type name, though this struct has just two of
    // its fields.
    static const char* GetTypeString() { return "HingeJoint2D"; }
    bool collideConnected;
    bool autoConfigure;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes into the type tree, from which the reader can tell which conversions
        // apply.
        transfer.SetVersion(Version);
        transfer.Transfer(collideConnected, "m_CollideConnected");
        transfer.Transfer(autoConfigure, "m_AutoConfigureConnectedAnchor");
    }
};

template<int Version>
void ReadHingeInto(FormerHinge2D<Version> stored, HingeJoint2D& hinge)
{
    // Tree and bytes both come from the same Transfer, so they agree on the layout; the reader
    // needs the two together to match stored fields to the hinge's own.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    write.Transfer(stored, "Base");
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
    hinge.TransferSafeRead(read);
}

TEST_F(Joint2DTests, FormerHingesLoadTheirCollisionFlagAndWithoutAutomaticAnchorsUpToVersionThree)
{
    HingeJoint2D& old = Hinge(Box("Old", Vector3f(0, 0, 0), Vector2f(1, 1), Rigidbody2D::kDynamic));
    // Automatic anchors are stored as true, yet must load as false: for version 3 the stored value
    // is overruled, while version 4 below keeps it.
    ReadHingeInto(FormerHinge2D<3> {true, true}, old);
    EXPECT_TRUE(old.GetEnableCollision());
    EXPECT_FALSE(old.GetAutoConfigureConnectedAnchor());
    HingeJoint2D& current = Hinge(Box("Current", Vector3f(3, 0, 0), Vector2f(1, 1), Rigidbody2D::kDynamic));
    ReadHingeInto(FormerHinge2D<4> {false, true}, current);
    EXPECT_FALSE(current.GetEnableCollision());
    EXPECT_TRUE(current.GetAutoConfigureConnectedAnchor());
}
}

namespace
{
TEST_F(Joint2DTests, AHingeKeepsItsReferenceAngleThroughDisablingButANewConnectedBodyMeasuresItAgain)
{
    BoxCollider2D& arm = Box("Arm", Vector3f(0, 0, 0), Vector2f(2, 0.2f), Rigidbody2D::kDynamic);
    HingeJoint2D& hinge = Hinge(arm);
    // Looks the joint up on each call, since disabling and reconnecting replace it. It would
    // dereference null without a joint, hence the assertions before its uses.
    const auto reference = [&hinge] { return static_cast<b2RevoluteJoint*>(hinge.GetBox2DJoint())->GetReferenceAngle(); };
    ASSERT_NE(nullptr, hinge.GetBox2DJoint());
    EXPECT_EQ(0.0f, reference());
    // Turned inside the world, as a step would turn it.
    b2Body& body = *BodyOf(arm).GetBody();
    // Set on the Box2D body directly, so the game object's transform is not what changes and the
    // joint stays as it is.
    body.SetTransform(body.GetPosition(), 0.7f);
    hinge.SetEnabled(false);
    EXPECT_EQ(nullptr, hinge.GetBox2DJoint());
    hinge.SetEnabled(true);
    ASSERT_NE(nullptr, hinge.GetBox2DJoint());
    EXPECT_EQ(0.0f, reference());
    // The ground's angle less the arm's, now.
    hinge.SetConnectedBody(0);
    // The hinge was on the ground already, but setting the connection measures afresh: 0 - 0.7 =
    // -0.7.
    ASSERT_NE(nullptr, hinge.GetBox2DJoint());
    EXPECT_NEAR(-0.7f, reference(), 1e-6f);
}
}
